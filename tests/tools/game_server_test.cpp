// game-server run as it is deployed: a real process on a port the system
// assigns, its state in a temporary file, spoken to over HTTP.
#include <SQLiteCpp/Database.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_harness.hpp"
#include "engine/device.hpp"
#include "menus/link_devices.hpp"
#include "persistence/balance_ledger.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "persistence/progress_record.hpp"
#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "settings.hpp"

// POSIX leaves the declaration to the program. Handed to posix_spawn, it gives the child the
// environment of the test.
extern char** environ;

using namespace bingle;
namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(BINGLE_TOOLS_DIR) + "/game-server";
// Where the build's own settings point. rebased() cuts off exactly this many characters, so it has
// to match the start of those settings.
const std::string kBuildServer = "http://127.0.0.1:8642";

// Runs the program with `args`; returns its exit status and what it printed.
struct ToolRun {
    // Stays -1 when the program could not be started or did not exit by itself.
    int status = -1;
    std::string out;
};
// Collects standard output only; the error stream stays the test's own. The output is read before
// the child is waited for, since a child that fills the pipe would otherwise block in its write
// and never end.
ToolRun runTool(std::vector<std::string> args) {
    args.insert(args.begin(), "game-server");
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so these must not be changed or moved until
    // the spawn is done. The list ends with a null pointer, as exec requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success, and does not report through
    // errno.
    const int spawned = posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This copy of the writing end has to go, or the read below would never see the end of the
    // output, even after the child has exited.
    close(pipeFds[1]);
    ToolRun r;
    if (spawned == 0) {
        // A run that should have ended but serves on is stopped, not waited for.
        for (int i = 0; i < 1000; ++i) {
            // Waits at most 10 ms a round, so 1000 silent rounds are about ten seconds. The end of
            // the output wakes poll as well, and read then returns 0 and ends the loop.
            pollfd p{pipeFds[0], POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buf[4096];
                const ssize_t n = read(pipeFds[0], buf, sizeof buf);
                if (n <= 0) break;
                r.out.append(buf, static_cast<std::size_t>(n));
            }
        }
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
        }
        // A child ended by a signal has no exit status and counts as -1.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(pipeFds[0]);
    return r;
}

