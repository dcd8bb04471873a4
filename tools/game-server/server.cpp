#include "server.hpp"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sys/socket.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/device.hpp"
#include "engine/http.hpp"
#include "web.hpp"

namespace gameserver {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::size_t kMaxRequestBytes = std::size_t{256} * 1024;
constexpr const char* kUserId = "100000000000001";

std::string now() {
    return engine::SystemDeviceClock{}.now();
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void sendJson(httplib::Response& res, int status, const json& value) {
    res.status = status;
    res.set_content(value.dump(), "application/json");
}

// The graph's refusal shape: {"error": {"message", "type", "code"}}.
void graphError(httplib::Response& res, int status, const std::string& message, int code,
                const char* type = "OAuthException") {
    sendJson(res, status, {{"error", {{"message", message}, {"type", type}, {"code", code}}}});
}

void page(httplib::Response& res, const std::string& title, const std::string& body) {
    // A phone lays a page out as wide as itself only when asked to.
    res.set_content(
        "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\"><title>" +
            title + "</title></head>\n<body><h1>" + title + "</h1>\n" + body + "</body></html>\n",
        "text/html; charset=utf-8");
}

bool isAnalyticsKey(const std::string& key) {
    if (key.size() != 20) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

Store::Store(const fs::path& file)
    : db_(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    db_.setBusyTimeout(5000);
    db_.exec(
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
        " key TEXT NOT NULL, name TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
        " path TEXT NOT NULL, fields TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS likes (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
        " object TEXT NOT NULL);");
}

void Store::addEvent(const std::string& key, const std::string& name) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "INSERT INTO events (at, key, name) VALUES (?, ?, ?)");
    q.bind(1, now());
    q.bind(2, key);
    q.bind(3, name);
    q.exec();
}

long long Store::addPost(const std::string& path, const std::string& fieldsJson) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "INSERT INTO posts (at, path, fields) VALUES (?, ?, ?)");
    q.bind(1, now());
    q.bind(2, path);
    q.bind(3, fieldsJson);
    q.exec();
    return db_.getLastInsertRowid();
}

void Store::addLike(const std::string& object) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "INSERT INTO likes (at, object) VALUES (?, ?)");
    q.bind(1, now());
    q.bind(2, object);
    q.exec();
}

