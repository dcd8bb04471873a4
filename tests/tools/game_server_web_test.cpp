// game-server's static part (--web): which files of a site folder are served,
// how, and which byte ranges of them, answered in-process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../tools/game-server/web.hpp"

namespace fs = std::filesystem;
using gameserver::Request;

namespace {

void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Bytes that differ from place to place, so a range cut anywhere else shows.
std::string pattern(std::size_t n, char base) {
    std::string s(n, base);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(base + static_cast<char>(i % 23));
    return s;
}

struct WebSite : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bingle-web-" + std::to_string(::getpid()));
    fs::path site = dir / "site";
    const std::string js = pattern(4000, 'a');
    const std::string jsGz = pattern(1500, 'A');

    void SetUp() override {
        fs::remove_all(dir);
        put(site / "index.html", "<!doctype html><title>page</title>");
        put(site / "bingle-bop.js", js);
        put(site / "bingle-bop.js.gz", jsGz);
        put(site / "bingle-bop.wasm", std::string("\0asm", 4) + std::string(3000, 'w'));
        put(site / "sw.js", "self.x = 1;");
        put(site / "bingle-bop.3fa29c1d.js", "hashed");
        put(site / "page.js", "page");
        put(site / ".hidden", "secret");
        put(site / "folder" / "inner.txt", "inner");
        put(dir / "outside.txt", "outside");
        put(dir / "elsewhere" / "secret.txt", "outside");
        fs::create_symlink(dir / "outside.txt", site / "link-out.txt");
        fs::create_symlink("index.html", site / "link-in.html");
        fs::create_symlink(dir / "elsewhere", site / "linked-dir");
        // A copy that leads out of the site is no copy.
        fs::create_symlink(dir / "outside.txt", site / "page.js.gz");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::optional<gameserver::Answer> get(const std::string& path, gameserver::Headers h = {},
                                          const std::string& method = "GET") {
        Request r;
        r.method = method;
        r.path = path;
        r.target = path;
        r.headers = std::move(h);
        return gameserver::serveSite(site, r);
    }
};

TEST_F(WebSite, OnlyTheSitesOwnFilesAreServed) {
    struct Case {
        const char* path;
        const char* body;  // nullptr: not a file of the site
    } const cases[] = {
        {"/", "<!doctype html><title>page</title>"},
        {"/index.html", "<!doctype html><title>page</title>"},
        {"/%69ndex.html", "<!doctype html><title>page</title>"},
        {"/link-in.html", "<!doctype html><title>page</title>"},  // a link that stays inside
        {"/folder/inner.txt", "inner"},
        {"/.hidden", nullptr},
        {"/folder/../index.html", nullptr},
        {"/../outside.txt", nullptr},
        {"/%2e%2e/outside.txt", nullptr},
        {"/folder%2Finner.txt", nullptr},  // an encoded separator
        {"/folder%5Cinner.txt", nullptr},
        {"/folder\\inner.txt", nullptr},
        {"/index.html%00.png", nullptr},
        {"/index.html%", nullptr},
        {"/%zzindex.html", nullptr},
        {"//index.html", nullptr},
        {"/link-out.txt", nullptr},  // a link that leads out
        {"/linked-dir/secret.txt", nullptr},
        {"/folder", nullptr},
        {"/folder/", nullptr},
        {"/missing.js", nullptr},
        {"index.html", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto a = get(c.path);
        if (!c.body) {
            EXPECT_FALSE(a) << a->body;
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 200);
        EXPECT_EQ(a->body, c.body);
    }
    // Only GET and HEAD are the site's; the rest go on to the game's calls.
    EXPECT_FALSE(get("/index.html", {}, "POST"));
    // The copy that leads out is not sent; the file itself is.
    const auto page = get("/page.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "page");
    EXPECT_EQ(page->header("Content-Encoding"), "");
}

TEST_F(WebSite, TypesAndCachingLetAPhoneKeepTheGameAndSeeANewBuild) {
    struct Case {
        const char *path, *type, *cache;
    } const cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/sw.js", "text/javascript; charset=utf-8", "no-cache"},
        {"/bingle-bop.wasm", "application/wasm", "no-cache"},
        {"/bingle-bop.3fa29c1d.js", "text/javascript; charset=utf-8",
         "public, max-age=31536000, immutable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto a = get(c.path);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->header("Content-Type"), c.type);
        EXPECT_EQ(a->header("Cache-Control"), c.cache);
        EXPECT_EQ(a->header("X-Content-Type-Options"), "nosniff");
    }
    // Revalidation: an unchanged file is not sent again, a changed one is.
    const auto first = get("/bingle-bop.wasm");
    const std::string etag = first->header("ETag");
    ASSERT_FALSE(etag.empty());
    for (const std::string& sent : {etag, "W/" + etag, "\"other\", " + etag}) {
        const auto again = get("/bingle-bop.wasm", {{"If-None-Match", sent}});
        EXPECT_EQ(again->status, 304) << sent;
        EXPECT_TRUE(again->body.empty());
    }
    put(site / "bingle-bop.wasm", "new build");
    const auto changed = get("/bingle-bop.wasm", {{"If-None-Match", etag}});
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "new build");
}

TEST_F(WebSite, AGzipCopyGoesOnlyToABrowserThatTakesIt) {
    struct Case {
        const char* accept;
        bool gzip;
    } const cases[] = {
        {"gzip", true},
        {"gzip, deflate, br, zstd", true},
        {"br;q=1.0, gzip;q=0.5", true},
        {"*", true},
        {"", false},
        {"gzip;q=0", false},
        {"gzip;q=0.0, *", false},
        {"deflate, br", false},
        {"*;q=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        const auto a = get("/bingle-bop.js", {{"Accept-Encoding", c.accept}});
        ASSERT_TRUE(a);
        EXPECT_EQ(a->body, c.gzip ? jsGz : js);
        EXPECT_EQ(a->header("Content-Encoding"), c.gzip ? "gzip" : "");
        EXPECT_EQ(a->header("Vary"), "Accept-Encoding");
        EXPECT_EQ(a->header("Content-Type"), "text/javascript; charset=utf-8");
    }
    // Each has its own tag: one is never taken for the other.
    EXPECT_NE(get("/bingle-bop.js", {{"Accept-Encoding", "gzip"}})->header("ETag"),
              get("/bingle-bop.js")->header("ETag"));
}

// Every form of range, on the file and on its gzip copy: the bytes asked
// for, cut from what is sent, or 416; never a byte from beyond it.
TEST_F(WebSite, EveryRangeGivesItsBytesOrIsRefused) {
    struct Case {
        const char* range;
        bool gzip;
        int status;
        std::size_t first, last;  // of the representation, for 206
    } const cases[] = {
        {"bytes=0-3000000", true, 206, 0, 1499},  // far past the copy's end: cut at it
        {"bytes=0-3000000", false, 206, 0, 3999},
        {"bytes=0-99", false, 206, 0, 99},
        {"bytes=1400-1499", true, 206, 1400, 1499},
        {"bytes=100-", false, 206, 100, 3999},
        {"bytes=1000-", true, 206, 1000, 1499},
        {"bytes=-50", true, 206, 1450, 1499},
        {"bytes=-5000", false, 206, 0, 3999},  // a suffix longer than the file
        {"bytes= 7 - 7 ", false, 206, 7, 7},
        {"bytes=4000-", false, 416, 0, 0},
        {"bytes=1500-1600", true, 416, 0, 0},
        {"bytes=99999999999999999999-", false, 200, 0, 0},  // not a number we can hold
        {"bytes=-0", false, 416, 0, 0},
        {"bytes=0-1,5-6", false, 200, 0, 0},  // several: the whole file
        {"bytes=0-10,2000-3000000", true, 200, 0, 0},
        {"bytes=5-1", false, 200, 0, 0},  // not a range: ignored
        {"bytes=abc", false, 200, 0, 0},
        {"bytes=", false, 200, 0, 0},
        {"items=0-1", false, 200, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.range) + (c.gzip ? " (gzip)" : ""));
        gameserver::Headers h = {{"Range", c.range}};
        if (c.gzip) h.emplace_back("Accept-Encoding", "gzip");
        const auto a = get("/bingle-bop.js", h);
        ASSERT_TRUE(a);
        const std::string& whole = c.gzip ? jsGz : js;
        EXPECT_EQ(a->status, c.status);
        if (c.status == 206) {
            EXPECT_EQ(a->body, whole.substr(c.first, c.last - c.first + 1));
            EXPECT_EQ(a->header("Content-Range"), "bytes " + std::to_string(c.first) + "-" +
                                                      std::to_string(c.last) + "/" +
                                                      std::to_string(whole.size()));
            EXPECT_EQ(a->header("Content-Encoding"), c.gzip ? "gzip" : "");
        } else if (c.status == 416) {
            EXPECT_TRUE(a->body.empty());
            EXPECT_EQ(a->header("Content-Range"), "bytes */" + std::to_string(whole.size()));
        } else {
            EXPECT_EQ(a->body, whole);
            EXPECT_EQ(a->header("Content-Range"), "");
        }
    }
    // A range of an older version is not cut from the new one.
    const std::string etag = get("/bingle-bop.js")->header("ETag");
    const auto same = get("/bingle-bop.js", {{"Range", "bytes=0-9"}, {"If-Range", etag}});
    EXPECT_EQ(same->status, 206);
    const auto stale = get("/bingle-bop.js", {{"Range", "bytes=0-9"}, {"If-Range", "\"old\""}});
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(stale->body, js);
}

}  // namespace