// A running game-server, stopped with the test.
class ServerProcess {
  public:
    // Port "0" has the system pick a free one, so tests can run side by side; the real number is
    // then read from the address the server prints.
    explicit ServerProcess(const fs::path& state, std::string port = "0")
        : ServerProcess({port, "--state", state.string()}) {}
    // Started with `args` in `cwd` (the test's own when empty); `env` given
    // is the whole environment.
    explicit ServerProcess(std::vector<std::string> args, const fs::path& cwd = {},
                           const std::vector<std::string>* env = nullptr) {
        int out[2];
        // Without a pipe nothing is started: the address stays empty, port() is 0 and stop() gives
        // -1, which the tests notice by their first check.
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Changes the folder in the child alone. The test process keeps its own, which all its
        // threads and other tests share.
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        args.insert(args.begin(), "game-server");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn takes pointers to characters that are not const, so the strings are copied.
        // With no `env` the list made here holds just the null pointer and is passed over for
        // `environ`.
        std::vector<std::string> envCopy = env ? *env : std::vector<std::string>{};
        std::vector<char*> envp;
        for (auto& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
        // On failure the id is put back to 0, so that stop() neither waits for nor signals a
        // process that is not this object's.
        if (posix_spawn(&pid_, kTool.c_str(), &actions, nullptr, argv.data(),
                        env ? envp.data() : environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line is the address; it comes once the port is bound.
        if (FILE* f = fdopen(out[0], "r")) {
            char line[256] = {};
            // Blocks until the server has printed its address, so a test can connect as soon as
            // the constructor returns. A server that gives up without a line closes the pipe, and
            // the empty address is how a test sees the refusal.
            if (std::fgets(line, sizeof line, f)) address_ = line;
            std::fclose(f);
        } else {
            close(out[0]);
        }
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
            address_.pop_back();
    }
    ~ServerProcess() { stop(); }
    // The exit status; -1 when it did not exit by itself.
    int stop() {
        // The id is cleared after the first stop, so the destructor does nothing when a test has
        // already stopped the server itself.
        if (pid_ <= 0) return -1;
        int st = 0;
        // A result of 0 means that the server still runs, and it is asked to end. One that has
        // already gone was reaped by this call and keeps its own status, such as the 1 of a
        // refused start.
        if (waitpid(pid_, &st, WNOHANG) == 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, &st, 0);
        }
        pid_ = 0;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    const std::string& address() const { return address_; }
    int port() const {
        auto colon = address_.rfind(':');
        return colon == std::string::npos ? 0 : std::stoi(address_.substr(colon + 1));
    }
    // A new client on every call; a test that wants its requests to share settings keeps the one
    // it got.
    httplib::Client client() const { return httplib::Client("127.0.0.1", port()); }
    // A build setting's address, moved from the default port to this server.
    std::string rebased(const std::string& url) const {
        return address_ + url.substr(kBuildServer.size());
    }

  private:
    pid_t pid_ = 0;
    std::string address_;
};

// Gives each test a folder named after the process and the test, so neither parallel runs nor the
// tests of one run share a state file.
struct GameServerTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("game-server-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path state() const { return dir / "state.db"; }
    // The server counts a client's calls per wall-clock minute: a test of the
    // caps starts far enough from a minute's end that its calls share one.
    static void withinOneMinute() {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto into =
            std::chrono::duration_cast<std::chrono::milliseconds>(now) % std::chrono::minutes(1);
        // At 55 s into the minute it sleeps 5.05 s and so starts 50 ms into the next one. At 40 s
        // it goes on at once; at least 8 s of the minute are then left.
        if (into > std::chrono::seconds(52))
            std::this_thread::sleep_for(std::chrono::minutes(1) - into +
                                        std::chrono::milliseconds(50));
    }
    // Reads the records back through the program's own --list, in a second process, so it works
    // while the server is running and sees only what has reached the file. One record is one line,
    // with its parts set apart by tabs.
    std::vector<std::string> kept() {
        ToolRun r = runTool({"--list", state().string()});
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

std::string probeFile() {
    std::ifstream in(std::string(BINGLE_ASSET_DIR) + "/" + kProbeFile, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a kept record starts with `start` and holds `part`.
bool hasLine(const std::vector<std::string>& lines, const std::string& start,
             const std::string& part) {
    for (const auto& l : lines)
        if (l.rfind(start, 0) == 0 && l.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(GameServerTest, AnswersEveryCallOfTheGameAndKeepsWhatItIsSent) {
    ServerProcess server(state());
    ASSERT_EQ(server.address().rfind("http://127.0.0.1:", 0), 0u) << server.address();
    auto c = server.client();

    auto probe = c.Get("/probe.png");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->body, probeFile());
    auto date = c.Get("/datetb.php");
    ASSERT_TRUE(date);
    EXPECT_TRUE(engine::parseDateTime(date->body)) << date->body;

    // Analytics: a batch is kept whole, anything else is refused and kept not.
    struct Batch {
        std::string body;
        int status;
    } const batches[] = {
        {R"({"key":"AAAAAAAAAAAAAAAAAAAA","events":["GAME_LAUNCH","HELP_SCREEN"]})", 200},
        {R"({"key":"not a key","events":["X"]})", 403},
        {R"({"key":"AAAAAAAAAAAAAAAAAAAA","events":"X"})", 400},
        {R"({"key":"AAAAAAAAAAAAAAAAAAAA","events":["X",7]})", 400},
        {"\x89garbage", 400},
    };
    // Only the first batch is sound. The one with a name and a number in it is refused as a whole,
    // so its "X" must not turn up among the kept records.
    for (const auto& b : batches) {
        auto r = c.Post("/analytics", b.body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, b.status) << b.body;
    }

    // The graph answers in its own shapes: a new post's id, or an error object.
    auto post =
        c.Post("/graph/me/feed", R"({"message":"Fun & games","link":"x"})", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    auto id = engine::parseJsonAnswer(post->body);
    // The message and link posted above are what the listing is searched for below; the id just
    // has to be a string.
    ASSERT_TRUE(id && id->is_object() && (*id)["id"].is_string()) << post->body;
    struct Refusal {
        std::string path, body;
    } const refusals[] = {
        {"/graph/me/feed", R"({"name":"only a name"})"},
        {"/graph/me/feed", R"({"message":7})"},
        {"/graph/me/feed", "[]"},
        {"/graph/me/photos", R"({"message":"x"})"},
    };
    for (const auto& r : refusals) {
        auto a = c.Post(r.path, r.body, "application/json");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 400) << r.path;
        auto e = engine::parseJsonAnswer(a->body);
        ASSERT_TRUE(e && e->contains("error") && (*e)["error"].contains("code")) << a->body;
    }
    auto like = c.Post("/graph/binglebop/likes", "{}", "application/json");
    ASSERT_TRUE(like);
    EXPECT_EQ(engine::parseJsonAnswer(like->body), nlohmann::json({{"success", true}}));

    const auto lines = kept();
    // Two events, one post and one like. None of the refused batches and posts left a record, or
    // there would be more.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_TRUE(hasLine(lines, "event\t", "\tAAAAAAAAAAAAAAAAAAAA\tGAME_LAUNCH"));
    EXPECT_TRUE(hasLine(lines, "event\t", "\tAAAAAAAAAAAAAAAAAAAA\tHELP_SCREEN"));
    // The fields come back with their keys in alphabetical order, `link` before `message`,
    // although they were sent the other way round.
    EXPECT_TRUE(
        hasLine(lines, "post\t", "\tme/feed\t{\"link\":\"x\",\"message\":\"Fun & games\"}"));
    EXPECT_TRUE(hasLine(lines, "like\t", "\tbinglebop"));
}

// Started anywhere without --state, the server keeps its records in the
// user's data folder or beside the web build it serves, never where it was
// started (a checkout, say).
TEST_F(GameServerTest, ItsStateFileByDefaultIsNeverInTheFolderItStartsIn) {
    const fs::path cwd = dir / "started-here", home = dir / "home", data = dir / "data";
    const fs::path web = dir / "web", site = web / "site";
    fs::create_directories(cwd);
    fs::create_directories(site);
    // Gives the folder a start page, as a web build has one.
    std::ofstream(site / "index.html") << "<!doctype html>";
    struct Case {
        const char* what;
        std::vector<std::string> env, flags;
        // Also used to clean up: each file named here lies under `home`, `data` or `web`, which is
        // what the end of the loop clears.
        fs::path kept;  // empty: the server refuses to start
    } const cases[] = {
        {"the data folder named",
         {"HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()},
         {},
         data / "BingleBop" / "game-server.db"},
        {"the home's data folder",
         {"HOME=" + home.string()},
         {},
         home / ".local" / "share" / "BingleBop" / "game-server.db"},
        {"a relative data folder is not one",
         {"HOME=" + home.string(), "XDG_DATA_HOME=relative"},
         {},
         home / ".local" / "share" / "BingleBop" / "game-server.db"},
        {"beside the web build",
         {"HOME=" + home.string(), "XDG_DATA_HOME=" + data.string()},
         {"--web", site.string() + "/"},
         web / "game-server.db"},
        {"no home at all", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"0", "--assets", std::string(BINGLE_ASSET_DIR)};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // The case's variables are the whole environment, so a HOME or XDG_DATA_HOME of the
        // machine running the tests cannot decide where the file goes. The last case passes an
        // empty list, which is an empty environment, not the test's own.
        ServerProcess server(args, cwd, &c.env);
        if (c.kept.empty()) {
            EXPECT_EQ(server.address(), "");
            EXPECT_EQ(server.stop(), 1);
        } else {
            ASSERT_GT(server.port(), 0);
            auto client = server.client();
            auto post = client.Post("/graph/me/feed", R"({"message":"kept"})", "application/json");
            ASSERT_TRUE(post);
            EXPECT_EQ(post->status, 200);
            // The records must not be had over HTTP either, whether they lie beside the site or
            // elsewhere.
            auto served = client.Get("/game-server.db");
            ASSERT_TRUE(served);
            EXPECT_EQ(served->status, 404);
            server.stop();
            ToolRun listed = runTool({"--list", c.kept.string()});
            EXPECT_EQ(listed.status, 0);
            // Finding the post in this very file shows that the server wrote there, and not merely
            // that a file exists.
            EXPECT_NE(listed.out.find("{\"message\":\"kept\"}"), std::string::npos) << listed.out;
        }
        EXPECT_TRUE(fs::is_empty(cwd));
        EXPECT_FALSE(fs::exists(site / "game-server.db"));
        // Takes the case's files away, so that the next one cannot find a post kept by an earlier
        // case in the same place.
        for (const fs::path& d : {home, data, web / "game-server.db"}) fs::remove_all(d);
    }
}

// Tells two kinds of refusal apart by exit status: 1 when the arguments are fine but the port or
// the file is not to be had, 2 when the arguments themselves cannot be read.
TEST_F(GameServerTest, RefusesATakenPortBadArgumentsAndAMissingStateFile) {
    ServerProcess first(state());
    ASSERT_GT(first.port(), 0);
    // `first` is still running and holds the port. The second server gets another state file, so
    // that the port is the one thing they compete for.
    EXPECT_EQ(runTool({std::to_string(first.port()), "--state", (dir / "b.db").string()}).status,
              1);
    EXPECT_EQ(runTool({"--list", (dir / "none.db").string()}).status, 1);
    EXPECT_EQ(runTool({"not-a-port"}).status, 2);
    EXPECT_EQ(runTool({"0", "--colour"}).status, 2);
}

// The game with its build's settings, only moved to the server's port: every
// online feature works against game-server, and without it the game is offline.
TEST_F(GameServerTest, TheGameWorksEndToEndWithItAndIsOfflineWithout) {
    ServerProcess server(state());
    ASSERT_GT(server.port(), 0);
    using Url = std::string Settings::*;
    // Pointers to members let one loop check the build's value, move it and store it in the game's
    // settings. A new online address has to be added here, or the game under test would keep using
    // the build's.
    const Url urls[] = {
        &Settings::probeUrl,        &Settings::dateServiceUrl, &Settings::analyticsUrl,
        &Settings::socialGraphUrl,  &Settings::storeUrl,       &Settings::moreAppsUrl,
        &Settings::facebookPageUrl, &Settings::pictureUrl,     &Settings::shortLink};
    const Settings build = Settings::fromBuild();
    GameHarness h(GameHarness::Options{.realHttp = true});
    Settings& s = h.game().settings;
    for (Url u : urls) {
        // Checked before rebased() is called, as that cuts off the start without looking at it.
        ASSERT_EQ((build.*u).rfind(kBuildServer + "/", 0), 0u) << build.*u;
        // Has to be done before launch(), whose first check for a connection already uses these
        // addresses.
        s.*u = server.rebased(build.*u);
    }
    h.launch();
    ASSERT_EQ(h.g().online, true);
    // Real requests take real time, so frames alternate with short sleeps until nothing is in
    // flight, for at most 400 rounds, about two seconds. The frame after the loop lets the game
    // act on the last answer.
    auto settle = [&] {
        for (int i = 0; i < 400 && h.game().http.inFlight() > 0; ++i) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h.frame();
    };
    h.advance(400);
    settle();
    // The daily prize button asked the server for the date.
    const std::string currDate = readGameData(h.game().files, kGameDataFile)->value("currDate", "");
    EXPECT_TRUE(engine::parseDateTime(currDate)) << currDate;
    // A date that differs from the device clock's cannot have been filled in from that clock.
    EXPECT_NE(currDate, h.deviceClock().now());

    // A Facebook post from the share screen is published and confirmed.
    auto tap = [&](const char* id) {
        auto b = h.findButton(id);
        ASSERT_TRUE(b) << id;
        h.tap(engine::Harness::centreOf(*b));
    };
    tap("share");
    tap("fbShare");
    // Waits for the alert itself, not for the requests to end, since the alert is what the player
    // sees when the post has gone through.
    for (int i = 0; i < 400 && !h.rt().alerts().current(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(h.rt().alerts().current());
    EXPECT_EQ(h.rt().alerts().current()->title, "Facebook Post");
    h.answerAlert("OK");
    settle();

    // The pages behind the game's links all answer.
    httplib::Client pages = server.client();
    // With redirects followed, the status checked below is that of the page a player ends up on.
    pages.set_follow_location(true);
    for (const std::string& url :
         {s.storeUrl, s.moreAppsUrl, s.facebookPageUrl, s.shortLink, s.pictureUrl}) {
        // The client already knows host and port, so the server's address is cut off and the path
        // remains.
        auto r = pages.Get(url.substr(server.address().size()).c_str());
        ASSERT_TRUE(r) << url;
        EXPECT_EQ(r->status, 200) << url;
        EXPECT_FALSE(r->body.empty()) << url;
    }

    const auto lines = kept();
    EXPECT_TRUE(hasLine(lines, "event\t", "\tGAME_LAUNCH"));
    EXPECT_TRUE(hasLine(lines, "event\t", "\tFB_SHARE"));
    EXPECT_TRUE(hasLine(lines, "post\t", "\"name\":\"Bingle Bop\""))
        << testing::PrintToString(lines);

    // Without the server the game is offline and says so.
    server.stop();
    // The game still believes it is online from the launch; it takes a new check to notice that
    // the server has gone.
    checkInternet(h.game());
    h.settleCheck();
    EXPECT_EQ(h.g().online, false);
    tap("mailShare");
    ASSERT_TRUE(h.rt().alerts().current());
    EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
}

// A raw connection to the server, for clients that misbehave.
int connectTo(int port) {
    // Close-on-exec keeps these sockets out of programs started later, which would otherwise hold
    // the connections open.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
    // Closes the socket on a failed connect, so the caller has nothing to clean up when it gets
    // -1.
    if (fd >= 0) close(fd);
    return -1;
}

// Whether the server has closed `fd`: it reads the end, or a reset.
bool closedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 only looks: with nothing to read and no end of the stream, the connection is
    // still open.
    if (poll(&p, 1, 0) <= 0) return false;
    char c;
    const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
    // A read of 0 bytes is the orderly end. A reset counts as closed too, since a server that
    // closes with unread data causes one.
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Declared here because the token test uses it before its definition at the end of this namespace.
std::string sha256Hex(const std::string& s);

TEST_F(GameServerTest, WritesComeOnlyFromTheGamesOwnPages) {
    // Given to the server with --origin, this is the one foreign origin whose pages may write.
    const std::string named = "https://play.binglebop.example";
    ServerProcess server({"0", "--state", state().string(), "--origin", named});
    ASSERT_GT(server.port(), 0);
    const std::string own = server.address();
    const std::string event = R"({"key":"AAAAAAAAAAAAAAAAAAAA","events":["KEPT"]})";
    // Each case sends one request with the origin and content type of one kind of sender. 403
    // stands for a sender that is refused, 415 for an accepted sender with the wrong type of body.
    // A request with no origin headers at all counts as the desktop game, which is no browser.
    struct Case {
        const char* what;
        std::string path, type, body;
        httplib::Headers headers;
        int status;
    } const cases[] = {
        {"the desktop game", "/analytics", "application/json", event, {}, 200},
        {"the game's own page",
         "/analytics",
         "application/json",
         event,
         {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
         200},
        {"its own page, an older browser",
         "/analytics",
         "application/json",
         event,
         {{"Origin", own}},
         200},
        {"an origin it was told of",
         "/analytics",
         "application/json",
         event,
         {{"Origin", named}, {"Sec-Fetch-Site", "cross-site"}},
         200},
        {"a foreign page",
         "/analytics",
         "application/json",
         event,
         {{"Origin", "http://evil.example"}, {"Sec-Fetch-Site", "cross-site"}},
         403},
        {"a foreign page, plain text",
         "/analytics",
         "text/plain",
         event,
         {{"Origin", "http://evil.example"}},
         403},
        {"another port of this host",
         "/analytics",
         "application/json",
         event,
         {{"Origin", "http://127.0.0.1:1"}},
         403},
        {"a sandboxed page", "/analytics", "application/json", event, {{"Origin", "null"}}, 403},
        {"a cross-site request without an origin",
         "/analytics",
         "application/json",
         event,
         {{"Sec-Fetch-Site", "cross-site"}},
         403},
        {"plain text from the game", "/analytics", "text/plain", event, {}, 415},
        {"a form from the page",
         "/analytics",
         "application/x-www-form-urlencoded",
         event,
         {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
         415},
        {"a foreign feed post",
         "/graph/me/feed",
         "application/json",
         R"({"message":"spam"})",
         {{"Origin", "http://evil.example"}},
         403},
        {"a foreign like",
         "/graph/binglebop/likes",
         "application/x-www-form-urlencoded",
         "",
         {{"Origin", "http://evil.example"}, {"Sec-Fetch-Site", "cross-site"}},
         403},
        {"a like form that is not from the page",
         "/graph/binglebop/likes",
         "application/x-www-form-urlencoded",
         "",
         {},
         415},
        {"the like page's own form",
         "/graph/binglebop/likes",
         "application/x-www-form-urlencoded",
         "",
         {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
         200},
    };
    auto c = server.client();
    int accepted = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The type is an argument of its own and not one of the headers, which hold only what a
        // browser would add.
        auto r = c.Post(k.path, k.headers, k.body, k.type);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status) << r->body;
        // Only the origin it was told of is told it may read the answer.
        EXPECT_EQ(
            r->get_header_value("Access-Control-Allow-Origin"),
            k.headers.count("Origin") && k.headers.find("Origin")->second == named ? named : "");
        // Each accepted case leaves exactly one record, an event or a like, so this number can be
        // held against the listing.
        if (k.status == 200) ++accepted;
    }
    // Preflights: answered for the origin it was told of, refused for the rest.
    for (const auto& [origin, status] :
         {std::pair<std::string, int>{named, 204}, {"http://evil.example", 403}, {own, 403}}) {
        SCOPED_TRACE(origin);
        auto r = c.Options("/analytics", {{"Origin", origin},
                                          {"Access-Control-Request-Method", "POST"},
                                          {"Access-Control-Request-Headers", "content-type"}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status);
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), status == 204 ? origin : "");
    }
    // Refused requests must leave nothing behind; a write that was stored and then answered with
    // 403 would show up as an extra record.
    EXPECT_EQ(static_cast<int>(kept().size()), accepted);
    EXPECT_FALSE(hasLine(kept(), "post\t", "spam"));
}

TEST_F(GameServerTest, AccessTokensAreKeptOnlyAsASaltedHash) {
    // A file from before: its plain tokens are hidden when it is next opened.
    {
        // Builds the file by hand with only a posts table and a token in plain text, then closes
        // it at the end of the block, before the server opens it.
        SQLite::Database old(state().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec(
            "CREATE TABLE posts (id INTEGER PRIMARY KEY, at TEXT NOT NULL, path TEXT NOT NULL,"
            " fields TEXT NOT NULL);"
            "INSERT INTO posts (at, path, fields) VALUES ('2026-01-01 00:00:00', 'me/feed',"
            " '{\"access_token\":\"OLD-SECRET\",\"message\":\"old\"}')");
    }
    const fs::path other = dir / "other.db";
    std::vector<std::string> hashes;
    // The first round opens the older file, the second lets the server make a new one. Two stores
    // are needed to compare how the same token is hashed in each.
    for (const fs::path& file : {state(), other}) {
        ServerProcess server(file);
        ASSERT_GT(server.port(), 0);
        auto r = server.client().Post("/graph/me/feed",
                                      R"({"message":"hi","access_token":"NEW-SECRET"})",
                                      "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        // Stopped first, so that the listing and the raw bytes are read from a file the server is
        // no longer writing.
        server.stop();
        ToolRun listed = runTool({"--list", file.string()});
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.out.find("SECRET"), std::string::npos) << listed.out;
        // The last hash in the listing is taken, in case there is more than one.
        const auto at = listed.out.rfind("\"access_token_sha256\":\"");
        ASSERT_NE(at, std::string::npos) << listed.out;
        // 23 is the length of the searched text, "access_token_sha256":" with its three quotes and
        // colon, so the hash starts right there. SHA-256 has 32 bytes, written as 64 hex digits.
        hashes.push_back(listed.out.substr(at + 23, 64));
        std::ifstream raw(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(raw), {}};
        // The listing alone would not show this: SQLite can leave the old content of a changed row
        // in the unused parts of its pages.
        EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    }
    EXPECT_TRUE(hasLine(kept(), "post\t", "\"message\":\"old\""));
    // Salted: the same token hashes apart in two stores, and not to its plain hash.
    EXPECT_NE(hashes[0], hashes[1]);
    // Being different in two stores is not enough; a hash equal to the token's plain one could be
    // looked up without knowing the store.
    EXPECT_NE(hashes[0], sha256Hex("NEW-SECRET"));
}

TEST_F(GameServerTest, ABatchIsKeptWholeAndTheStoreStaysBounded) {
    // Everything below counts against the caps of one minute; a new minute in between would let
    // the refused calls through.
    withinOneMinute();
    ServerProcess server({"0", "--state", state().string(), "--max-events", "50", "--max-posts",
                          "2", "--client-events", "120", "--client-writes", "3", "--proxy",
                          "127.0.0.1"});
    ASSERT_GT(server.port(), 0);
    auto c = server.client();
    // Sends `n` events named after the prefix, A0, A1 and so on, so the listing tells which batch
    // each came from. Returns the status, or -1 when no answer came.
    auto batch = [&](const std::string& prefix, int n, httplib::Headers h = {}) {
        nlohmann::json names = nlohmann::json::array();
        for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
        auto r = c.Post("/analytics", h,
                        nlohmann::json{{"key", "AAAAAAAAAAAAAAAAAAAA"}, {"events", names}}.dump(),
                        "application/json");
        return r ? r->status : -1;
    };
    auto events = [&] {
        std::vector<std::string> names;
        for (const auto& l : kept())
            if (l.rfind("event\t", 0) == 0) names.push_back(l.substr(l.rfind('\t') + 1));
        // The name is the last part of the line, so it starts after the last tab.
        return names;
    };
    EXPECT_EQ(batch("A", 40), 200);
    EXPECT_EQ(batch("B", 40), 200);
    // Only the newest 50 are kept: the oldest rolled off.
    auto names = events();
    ASSERT_EQ(names.size(), 50u);
    // 80 events were sent and 50 are kept, so the oldest 30, A0 to A29, are gone and A30 comes
    // first.
    EXPECT_EQ(names.front(), "A30");
    EXPECT_EQ(names.back(), "B39");
    // Too big for one request; then past this client's minute: nothing of either kept.
    EXPECT_EQ(batch("C", 1001), 413);
    // 80 of this client's 120 events are spent, and 41 more would make 121. The batch is refused
    // whole, not cut down to the 40 that would fit.
    EXPECT_EQ(batch("D", 41), 429);
    EXPECT_EQ(events(), names);
    // Exactly reaches the 120, which also shows that the two refused batches were not counted.
    EXPECT_EQ(batch("E", 40), 200);
    // Another player behind the front server has a minute of his own.
    EXPECT_EQ(batch("F", 100, {{"X-Forwarded-For", "203.0.113.9"}}), 200);
    EXPECT_EQ(batch("G", 1, {{"X-Forwarded-For", "203.0.113.9"}}), 200);
    // 100 and 1 are spent, and 20 more would make 121.
    EXPECT_EQ(batch("G", 20, {{"X-Forwarded-For", "203.0.113.9"}}), 429);
    // The batch of one ends in G0; had the refused batch of 20 been kept, the last name would be
    // G19.
    EXPECT_EQ(events().back(), "G0");

    // Posts and likes: capped per client and minute, and in number kept.
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        auto r =
            c.Post("/graph/me/feed", nlohmann::json{{"message", "post" + std::to_string(i)}}.dump(),
                   "application/json");
        ASSERT_TRUE(r);
        statuses.push_back(r->status);
        if (r->status == 429) {
            EXPECT_EQ(r->get_header_value("Retry-After"), "60");
        }
    }
    // --client-writes is 3, so the fourth post is over the cap.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
    const auto lines = kept();
    // Three posts were accepted but --max-posts keeps two, so the oldest has rolled off.
    EXPECT_FALSE(hasLine(lines, "post\t", "post0"));
    EXPECT_TRUE(hasLine(lines, "post\t", "post1"));
    EXPECT_TRUE(hasLine(lines, "post\t", "post2"));
}

// A store that cannot grow (a full disk; here the file at its size limit)
// refuses the writes with 503, the server answers everything else, and
// writes are kept again once there is room.
TEST_F(GameServerTest, AFullStoreAnswers503AndTheServerServesOn) {
    ServerProcess server({"0", "--state", state().string(), "--state-bytes", "400000"});
    ASSERT_GT(server.port(), 0);
    // A second connection to the same file, which the server's own size limit does not hold back.
    SQLite::Database other(state().string(), SQLite::OPEN_READWRITE);
    // Waits up to two seconds for a lock the server may hold, where the statement would otherwise
    // fail at once.
    other.setBusyTimeout(2000);
    // The blob of 500000 bytes alone takes the file past the 400000 the server was given.
    other.exec("CREATE TABLE filler (b BLOB); INSERT INTO filler VALUES (zeroblob(500000))");
    nlohmann::json names = nlohmann::json::array();
    // A thousand names of more than 60 characters come to over 60000 bytes, too much to slip into
    // space left over in pages already in use.
    for (int i = 0; i < 1000; ++i) names.push_back(std::string(60, 'X') + std::to_string(i));
    const std::string batch =
        nlohmann::json{{"key", "AAAAAAAAAAAAAAAAAAAA"}, {"events", names}}.dump();
    auto c = server.client();
    // Done twice, to show that a failed write leaves the server able to answer the next one in the
    // same way.
    for (int i = 0; i < 2; ++i) {
        auto w = c.Post("/analytics", batch, "application/json");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->status, 503) << w->body;
        EXPECT_FALSE(w->get_header_value("Retry-After").empty());
        auto probe = c.Get("/probe.png");
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->status, 200);
    }
    // A batch that ran out of room must not leave its first events behind.
    EXPECT_FALSE(hasLine(kept(), "event\t", "XXXX"));
    // Dropping the table frees its pages inside the file, and SQLite uses such pages again for new
    // rows. The server is not restarted in between.
    other.exec("DROP TABLE filler");
    auto w = c.Post("/analytics", batch, "application/json");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status, 200) << w->body;
}

TEST_F(GameServerTest, ServesTheSiteOverTheNetworkWithHeadAndRanges) {
    const fs::path site = dir / "site";
    fs::create_directories(site);
    std::ofstream(site / "bingle-bop.data", std::ios::binary) << std::string(5000, 'd');
    ServerProcess server({"0", "--state", state().string(), "--web", site.string()});
    ASSERT_GT(server.port(), 0);
    auto c = server.client();
    auto head = c.Head("/bingle-bop.data");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // HEAD has to tell the length a GET would have, while the body stays empty.
    EXPECT_EQ(head->get_header_value("Content-Length"), "5000");
    EXPECT_TRUE(head->body.empty());
    // A range without an end runs to the last byte: 4990 to 4999 of the 5000, which is ten bytes.
    auto part = c.Get("/bingle-bop.data", {{"Range", "bytes=4990-"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, std::string(10, 'd'));
    // The same connection goes on after both.
    auto probe = c.Get("/probe.png");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->body, probeFile());
}

// Idle connections and slow ones (a header line now and then) are cut
// after their deadlines, and however many there are the probe answers.
TEST_F(GameServerTest, IdleAndSlowClientsCannotStarveTheProbe) {
    // Over a thousand sockets are opened here, more than many systems allow a process by default.
    // The soft limit may be raised up to the hard one, and the server, started afterwards,
    // inherits it.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
    setrlimit(RLIMIT_NOFILE, &files);
    ServerProcess server({"0", "--state", state().string(), "--header-timeout", "500",
                          "--body-timeout", "500", "--keep-alive", "500"});
    ASSERT_GT(server.port(), 0);
    // Falls back to 200 where the hard limit does not leave enough descriptors.
    const int idleCount = files.rlim_cur >= 2048 ? 1000 : 200;
    std::vector<int> idle, slow;
    for (int i = 0; i < idleCount; ++i) idle.push_back(connectTo(server.port()));
    for (int i = 0; i < 40; ++i) {
        slow.push_back(connectTo(server.port()));
        // The blank line that ends a header is left out, so the server has to go on waiting for
        // more.
        const std::string start = "GET /probe.png HTTP/1.1\r\nHost: x\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error; the signal it would
        // raise otherwise ends the test process.
        send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL);
    }
    // A body that never ends.
    const int body = connectTo(server.port());
    // Promises 1000 bytes and sends one, so this connection waits in the body and falls under
    // --body-timeout instead.
    const std::string post =
        "POST /analytics HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: 1000\r\n\r\n{";
    send(body, post.data(), post.size(), MSG_NOSIGNAL);
    // Every connection has to be open at first, as a failed one would upset the count of those
    // cut.
    ASSERT_EQ(std::count(idle.begin(), idle.end(), -1) + std::count(slow.begin(), slow.end(), -1),
              0);

    const auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    long long worst = 0;
    int probes = 0;
    // 800 ms is longer than each of the 500 ms deadlines, so the probes run both while the
    // connections are held and while they are being cut.
    while (since() < 800) {
        // The slow clients keep sending, a line at a time.
        for (int fd : slow) send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
        const auto asked = std::chrono::steady_clock::now();
        // A new client has to get a new connection accepted each time, which is what a crowded
        // server would fail at.
        httplib::Client c("127.0.0.1", server.port());
        c.set_connection_timeout(2);
        auto r = c.Get("/probe.png");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        worst = std::max<long long>(worst, std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - asked)
                                               .count());
        ++probes;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Far below the game's 2.5 s; a starved server never answers at all.
    EXPECT_LT(worst, 1000) << probes << " probes";
    // The slow clients' last line is only some 350 ms old when this ends, less than their 500 ms.
    // A deadline that started again with every line would therefore not have cut them yet; only
    // one counted from the start has.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int cut = 0;
    for (int fd : idle) cut += closedByServer(fd);
    for (int fd : slow) cut += closedByServer(fd);
    cut += closedByServer(body);
    // The 41 are the 40 slow connections and the one with the unfinished body.
    EXPECT_EQ(cut, idleCount + 41);
    for (int fd : idle) close(fd);
    for (int fd : slow) close(fd);
    close(body);
}

// Many small answers on one keep-alive connection go out at once, not a
// delayed acknowledgement (40 ms) apart.
TEST_F(GameServerTest, AKeepAliveConnectionAnswersWithoutDelay) {
    ServerProcess server(state());
    ASSERT_GT(server.port(), 0);
    auto c = server.client();
    // Without this the client would open a connection for each request, and the delay could not
    // show.
    c.set_keep_alive(true);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        auto r = c.Get("/probe.png");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
    }
    // At 40 ms each, 100 delayed answers would take 4 s, twice what is allowed here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// The plain hash without a salt, to compare with the one the store keeps. Each byte becomes two
// digits, and the buffer has a third place for the terminating zero.
std::string sha256Hex(const std::string& s) {
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), d, &n, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", d[i]);
        out += buf;
    }
    return out;
}

}  // namespace

// ---- Linked games: one progress shared by devices that joined by a code.

namespace {

namespace progress = bingle::progress;
using nlohmann::json;

// The letter repeated 32 times. Callers use letters from a to f, so that the result reads as a hex
// id.
std::string deviceId(char c) {
    return std::string(32, c);
}

// A device's record: `coins` earned there, `stars` on level `level`.
progress::Record playedOn(const std::string& device, long long coins, int level, int stars) {
    progress::Record r;
    // Coins and plays go into the device's own share, while stars belong to the game's levels.
    // That split lets two devices' coins add up while the better stars win.
    auto& share = r.devices[device];
    addEntry(share.ledger, coins, {0, 0, 0});
    // Levels are counted from 1 and stored from 0.
    r.levels[static_cast<std::size_t>(level - 1)].stars = stars;
    r.levels[static_cast<std::size_t>(level - 1)].played = 1;
    share.plays[static_cast<std::size_t>(level - 1)] = 1;
    return r;
}

struct Reply {
    // Stays 0 when the server gave no answer, which matches none of the expected statuses.
    int status = 0;
    json body;
};
Reply postLink(httplib::Client& c, const std::string& call, const json& body) {
    auto r = c.Post("/link/" + call, body.dump(), "application/json");
    if (!r) return {};
    // With `false` a body that is not JSON gives a discarded value instead of an exception, so a
    // refusal with another kind of body still yields its status.
    return {r->status, json::parse(r->body, nullptr, false)};
}

// A record that cannot be read fails the test here, but an empty one is returned so that the
// caller's checks can still run.
progress::Record recordOf(const Reply& r) {
    auto rec = progress::recordFromJson(r.body.value("record", json()));
    EXPECT_TRUE(rec) << r.body.dump();
    return rec.value_or(progress::Record{});
}

}  // namespace

TEST_F(GameServerTest, TwoDevicesLinkedByACodeShareOneMergedGame) {
    ServerProcess server(state());
    auto c = server.client();
    const std::string a = deviceId('a'), b = deviceId('b');

    Reply made =
        postLink(c, "code", {{"device", a}, {"record", progress::toJson(playedOn(a, 100, 1, 2))}});
    ASSERT_EQ(made.status, 200) << made.body.dump();
    const std::string code = made.body.value("code", "");
    const std::string tokenA = made.body.value("token", "");
    ASSERT_EQ(code.size(), 8u);
    // The alphabet has no 0, 1, I, L, O or U, so characters easily taken for one another do not
    // occur.
    EXPECT_EQ(code.find_first_not_of("23456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos) << code;
    EXPECT_EQ(made.body.value("expiresIn", 0), 600);
    ASSERT_EQ(tokenA.size(), 64u);  // 256 bits
    EXPECT_TRUE(progress::isDeviceId(tokenA.substr(0, 32)));

    // Typed as a player would: in small letters, split in two.
    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    Reply joined = postLink(
        c, "join",
        {{"code", typed}, {"device", b}, {"record", progress::toJson(playedOn(b, 50, 2, 3))}});
    ASSERT_EQ(joined.status, 200) << joined.body.dump();
    const std::string tokenB = joined.body.value("token", "");
    EXPECT_EQ(tokenB.size(), 64u);
    EXPECT_NE(tokenB, tokenA);
    const auto both = recordOf(joined);
    // A's 100 and B's 50, while the stars come from the level each of them played.
    EXPECT_EQ(progress::coinBalance(both), 150);
    EXPECT_EQ(both.levels[0].stars, 2);
    EXPECT_EQ(both.levels[1].stars, 3);

    // A code is good once.
    EXPECT_EQ(postLink(c, "join",
                       {{"code", code},
                        {"device", deviceId('c')},
                        {"record", progress::toJson(playedOn(deviceId('c'), 1, 1, 1))}})
                  .status,
              404);

    // A, played on apart, sends what it has and gets B's part back; the
    // same record sent twice changes nothing.
    progress::Record aLater = playedOn(a, 100, 1, 3);
    for (int i = 0; i < 2; ++i) {
        Reply synced =
            postLink(c, "sync", {{"token", tokenA}, {"record", progress::toJson(aLater)}});
        ASSERT_EQ(synced.status, 200) << synced.body.dump();
        const auto r = recordOf(synced);
        EXPECT_EQ(progress::coinBalance(r), 150);
        EXPECT_EQ(r.levels[0].stars, 3);
        EXPECT_EQ(r.levels[1].stars, 3);
        // Still two: neither the repeated record nor the refused third device has added one.
        EXPECT_EQ(r.devices.size(), 2u);
    }

    // Neither secret is kept as sent.
    const auto lines = kept();
    EXPECT_TRUE(hasLine(lines, "game\t", "\"levels\""));
    EXPECT_TRUE(hasLine(lines, "device\t", a));
    EXPECT_TRUE(hasLine(lines, "device\t", b));
    // Each line is searched, including those of the devices, so a token or code kept in plain form
    // anywhere in the listing is found.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find(tokenA), std::string::npos) << l;
        EXPECT_EQ(l.find(tokenB), std::string::npos) << l;
        EXPECT_EQ(l.find(code), std::string::npos) << l;
    }

    // Unlinked, A's token is no one's; B plays on with the game.
    EXPECT_EQ(postLink(c, "unlink", {{"token", tokenA}}).status, 200);
    EXPECT_EQ(postLink(c, "sync", {{"token", tokenA}, {"record", progress::toJson(aLater)}}).status,
              401);
    Reply bAlone = postLink(
        c, "sync", {{"token", tokenB}, {"record", progress::toJson(playedOn(b, 50, 2, 3))}});
    EXPECT_EQ(bAlone.status, 200);
    // A's 100 coins stay in the game after A has left, so B still has 150.
    EXPECT_EQ(progress::coinBalance(recordOf(bAlone)), 150);
    // B was the last: the game goes with it.
    EXPECT_EQ(postLink(c, "unlink", {{"token", tokenB}}).status, 200);
    EXPECT_FALSE(hasLine(kept(), "game\t", "\"levels\""));
}

TEST_F(GameServerTest, ATokenReachesOnlyItsGameAndBringsNewsOnlyOfItsDevice) {
    ServerProcess server(state());
    auto c = server.client();
    const std::string a = deviceId('a'), x = deviceId('e');
    Reply gameA =
        postLink(c, "code", {{"device", a}, {"record", progress::toJson(playedOn(a, 100, 1, 1))}});
    Reply gameX =
        postLink(c, "code", {{"device", x}, {"record", progress::toJson(playedOn(x, 7000, 9, 3))}});
    ASSERT_EQ(gameA.status, 200);
    ASSERT_EQ(gameX.status, 200);
    const std::string tokenA = gameA.body["token"];

    // A record that claims X's coins on A's token: news A cannot have had.
    progress::Record claim = playedOn(a, 100, 1, 1);
    // Puts X's own share, with its 7000 coins, into a record that is otherwise A's and well
    // formed.
    claim.devices[x] = playedOn(x, 7000, 9, 3).devices[x];
    progress::Record tooBig = playedOn(a, 100, 1, 1);
    // One more than the three stars a level can have.
    tooBig.levels[0].stars = 4;
    json otherVersion = progress::toJson(playedOn(a, 100, 1, 1));
    otherVersion["version"] = 2;
    json badDevice = progress::toJson(playedOn(a, 100, 1, 1));
    // The content is A's valid share, so only the key it stands under can be the reason for
    // refusal.
    badDevice["devices"]["NOT-A-DEVICE"] = badDevice["devices"][a];
    json short49 = progress::toJson(playedOn(a, 100, 1, 1));
    // Index 49 is the fiftieth level, the last one.
    short49["levels"].erase(49);
    // The choices last used, newer than the game's, in the name of X or of A.
    progress::Record choseForX = playedOn(a, 100, 1, 1), choseForA = choseForX;
    // These two records differ in nothing but the device named, so the different answers they get
    // below can only come from that name.
    choseForX.lastUsed = {1'798'848'000'000, x, 1, 1, 2, 1};
    choseForA.lastUsed = {1'798'848'000'000, a, 1, 1, 2, 1};

    // Three kinds of refusal: 401 when the token opens no game, 409 when the record is sound but
    // speaks for another device, 422 when the record itself is missing or malformed.
    struct Case {
        const char* what;
        json body;
        int status;
    } cases[] = {
        {"no token", {{"record", progress::toJson(playedOn(a, 1, 1, 1))}}, 401},
        {"a made-up token",
         {{"token", std::string(64, 'f')}, {"record", progress::toJson(playedOn(a, 1, 1, 1))}},
         401},
        {"another game's device", {{"token", tokenA}, {"record", progress::toJson(claim)}}, 409},
        {"choices in another device's name",
         {{"token", tokenA}, {"record", progress::toJson(choseForX)}},
         409},
        {"stars out of range", {{"token", tokenA}, {"record", progress::toJson(tooBig)}}, 422},
        {"another version", {{"token", tokenA}, {"record", otherVersion}}, 422},
        {"a bad device id", {{"token", tokenA}, {"record", badDevice}}, 422},
        {"a level missing", {{"token", tokenA}, {"record", short49}}, 422},
        {"no record", {{"token", tokenA}}, 422},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(postLink(c, "sync", k.body).status, k.status);
    }
    // The device id is checked on this call as well, though the record sent with it is sound.
    EXPECT_EQ(postLink(c, "code",
                       {{"device", "short"}, {"record", progress::toJson(playedOn(a, 1, 1, 1))}})
                  .status,
              422);

    // A's game is as it was: none of X's coins or stars reached it.
    Reply after = postLink(
        c, "sync", {{"token", tokenA}, {"record", progress::toJson(playedOn(a, 100, 1, 1))}});
    ASSERT_EQ(after.status, 200);
    const auto r = recordOf(after);
    EXPECT_EQ(progress::coinBalance(r), 100);
    // Index 8 is level 9, the one X played with three stars.
    EXPECT_EQ(r.levels[8].stars, 0);
    EXPECT_EQ(r.devices.count(x), 0u);
    EXPECT_EQ(r.lastUsed.device, "");

    // In its own name they are taken.
    Reply chose = postLink(c, "sync", {{"token", tokenA}, {"record", progress::toJson(choseForA)}});
    ASSERT_EQ(chose.status, 200) << chose.body.dump();
    EXPECT_EQ(recordOf(chose).lastUsed, choseForA.lastUsed);
}

TEST_F(GameServerTest, LinkCodesAndTriesAreCappedPerClient) {
    // The codes and the tries are counted per minute, and each loop has to stay within one.
    withinOneMinute();
    ServerProcess server(
        {"0", "--state", state().string(), "--client-codes", "2", "--client-joins", "3"});
    auto c = server.client();
    const json rec = progress::toJson(playedOn(deviceId('a'), 1, 1, 1));
    std::vector<int> asked;
    std::string code;
    // One more than the two that --client-codes allows; `code` keeps the newest accepted one.
    for (int i = 0; i < 3; ++i) {
        Reply r = postLink(c, "code", {{"device", deviceId('a')}, {"record", rec}});
        asked.push_back(r.status);
        if (r.status == 200) code = r.body["code"];
    }
    EXPECT_EQ(asked, (std::vector<int>{200, 200, 429}));

    // Wrong guesses spend the minute's tries, so the right code comes too late.
    std::vector<int> tried;
    // Something that is no code at all costs a try like a wrong guess does, so three tries are
    // gone before the right code is sent.
    for (const std::string& guess :
         std::vector<std::string>{"22222222", "not a code", "33333333", code})
        tried.push_back(
            postLink(c, "join", {{"code", guess}, {"device", deviceId('b')}, {"record", rec}})
                .status);
    EXPECT_EQ(tried, (std::vector<int>{404, 404, 404, 429}));
}

// Two games on two devices, each with its own documents, linked on the
// screen by the code one shows and the other types, then played apart.
TEST_F(GameServerTest, TwoDevicesLinkedOnTheScreenPlayApartAndMerge) {
    ServerProcess server(state());
    ASSERT_GT(server.port(), 0);
    GameHarness::Options o{.probeUrl = server.rebased(Settings::fromBuild().probeUrl),
                           .realHttp = true};
    // One address serves both, but each harness has its own documents, so whatever one learns of
    // the other has come through the server.
    GameHarness desk(o), phone(o);
    auto settle = [](GameHarness& h) {
        // Waits in real time, for at most about two seconds, then lets the game run on a little to
        // take in the answers.
        for (int i = 0; i < 400 && h.game().http.inFlight() > 0; ++i) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h.advance(100);
    };
    // Coins won and a level played, as a level's result does it.
    auto play = [](GameHarness& h, int level, int stars, int coins) {
        Game& game = h.game();
        game.db->bookLevelStart(level);
        game.db->storeResult(level, 1, stars, 1000 * stars);
        // Adds to the balance the file holds at this moment, so the coins merged in by an earlier
        // sync are kept.
        const int total = gameDataInt(game.files, "totalCoin") + coins;
        updateGameData(game.files, [total](nlohmann::json& d) { d["totalCoin"] = total; });
    };
    auto coins = [](GameHarness& h) { return gameDataInt(h.game().files, "totalCoin"); };
    auto stars = [](GameHarness& h, int level) { return h.game().db->row(level, 1)->totalStar; };
    auto text = [](GameHarness& h, const std::string& name) {
        // The name has to be that of a text node, as the cast does not check it. A name not found
        // gives an empty string, which the length check on the code then catches.
        auto found = h.findByName(name);
        return found.empty() ? std::string()
                             : std::static_pointer_cast<engine::Text>(found[0])->text();
    };

    for (GameHarness* h : {&desk, &phone}) {
        h->launch();
        ASSERT_EQ(h->g().online, true);
        settle(*h);
    }
    play(desk, 1, 3, 500);
    play(phone, 2, 2, 300);
    // Read back rather than assumed to be 500 and 300, so that coins present before play() do not
    // matter.
    const int deskCoins = coins(desk), phoneCoins = coins(phone);

    // The desk comes through the menu's share screen, the phone straight.
    desk.tap(26, 106);
    desk.advance(100);
    desk.tap(222, 225);
    desk.advance(1000);
    // The taps go by position, so this makes sure they have led to the link screen.
    ASSERT_FALSE(desk.findByName("showCode").empty());
    phone.game().rt.scenes().gotoScene("linkDevices", engine::Effect::None);
    phone.advance(100);
    desk.tap(150, 165);  // Show a code
    settle(desk);
    std::string code = text(desk, "linkCode");
    ASSERT_EQ(code.size(), 9u) << code;  // "ABCD-EFGH"
    // The dash is only for reading; the keypad loop needs a key for each remaining character.
    code.erase(4, 1);

    phone.tap(330, 165);  // Enter a code
    phone.advance(100);
    for (char k : code) {
        // Each key is found by its name, so the letter A is pressed on "keyA".
        auto key = phone.findByName(std::string("key") + k);
        ASSERT_FALSE(key.empty()) << k;
        phone.tap(engine::Harness::centreOf(*key[0]));
        phone.frame();
    }
    // The typing screen puts the dash in by itself.
    EXPECT_EQ(text(phone, "typedCode"), code.substr(0, 4) + "-" + code.substr(4));
    phone.tap(330, 240);  // Link
    settle(phone);
    ASSERT_TRUE(isLinked(phone.game().files));
    ASSERT_TRUE(isLinked(desk.game().files));
    // Each device has a token of its own in the shared game, which is what lets one be unlinked
    // without the other.
    EXPECT_NE(linkToken(phone.game().files), linkToken(desk.game().files));
    // The phone has both games now; the desk gets the phone's part next time.
    EXPECT_EQ(coins(phone), deskCoins + phoneCoins);
    // The phone never played level 1; its three stars are the desk's.
    EXPECT_EQ(stars(phone, 1), 3);
    EXPECT_EQ(phone.g().totalCoin, deskCoins + phoneCoins);

    // Apart: the desk offline for a while, the phone online; then both send.
    desk.g().online = false;
    // 40 coins here and 7 on the phone below make the 47 that both must have gained in the end.
    play(desk, 3, 1, 40);
    syncProgress(desk.game());  // offline: waits
    EXPECT_EQ(desk.game().http.inFlight(), 0u);
    play(phone, 1, 1, 7);
    // The desk goes twice. Its first sync hands in the 40, the phone's hands in the 7 and fetches
    // the 40, and only the second one of the desk brings it the 7.
    for (GameHarness* h : {&desk, &phone, &desk}) {
        h->g().online = true;
        syncProgress(h->game());
        settle(*h);
    }
    for (GameHarness* h : {&desk, &phone}) {
        SCOPED_TRACE(h == &desk ? "desk" : "phone");
        EXPECT_EQ(coins(*h), deskCoins + phoneCoins + 47);
        EXPECT_EQ(h->g().totalCoin, deskCoins + phoneCoins + 47);
        // The phone's later result of one star does not lower the three already reached.
        EXPECT_EQ(stars(*h, 1), 3);  // the best of the two
        EXPECT_EQ(stars(*h, 2), 2);
        EXPECT_EQ(stars(*h, 3), 1);
        EXPECT_EQ(h->game().db->row(1, 1)->totalRetry, 2);  // a start on each
    }
}