GameServer::GameServer(Options options) : options_(std::move(options)) {
    probe_ = readWhole(options_.assetDir / "probe.png");
    if (probe_.empty()) throw std::runtime_error("no probe file in " + options_.assetDir.string());
    picture_ = readWhole(options_.assetDir / "tarvo_menu" / "tent-and-title.png");
    try {
        store_ = std::make_unique<Store>(options_.stateFile);
    } catch (const std::exception& e) {
        throw std::runtime_error("state file " + options_.stateFile.string() + ": " + e.what());
    }
    // Address reuse for a quick restart, but never port sharing: a second
    // server on a port that is in use must fail, not split the game's calls.
    server_.set_socket_options([](auto sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_payload_max_length(kMaxRequestBytes);
    server_.set_keep_alive_max_count(20);
    routes();
}

bool GameServer::bind() {
    if (options_.port == 0)
        port_ = server_.bind_to_any_port(options_.host);
    else
        port_ = server_.bind_to_port(options_.host, options_.port) ? options_.port : -1;
    return port_ > 0;
}

std::string GameServer::address() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

bool GameServer::run() {
    return server_.listen_after_bind();
}

void GameServer::routes() {
    // A web build's files come first; the game's calls below stay as they are.
    if (!options_.webDir.empty()) serveWeb(server_, options_.webDir);
    server_.Get("/probe.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(probe_, "image/png");
    });
    server_.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
        if (picture_.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(picture_, "image/png");
    });
    server_.Get("/datetb.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(now(), "text/plain");
    });

    server_.Post("/analytics", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body = engine::parseJsonAnswer(req.body);
        if (!body || !body->is_object()) return sendJson(res, 400, {{"error", "not JSON"}});
        const auto key = body->find("key");
        const auto events = body->find("events");
        if (key == body->end() || !key->is_string() || !isAnalyticsKey(key->get<std::string>()))
            return sendJson(res, 403, {{"error", "unknown key"}});
        if (events == body->end() || !events->is_array())
            return sendJson(res, 400, {{"error", "no events"}});
        for (const auto& e : *events)
            if (!e.is_string() || e.get_ref<const std::string&>().empty())
                return sendJson(res, 400, {{"error", "an event is not a name"}});
        for (const auto& e : *events)
            store_->addEvent(key->get<std::string>(), e.get<std::string>());
        sendJson(res, 200, {{"ok", true}, {"kept", events->size()}});
    });

    // The social graph: the paths the game posts to, answered in the
    // network's own shapes, refusals included.
    server_.Post("/graph/me/feed", [this](const httplib::Request& req, httplib::Response& res) {
        httplib::Params form;
        httplib::detail::parse_query_text(req.body, form);
        json fields = json::object();
        for (const auto& [k, v] : form) fields[k] = v;
        const std::string message = fields.value("message", "");
        if (message.empty() && fields.value("link", "").empty())
            return graphError(res, 400, "(#100) Missing message or attachment", 100);
        const long long n =
            store_->addPost("me/feed", fields.dump(-1, ' ', false, json::error_handler_t::replace));
        sendJson(res, 200, {{"id", std::string(kUserId) + "_" + std::to_string(n)}});
    });
    server_.Post(R"(/graph/([A-Za-z0-9_.]+)/likes)", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
        store_->addLike(req.matches[1]);
        // From the page's own form a person is sent back to the page.
        if (req.get_header_value("Content-Type").rfind("application/x-www-form", 0) == 0) {
            page(res, "Liked", "<p>Thank you for liking Bingle Bop.</p>\n");
            return;
        }
        sendJson(res, 200, {{"success", true}});
    });
    auto unknownGraph = [](const httplib::Request& req, httplib::Response& res) {
        graphError(res, 400, "Unsupported request: " + req.method + " " + req.path, 100,
                   "GraphMethodException");
    };
    server_.Get(R"(/graph/.*)", unknownGraph);
    server_.Post(R"(/graph/.*)", unknownGraph);

    // Pages a person reaches from the game's buttons.
    server_.Get("/store/apps/details", [](const httplib::Request&, httplib::Response& res) {
        page(res, "Bingle Bop",
             "<p>A fun physics game with rich graphics, realistic sound effects and 50 "
             "challenging levels.</p>\n<p>Rate it: &#9733;&#9733;&#9733;&#9733;&#9733;</p>\n");
    });
    server_.Get("/store/apps/developer", [](const httplib::Request&, httplib::Response& res) {
        page(res, "More apps",
             "<ul><li><a href=\"/store/apps/details?id=com.binglebop.game\">"
             "Bingle Bop</a></li></ul>\n");
    });
    server_.Get("/get", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/store/apps/details?id=com.binglebop.game");
    });
    server_.Get(R"(/facebook/([A-Za-z0-9_.]+))",
                [](const httplib::Request& req, httplib::Response& res) {
                    const std::string object = req.matches[1];
                    page(res, "Bingle Bop on Facebook",
                         "<form method=\"post\" action=\"/graph/" + object +
                             "/likes\"><button>Like</button></form>\n");
                });
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        page(res, "game-server",
             "<p>Bingle Bop's own server: probe, date, analytics, posts and likes.</p>\n");
    });
}

fs::path defaultStateFile(const fs::path& webDir, const char* xdgDataHome, const char* home) {
    constexpr const char* kName = "game-server.db";
    if (!webDir.empty()) {
        fs::path site = fs::absolute(webDir).lexically_normal();
        if (site.filename().empty()) site = site.parent_path();  // "site/"
        return site.parent_path() / kName;
    }
    fs::path data;
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        data = xdgDataHome;
    else if (home && *home)
        data = fs::path(home) / ".local" / "share";
    else
        return {};
    return data / "BingleBop" / kName;
}

bool listKept(const fs::path& stateFile, std::ostream& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(stateFile, ec)) {
        error = "no state file " + stateFile.string();
        return false;
    }
    try {
        SQLite::Database db(stateFile.string(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(5000);
        struct Table {
            const char *kind, *query;
        } const tables[] = {
            {"event", "SELECT at, key, name FROM events ORDER BY id"},
            {"post", "SELECT at, path, fields FROM posts ORDER BY id"},
            {"like", "SELECT at, object FROM likes ORDER BY id"},
        };
        for (const auto& t : tables) {
            SQLite::Statement q(db, t.query);
            while (q.executeStep()) {
                out << t.kind;
                for (int i = 0; i < q.getColumnCount(); ++i)
                    out << '\t' << q.getColumn(i).getString();
                out << '\n';
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace gameserver
