// game-server's static part (--web): the web build's files ahead of the game's
// calls, on a real server on a port the system assigns.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../../tools/game-server/web.hpp"

namespace fs = std::filesystem;

namespace {

void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

struct WebServer : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bingle-web-" + std::to_string(::getpid()));
    fs::path site = dir / "site";
    httplib::Server server;
    std::thread thread;
    int port = 0;

    void SetUp() override {
        put(site / "index.html", "<!doctype html><title>page</title>");
        put(site / "bingle-bop.js", std::string(4000, 'j'));
        put(site / "bingle-bop.js.gz", "GZIP-COPY-OF-JS");
        put(site / "page.js", std::string(3000, 'p'));
        put(site / "bingle-bop.wasm", std::string("\0asm", 4) + std::string(3000, 'w'));
        put(site / "bingle-bop.wasm.gz", "GZIP-COPY-OF-WASM");
        put(site / ".hidden", "secret");
        put(dir / "outside.txt", "outside");
        fs::create_directories(site / "folder");
        gameserver::serveWeb(server, site);
        // A call of the game's: answered when no file of the site is asked for.
        server.Get("/probe.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("probe", "image/png");
        });
        server.Post("/bingle-bop.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("posted", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        server.stop();
        if (thread.joinable()) thread.join();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // `decompress` false: the bytes as sent.
    httplib::Client client(bool decompress = true) {
        httplib::Client c("127.0.0.1", port);
        c.set_decompress(decompress);
        return c;
    }
};

TEST_F(WebServer, SendsThePageAndItsFilesWithTheirTypes) {
    auto c = client();
    struct Case {
        const char* path;
        const char* type;
        std::string body;
    } const cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/bingle-bop.wasm", "application/wasm", std::string("\0asm", 4) + std::string(3000, 'w')},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        auto r = c.Get(k.path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), k.type);
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
        EXPECT_EQ(r->body, k.body);
    }
}

TEST_F(WebServer, TheProgramGoesAsItsGzipCopyToABrowserThatTakesGzip) {
    auto c = client(false);
    auto r = c.Get("/bingle-bop.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(r->body, "GZIP-COPY-OF-WASM");
    // Refused gzip: the file itself.
    r = c.Get("/bingle-bop.wasm", {{"Accept-Encoding", "gzip;q=0"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(r->body.size(), 3004u);
}

TEST_F(WebServer, TextGoesAsItsGzipCopyWhenItHasOneElseIsCompressedOnceOnTheWay) {
    // The bytes as sent: the copy is not packed again on the way.
    auto raw = client(false);
    for (const char* accept : {"gzip", "gzip, deflate, br, zstd"}) {
        SCOPED_TRACE(accept);
        auto r = raw.Get("/bingle-bop.js", {{"Accept-Encoding", accept}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
        EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
        EXPECT_EQ(r->body, "GZIP-COPY-OF-JS");
    }
    // Without a copy, decoded once it is the file: packed once, not twice.
    auto c = client();
    auto r = c.Get("/page.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(r->body, std::string(3000, 'p'));
    // A browser that refuses gzip is not sent the copy (cpp-httplib may still
    // pack the file on the way: decoded, it is the file).
    r = c.Get("/bingle-bop.js", {{"Accept-Encoding", "gzip;q=0"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, std::string(4000, 'j'));
}

TEST_F(WebServer, AnUnchangedFileIsAnsweredNotModified) {
    auto c = client(false);
    auto first = c.Get("/bingle-bop.wasm");
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    auto again = c.Get("/bingle-bop.wasm", {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // The gzip copy is another representation with a tag of its own.
    auto gz = c.Get("/bingle-bop.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}});
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->status, 200);
    // A new build is seen at once.
    put(site / "bingle-bop.wasm", "new build");
    auto changed = c.Get("/bingle-bop.wasm", {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "new build");
}

TEST_F(WebServer, OnlyTheSitesOwnFilesAreServedAndTheGamesCallsStillAnswer) {
    auto c = client();
    struct Case {
        const char* path;
        int status;
        const char* body;
    } const cases[] = {
        {"/probe.png", 200, "probe"},  // no such file: the game's route
        {"/.hidden", 404, ""},
        {"/../outside.txt", 404, ""},
        {"/%2e%2e/outside.txt", 404, ""},
        {"/folder", 404, ""},
        {"/folder/", 404, ""},
        {"/missing.js", 404, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        auto r = c.Get(k.path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status);
        if (k.status == 200) {
            EXPECT_EQ(r->body, k.body);
        }
        EXPECT_EQ(r->body.find("outside"), std::string::npos);
        EXPECT_EQ(r->body.find("secret"), std::string::npos);
    }
    // Anything but GET and HEAD goes on to the game's routes.
    auto posted = c.Post("/bingle-bop.js", "x", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "posted");
    auto head = c.Head("/bingle-bop.wasm");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/wasm");
}

}  // namespace
