// The pages behind the game's links, as game-server answers them in-process:
// each one is the game's own page, readable on a phone, with a way back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../../tools/game-server/server.hpp"

namespace fs = std::filesystem;
using gameserver::Answer;
using gameserver::Request;

namespace {

// Goes on one character after the last match, so overlapping ones count too: "aa" is in "aaa"
// twice.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Asks the server object for answers directly, with requests put together by hand, so no port or
// connection is involved. Its state file lies in a folder that is removed after each test.
struct Pages : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bingle-pages-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a leftover file cannot fail a test
        // that passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The asset folder is a parameter because one test runs with a folder that has almost nothing
    // in it.
    std::unique_ptr<gameserver::GameServer> server(const fs::path& assets) {
        gameserver::Options o;
        o.store = (dir / "state.db").string();
        o.assetDir = assets;
        return std::make_unique<gameserver::GameServer>(o);
    }
    // Splits the target at its first question mark: "/store/apps/details?id=x" has the path
    // "/store/apps/details" and the query "id=x". Without one, find gives npos, so the path is the
    // whole target and the query is empty.
    static Request get(const std::string& target) {
        Request r;
        r.method = "GET";
        r.target = target;
        r.path = target.substr(0, target.find('?'));
        r.query = target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
        r.peer = "127.0.0.1";
        r.headers = {{"Host", "127.0.0.1:8642"}};
        return r;
    }
};

TEST_F(Pages, EachPageIsTheGamesOwnWithAViewportAndAWayBack) {
    auto s = server(BINGLE_ASSET_DIR);
    // Starts as a GET and is turned into what a browser sends for the page's own form. The origin
    // has to name the same host and port as the Host header that get() sets, or the request would
    // be a foreign one.
    Request liked = get("/graph/binglebop/likes");
    liked.method = "POST";
    liked.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    liked.headers.push_back({"Sec-Fetch-Site", "same-origin"});
    liked.headers.push_back({"Origin", "http://127.0.0.1:8642"});
    // `tab` and `heading` are compared together with their tags, so they have to be the whole
    // title and heading; `texts` are pieces that may stand anywhere in the page.
    struct Case {
        const char* what;
        Request req;
        std::string tab, heading;
        std::vector<std::string> texts;
    } const cases[] = {
        {"the game's store page, which the rating prompt opens too",
         get("/store/apps/details?id=com.binglebop.game"),
         "Bingle Bop",
         "Bingle Bop",
         {"<p>A fun physics game with rich graphics, realistic sound effects and 50 challenging "
          "levels.</p>",
          "Rate it: ", "&#9733;&#9733;&#9733;&#9733;&#9733;"}},
        {"the maker's apps",
         get("/store/apps/developer?id=BingleBop"),
         "More apps &middot; Bingle Bop",
         "More apps",
         {"<p>Check out some of our other FREE cool apps from Ostrel Apps!</p>",
          "<a href=\"/store/apps/details?id=com.binglebop.game\">Bingle Bop</a>"}},
        {"the maker's Facebook page",
         get("/facebook/binglebop"),
         "Bingle Bop on Facebook",
         "Bingle Bop on Facebook",
         {"<form method=\"post\" action=\"/graph/binglebop/likes\"><button>Like</button></form>"}},
        {"its like, sent from that page's form",
         liked,
         "Liked &middot; Bingle Bop",
         "Liked",
         {"<p>Thank you for liking Bingle Bop.</p>"}},
        {"the server's own page",
         get("/"),
         "game-server &middot; Bingle Bop",
         "game-server",
         {"<p>Bingle Bop's own server: probe, date, analytics, posts and likes.</p>",
          "close this page to go back to it."}},
    };
    // Two forms of reference: the first group catches src and href attributes, the second
    // url("...") in a style. In each match just one of them is set.
    const std::regex reference(R"re((?:src|href)="([^"]*)"|url\("([^"]*)"\))re");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = s->answer(c.req);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.header("Content-Type"), "text/html; charset=utf-8");
        const std::string& html = a.body;
        // Counted apart from the search below, which would also pass on a page with a second
        // title.
        EXPECT_EQ(count(html, "<title>"), 1u);
        EXPECT_NE(html.find("<title>" + c.tab + "</title>"), std::string::npos) << html;
        EXPECT_NE(html.find("<h1>" + c.heading + "</h1>"), std::string::npos);
        // One viewport, from the one template every page has.
        EXPECT_EQ(count(html, "name=\"viewport\""), 1u);
        EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, "
                            "initial-scale=1\">"),
                  std::string::npos);
        // The way back: a link to the game that closes the page the game opened.
        EXPECT_NE(html.find("<a id=\"back\" class=\"back\" href=\"/\">"), std::string::npos);
        EXPECT_NE(html.find("Back to the game</a>"), std::string::npos);
        EXPECT_NE(html.find("getElementById(\"back\")"), std::string::npos);
        EXPECT_NE(html.find("window.close()"), std::string::npos);
        for (const auto& t : c.texts) EXPECT_NE(html.find(t), std::string::npos) << t;

        // Everything the page draws with comes from this server and is there.
        std::size_t seen = 0;
        for (std::sregex_iterator m(html.begin(), html.end(), reference), end; m != end; ++m) {
            // Takes the group that took part in the match; the other one is empty.
            const std::string url = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            ++seen;
            // One leading slash means a path on this server. Two would name another host, which
            // the page must not depend on. An ASSERT, since the address is asked for next.
            ASSERT_TRUE(url.size() > 0 && url[0] == '/' && url.rfind("//", 0) != 0) << url;
            const Answer file = s->answer(get(url));
            EXPECT_EQ(file.status, 200) << url;
            EXPECT_FALSE(file.body.empty()) << url;
        }
        // Without a lower bound the loop above would pass on a page in which the pattern finds
        // nothing.
        EXPECT_GE(seen, 5u);  // the font, the sky, the title, the back button, the way back
    }
}

