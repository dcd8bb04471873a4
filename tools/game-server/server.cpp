/*
 * Routes the requests of the game server: GET and HEAD pages and pictures in answer(), and POSTs,
 * which store something or run a link call, in write(). When there is a web build its site is
 * asked first, and the built-in paths follow. write() first settles whether the sender may write
 * and which client it counts as, then checks the body fully before the store is touched. What the
 * store says, kept, too fast or unavailable, becomes 200, 429 or 503. The constructor opens the
 * store, and bind() must come before address(), which prints the port it got.
 */
#include "server.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <stdexcept>

#include "engine/device.hpp"
#include "engine/http.hpp"
#include "link.hpp"
#include "pages.hpp"
#include "web.hpp"

namespace gameserver {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kUserId = "100000000000001";
constexpr std::size_t kMaxEventName = 64;

// Bytes that are not valid UTF-8 are replaced instead of making dump throw, since some answers
// repeat text taken from the request.
Answer jsonAnswer(int status, const json& value) {
    return textAnswer(status, value.dump(-1, ' ', false, json::error_handler_t::replace),
                      "application/json");
}

// The graph's refusal shape: {"error": {"message", "type", "code"}}.
Answer graphError(int status, const std::string& message, int code,
                  const char* type = "OAuthException") {
    return jsonAnswer(status, {{"error", {{"message", message}, {"type", type}, {"code", code}}}});
}

// Checks only the form of a key, 20 capitals or digits; it is not looked up in any list.
bool isAnalyticsKey(const std::string& key) {
    if (key.size() != 20) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool isEventName(const std::string& name) {
    if (name.empty() || name.size() > kMaxEventName) return false;
    // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and would
    // count as below 0x20. The length limit is in bytes too, so such letters use it up faster.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string lower(std::string s) {
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The media type of a Content-Type value, without its parameters.
std::string mediaType(const std::string& contentType) {
    // Without a ';' find gives npos and substr takes the whole value. "Application/JSON ;
    // charset=utf-8" comes out as "application/json" once the spaces are trimmed.
    std::string t = lower(contentType.substr(0, contentType.find(';')));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
    return t;
}

// "host:port" of an origin ("http://host:port"); empty when it is none.
std::string authorityOf(const std::string& origin) {
    // An origin of "null", which browsers send for pages without a real one, has no "://" and so
    // gives empty.
    const auto at = origin.find("://");
    if (at == std::string::npos) return {};
    return lower(origin.substr(at + 3));
}

// The name of a thing to like. It allows no slash, quote or angle bracket, so the /facebook/ page
// can put it into its form's address without escaping.
const std::regex kObject("[A-Za-z0-9_.]{1,64}");

}  // namespace

// pageFiles_ and http_ read options_ while they are being made, so options_ has to be declared
// before them in the class. The body uses options_ as well, because `options` has been moved from.
GameServer::GameServer(Options options)
    : options_(std::move(options)),
      pageFiles_(options_.assetDir),
      http_(
          options_.http, [this](const Request& r) { return answer(r); },
          // Writes wait on the store; they never hold up a probe.
          [](const Request& r) { return r.method == "POST"; }) {
    probe_ = fileBytes(options_.assetDir / "probe.png");
    // The server will not start without the probe picture, while a missing picture_ only makes
    // /picture.png a 404.
    if (probe_.empty()) throw std::runtime_error("no probe file in " + options_.assetDir.string());
    picture_ = fileBytes(options_.assetDir / "tarvo_menu" / "tent-and-title.png");
    try {
        store_ = openStore(options_.store, options_.limits);
    } catch (const std::exception& e) {
        throw std::runtime_error("state " + options_.store + ": " + e.what());
    }
}

bool GameServer::bind() {
    // The port is kept as bind gives it, not as it was asked for, because port 0 takes a free one
    // and address() must print the real number.
    port_ = http_.bind(options_.host, options_.port);
    return port_ > 0;
}

std::string GameServer::address() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" +
           std::to_string(port_);
}

Answer GameServer::answer(const Request& req) {
    const bool get = req.method == "GET" || req.method == "HEAD";
    // The site is asked before the built-in paths, so a web build's own "/" wins over the plain
    // page further down. When serveSite has no answer the request goes on.
    if (!options_.webDir.empty())
        if (auto file = serveSite(options_.webDir, req)) return *file;
    if (req.method == "POST") return write(req);
    if (req.method == "OPTIONS") {
        // A preflight: only a page of an origin named with --origin gets one;
        // the game's own pages never need it.
        const std::string origin = req.header("Origin");
        if (std::find(options_.origins.begin(), options_.origins.end(), origin) ==
            options_.origins.end())
            return textAnswer(403, "not from here\n", "text/plain");
        Answer a;
        a.status = 204;
        a.set("Access-Control-Allow-Origin", origin);
        a.set("Access-Control-Allow-Methods", "POST");
        a.set("Access-Control-Allow-Headers", "Content-Type");
        a.set("Access-Control-Max-Age", "600");
        // The answer differs by origin, so a cache must not give one origin's answer to another.
        a.set("Vary", "Origin");
        return a;
    }
    // Past this line the method is GET or HEAD, so the paths below need not look at it.
    if (!get) return textAnswer(405, "not allowed\n", "text/plain");

    const std::string& p = req.path;
    if (p == "/probe.png") {
        Answer a = textAnswer(200, probe_, "image/png");
        // A kept copy would answer even with the server gone; with no-store each probe has to
        // reach it.
        a.set("Cache-Control", "no-store");
        return a;
    }
    if (p == "/picture.png") {
        if (picture_.empty()) return textAnswer(404, "", "text/plain");
        return textAnswer(200, picture_, "image/png");
    }
    if (auto file = pageFiles_.answer(req)) return *file;
    if (p == "/datetb.php") return textAnswer(200, engine::SystemDeviceClock{}.now(), "text/plain");
    if (p == "/store/apps/details")
        return pageAnswer(
            "Bingle Bop",
            "<p>A fun physics game with rich graphics, realistic sound effects and 50 "
            "challenging levels.</p>\n"
            "<p>Rate it: <span class=\"stars\">&#9733;&#9733;&#9733;&#9733;&#9733;</span></p>\n");
    if (p == "/store/apps/developer")
        return pageAnswer("More apps",
                          "<p>Check out some of our other FREE cool apps from Ostrel Apps!</p>\n"
                          "<ul><li><a href=\"/store/apps/details?id=com.binglebop.game\">"
                          "Bingle Bop</a></li></ul>\n");
    if (p == "/get") {
        Answer a = textAnswer(302, "", "text/plain");
        a.set("Location", "/store/apps/details?id=com.binglebop.game");
        return a;
    }
    if (p.rfind("/facebook/", 0) == 0) {
        const std::string object = p.substr(10);
        if (!std::regex_match(object, kObject)) return textAnswer(404, "", "text/plain");
        return pageAnswer("Bingle Bop on Facebook", "<form method=\"post\" action=\"/graph/" +
                                                        object +
                                                        "/likes\"><button>Like</button></form>\n");
    }
    // An unsupported read under /graph/ still gets an error in the graph's JSON shape, not the
    // plain 404.
    if (p.rfind("/graph/", 0) == 0)
        return graphError(400, "Unsupported request: " + req.method + " " + req.path, 100,
                          "GraphMethodException");
    if (p == "/")
        return pageAnswer(
            "game-server",
            "<p>Bingle Bop's own server: probe, date, analytics, posts and likes.</p>\n"
            "<p>The game is played in its own window: close this page to go back "
            "to it.</p>\n");
    return textAnswer(404, "not found\n", "text/plain");
}

Answer GameServer::write(const Request& req) {
    // From the game, or from elsewhere? A browser says where a request comes
    // from (Sec-Fetch-Site, Origin); the desktop game says nothing.
    const std::string origin = req.header("Origin");
    const std::string site = lower(req.header("Sec-Fetch-Site"));
    const bool named =
        !origin.empty() && std::find(options_.origins.begin(), options_.origins.end(), origin) !=
                               options_.origins.end();
    const bool ownOrigin = !origin.empty() && authorityOf(origin) == lower(req.header("Host"));
    // Sec-Fetch-Site decides when it is there; Origin against Host stands in for browsers that do
    // not send it.
    const bool sameOrigin = site == "same-origin" || (site.empty() && ownOrigin);
    const bool fromBrowser = !origin.empty() || !site.empty();
    // A page of an origin not named must be same-origin, and if it also sends an Origin that must
    // match Host. So "same-origin" with no Origin passes, and "cross-site" is refused. With
    // neither header the request counts as the desktop game's and goes on.
    if (fromBrowser && !named && !(sameOrigin && (origin.empty() || ownOrigin)))
        return textAnswer(403, "writes come from the game's own pages\n", "text/plain");
    auto reply = [&](Answer a) {
        // Without this header a browser hides the answer from a page of another origin, so
        // refusals that go through reply carry it too and the page can read why.
        if (named) {
            a.set("Access-Control-Allow-Origin", origin);
            a.set("Vary", "Origin");
        }
        return a;
    };

    // Who is asking, for the rate caps: the connection, or behind our own
    // front server the address it saw.
    std::string client = req.peer;
    if (!options_.proxy.empty() && req.peer == options_.proxy) {
        std::string forwarded = req.header("X-Forwarded-For");
        // A front server adds the address it saw at the end, so only the last entry is its word;
        // those before it came with the request. "a, b" gives "b". When nothing but spaces is
        // left, the connection's own address stays.
        if (const auto comma = forwarded.rfind(','); comma != std::string::npos)
            forwarded = forwarded.substr(comma + 1);
        forwarded.erase(0, forwarded.find_first_not_of(' '));
        if (!forwarded.empty()) client = forwarded;
    }
    // `ok` is built by the caller beforehand but sent only when the store kept the data. The wait
    // of 60 seconds fits caps that are counted per minute.
    auto stored = [&](Kept k, Answer ok) {
        if (k == Kept::TooFast) {
            Answer a = jsonAnswer(429, {{"error", "too many requests"}});
            a.set("Retry-After", "60");
            return reply(a);
        }
        if (k == Kept::Unavailable) {
            Answer a = jsonAnswer(503, {{"error", "cannot keep it now"}});
            a.set("Retry-After", "10");
            return reply(a);
        }
        return reply(std::move(ok));
    };

    const std::string type = mediaType(req.header("Content-Type"));
    const std::string& p = req.path;
    // 13 is the length of "/graph/" and "/likes" together, so "/graph/me/likes" gives "me".
    // Without the size test "/graph/likes" would match at both ends by sharing a slash, and the
    // length below would wrap around and make "likes" the object.
    if (p.rfind("/graph/", 0) == 0 && p.size() > 13 && p.compare(p.size() - 6, 6, "/likes") == 0) {
        const std::string object = p.substr(7, p.size() - 13);
        if (!std::regex_match(object, kObject))
            return reply(
                graphError(400, "Unsupported request: POST " + p, 100, "GraphMethodException"));
        // The page's own form (/facebook/...) is a form; a browser has said
        // it comes from here.
        const bool form = type == "application/x-www-form-urlencoded" && sameOrigin;
        if (type != "application/json" && !form)
            return reply(textAnswer(415, "JSON only\n", "text/plain"));
        Answer ok = form ? pageAnswer("Liked", "<p>Thank you for liking Bingle Bop.</p>\n")
                         : jsonAnswer(200, {{"success", true}});
        return stored(store_->addLike(client, object), ok);
    }
    // A page cannot send JSON to another origin without a preflight, as it could a plain form, and
    // answer() grants a preflight only to the named origins.
    if (type != "application/json") return reply(textAnswer(415, "JSON only\n", "text/plain"));

    if (p == "/analytics") {
        const auto body = engine::parseJsonAnswer(req.body);
        if (!body || !body->is_object()) return reply(jsonAnswer(400, {{"error", "not JSON"}}));
        const auto key = body->find("key");
        const auto events = body->find("events");
        if (key == body->end() || !key->is_string() || !isAnalyticsKey(key->get<std::string>()))
            return reply(jsonAnswer(403, {{"error", "unknown key"}}));
        if (events == body->end() || !events->is_array())
            return reply(jsonAnswer(400, {{"error", "no events"}}));
        if (events->size() > options_.batchEvents)
            return reply(jsonAnswer(413, {{"error", "too many events in one request"}}));
        // The names are gathered and checked before anything is stored, so one bad name refuses
        // the whole batch and never leaves half of it kept.
        std::vector<std::string> names;
        for (const auto& e : *events) {
            if (!e.is_string() || !isEventName(e.get_ref<const std::string&>()))
                return reply(jsonAnswer(400, {{"error", "an event is not a name"}}));
            names.push_back(e.get<std::string>());
        }
        return stored(store_->addEvents(client, key->get<std::string>(), names),
                      jsonAnswer(200, {{"ok", true}, {"kept", names.size()}}));
    }
    if (p == "/graph/me/feed") {
        const auto body = engine::parseJsonAnswer(req.body);
        if (!body || !body->is_object())
            return reply(graphError(400, "(#100) The body is not a JSON object", 100));
        // Has to come before the message and link are read: value() with a text default throws
        // when the field holds another type.
        for (const auto& [k, v] : body->items())
            if (!v.is_string())
                return reply(graphError(400, "(#100) Field " + k + " is not text", 100));
        if (body->value("message", "").empty() && body->value("link", "").empty())
            return reply(graphError(400, "(#100) Missing message or attachment", 100));
        long long id = 0;
        const std::string fields =
            keptFields(body->dump(-1, ' ', false, json::error_handler_t::replace), store_->salt());
        // Called on its own line because it fills in id, which the answer below needs. As an
        // argument beside that answer it might run after it. With id 7 the post is named
        // "100000000000001_7".
        const Kept k = store_->addPost(client, "me/feed", fields, id);
        return stored(k,
                      jsonAnswer(200, {{"id", std::string(kUserId) + "_" + std::to_string(id)}}));
    }
    if (p.rfind("/link/", 0) == 0) {
        const auto body = engine::parseJsonAnswer(req.body);
        if (!body || !body->is_object()) return reply(jsonAnswer(400, {{"error", "not JSON"}}));
        const LinkAnswer a = linkCall(*store_, options_.limits, client, p.substr(6), *body,
                                      static_cast<long long>(std::time(nullptr)));
        Answer out = jsonAnswer(a.status, a.body);
        // A token or a record is no one's to keep on the way.
        out.set("Cache-Control", "no-store");
        // linkCall has already turned the store's result into a status, so the waits that stored()
        // would add are set here from that status.
        if (a.status == 429) out.set("Retry-After", "60");
        if (a.status == 503) out.set("Retry-After", "10");
        return reply(out);
    }
    // What is left under /graph/ after likes and me/feed, so it must stay below both.
    if (p.rfind("/graph/", 0) == 0)
        return reply(
            graphError(400, "Unsupported request: POST " + p, 100, "GraphMethodException"));
    return reply(textAnswer(404, "not found\n", "text/plain"));
}

fs::path defaultStateFile(const fs::path& webDir, const char* xdgDataHome, const char* home) {
    constexpr const char* kName = "game-server.db";
    if (!webDir.empty()) {
        fs::path site = fs::absolute(webDir).lexically_normal();
        // After "site/" the last part of the path is empty, and one parent_path only takes off the
        // slash. Both "out/site" and "out/site/" then give out/game-server.db, beside the site and
        // not among the files it serves.
        if (site.filename().empty()) site = site.parent_path();  // "site/"
        return site.parent_path() / kName;
    }
    fs::path data;
    // A relative XDG_DATA_HOME is passed over in favour of home. With neither usable the path
    // comes back empty, and the caller has to stop and ask for a file.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        data = xdgDataHome;
    else if (home && *home)
        data = fs::path(home) / ".local" / "share";
    else
        return {};
    return data / "BingleBop" / kName;
}

bool listKept(const std::string& store, std::ostream& out, std::string& error) {
    std::error_code ec;
    // Looked at before openStore, so a mistyped name is reported as missing. With ec given, a path
    // that cannot be read counts as no file instead of throwing.
    if (!isPostgres(store) && !fs::is_regular_file(store, ec)) {
        error = "no state file " + store;
        return false;
    }
    try {
        openStore(store, StoreLimits{})->list(out);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace gameserver
