// game-server run as it is deployed: a real process on a port the system
// assigns, its state in a temporary file, spoken to over HTTP.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_harness.hpp"
#include "engine/device.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "settings.hpp"

extern char** environ;

using namespace bingle;
namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(BINGLE_TOOLS_DIR) + "/game-server";
const std::string kBuildServer = "http://127.0.0.1:8642";

// Runs the program with `args`; returns its exit status and what it printed.
struct ToolRun {
    int status = -1;
    std::string out;
};
ToolRun runTool(std::vector<std::string> args) {
    args.insert(args.begin(), "game-server");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    ToolRun r;
    if (spawned == 0) {
        // A run that should have ended but serves on is stopped, not waited for.
        for (int i = 0; i < 1000; ++i) {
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
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(pipeFds[0]);
    return r;
}

// A running game-server, stopped with the test.
class ServerProcess {
  public:
    explicit ServerProcess(const fs::path& state, std::string port = "0")
        : ServerProcess({port, "--state", state.string()}) {}
    // Started with `args` in `cwd` (the test's own when empty); `env` given
    // is the whole environment.
    explicit ServerProcess(std::vector<std::string> args, const fs::path& cwd = {},
                           const std::vector<std::string>* env = nullptr) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        args.insert(args.begin(), "game-server");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env ? *env : std::vector<std::string>{};
        std::vector<char*> envp;
        for (auto& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, kTool.c_str(), &actions, nullptr, argv.data(),
                        env ? envp.data() : environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line is the address; it comes once the port is bound.
        if (FILE* f = fdopen(out[0], "r")) {
            char line[256] = {};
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
        if (pid_ <= 0) return -1;
        int st = 0;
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
    httplib::Client client() const { return httplib::Client("127.0.0.1", port()); }
    // A build setting's address, moved from the default port to this server.
    std::string rebased(const std::string& url) const {
        return address_ + url.substr(kBuildServer.size());
    }

  private:
    pid_t pid_ = 0;
    std::string address_;
};

struct GameServerTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("game-server-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path state() const { return dir / "state.db"; }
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
    for (const auto& b : batches) {
        auto r = c.Post("/analytics", b.body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, b.status) << b.body;
    }

    // The graph answers in its own shapes: a new post's id, or an error object.
    auto post = c.Post("/graph/me/feed", "message=Fun%20%26%20games&link=x",
                       "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 200);
    auto id = engine::parseJsonAnswer(post->body);
    ASSERT_TRUE(id && id->is_object() && (*id)["id"].is_string()) << post->body;
    struct Refusal {
        std::string path, body;
    } const refusals[] = {
        {"/graph/me/feed", "name=only%20a%20name"},
        {"/graph/me/photos", "message=x"},
    };
    for (const auto& r : refusals) {
        auto a = c.Post(r.path, r.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 400) << r.path;
        auto e = engine::parseJsonAnswer(a->body);
        ASSERT_TRUE(e && e->contains("error") && (*e)["error"].contains("code")) << a->body;
    }
    auto like = c.Post("/graph/binglebop/likes", "{}", "application/json");
    ASSERT_TRUE(like);
    EXPECT_EQ(engine::parseJsonAnswer(like->body), nlohmann::json({{"success", true}}));

    const auto lines = kept();
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_TRUE(hasLine(lines, "event\t", "\tAAAAAAAAAAAAAAAAAAAA\tGAME_LAUNCH"));
    EXPECT_TRUE(hasLine(lines, "event\t", "\tAAAAAAAAAAAAAAAAAAAA\tHELP_SCREEN"));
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
    std::ofstream(site / "index.html") << "<!doctype html>";
    struct Case {
        const char* what;
        std::vector<std::string> env, flags;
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
        ServerProcess server(args, cwd, &c.env);
        if (c.kept.empty()) {
            EXPECT_EQ(server.address(), "");
            EXPECT_EQ(server.stop(), 1);
        } else {
            ASSERT_GT(server.port(), 0);
            auto client = server.client();
            auto post =
                client.Post("/graph/me/feed", "message=kept", "application/x-www-form-urlencoded");
            ASSERT_TRUE(post);
            EXPECT_EQ(post->status, 200);
            auto served = client.Get("/game-server.db");
            ASSERT_TRUE(served);
            EXPECT_EQ(served->status, 404);
            server.stop();
            ToolRun listed = runTool({"--list", c.kept.string()});
            EXPECT_EQ(listed.status, 0);
            EXPECT_NE(listed.out.find("{\"message\":\"kept\"}"), std::string::npos) << listed.out;
        }
        EXPECT_TRUE(fs::is_empty(cwd));
        EXPECT_FALSE(fs::exists(site / "game-server.db"));
        for (const fs::path& d : {home, data, web / "game-server.db"}) fs::remove_all(d);
    }
}

TEST_F(GameServerTest, RefusesATakenPortBadArgumentsAndAMissingStateFile) {
    ServerProcess first(state());
    ASSERT_GT(first.port(), 0);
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
    const Url urls[] = {
        &Settings::probeUrl,        &Settings::dateServiceUrl, &Settings::analyticsUrl,
        &Settings::socialGraphUrl,  &Settings::storeUrl,       &Settings::moreAppsUrl,
        &Settings::facebookPageUrl, &Settings::pictureUrl,     &Settings::shortLink};
    const Settings build = Settings::fromBuild();
    GameHarness h(GameHarness::Options{.realHttp = true});
    Settings& s = h.game().settings;
    for (Url u : urls) {
        ASSERT_EQ((build.*u).rfind(kBuildServer + "/", 0), 0u) << build.*u;
        s.*u = server.rebased(build.*u);
    }
    h.launch();
    ASSERT_EQ(h.g().online, true);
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
    EXPECT_NE(currDate, h.deviceClock().now());

    // A Facebook post from the share screen is published and confirmed.
    auto tap = [&](const char* id) {
        auto b = h.findButton(id);
        ASSERT_TRUE(b) << id;
        h.tap(engine::Harness::centreOf(*b));
    };
    tap("share");
    tap("fbShare");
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
    pages.set_follow_location(true);
    for (const std::string& url :
         {s.storeUrl, s.moreAppsUrl, s.facebookPageUrl, s.shortLink, s.pictureUrl}) {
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
    checkInternet(h.game());
    h.settleCheck();
    EXPECT_EQ(h.g().online, false);
    tap("mailShare");
    ASSERT_TRUE(h.rt().alerts().current());
    EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
}

}  // namespace