// Each address is compared with its asset byte for byte, so a wrong picture of the right type
// would not pass.
TEST_F(Pages, TheirFontAndPicturesAreTheGamesOwn) {
    auto s = server(BINGLE_ASSET_DIR);
    const fs::path assets = BINGLE_ASSET_DIR;
    struct File {
        const char* url;
        fs::path asset;
        const char* type;
    } const files[] = {
        {"/pages/font.ttf", assets / "fonts" / "LiberationSans-Bold.ttf", "font/ttf"},
        {"/pages/title.png", assets / "tarvo_menu" / "tent-and-title@2x.png", "image/png"},
        {"/pages/back.png", assets / "help" / "backButton@2x.png", "image/png"},
        {"/pages/sky.png", assets / "tarvo_menu" / "menuBg@2x.png", "image/png"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.url);
        const Answer a = s->answer(get(f.url));
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(a.header("Content-Type"), f.type);
        EXPECT_EQ(a.body, gameserver::fileBytes(f.asset));
    }
    // Neither the bare folder nor a path that climbs out of it is answered, although a probe.png
    // does exist in the asset folder.
    EXPECT_EQ(s->answer(get("/pages/")).status, 404);
    EXPECT_EQ(s->answer(get("/pages/../probe.png")).status, 404);
}

// Assets without the pages' files (an older install): the pages still
// answer, plainer, and what is missing is missing, not broken.
TEST_F(Pages, WithoutTheirFilesThePagesStillAnswer) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // The probe picture is all this folder gets: the fonts, tarvo_menu and help folders that the
    // pages draw from are absent.
    fs::copy_file(fs::path(BINGLE_ASSET_DIR) / "probe.png", assets / "probe.png");
    auto s = server(assets);
    const Answer page = s->answer(get("/store/apps/details"));
    EXPECT_EQ(page.status, 200);
    // The way back is part of the page's own text, so it has to be there without the picture for
    // it.
    EXPECT_NE(page.body.find("Back to the game"), std::string::npos);
    // The plain 404 shows that the font is not quietly taken from the full asset folder instead.
    EXPECT_EQ(s->answer(get("/pages/font.ttf")).status, 404);
}

}  // namespace
