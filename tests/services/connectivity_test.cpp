/*
 * Checks how the game decides that it is online, and what its network controls do while that
 * decision is pending. The first test runs real HTTP against a loopback server and compares the
 * result for a table of answers. The second uses the harness's scripted HTTP, where an answer can
 * be held back, so that a tap falls inside a running check. Both compare the shared online flag
 * once the check has settled; the second also looks at opened addresses, log-ins asked for and
 * stored coins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/game_harness.hpp"
#include "engine/device.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/scripted_social.hpp"
#include "services/share_buttons.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;

namespace {

// Reads at most 1 MiB of the probe resource and returns its text without looking at the read's
// result; a caller that needs to know whether the read worked has to test it itself, as the first
// test does.
std::string probeFile(GameHarness& h) {
    engine::TextResult t = engine::readFile(h.game().files.resourcePath(kProbeFile), 1 << 20);
    return t.text;
}

// The game is online only when the probe address answers with the probe file.
TEST(CheckInternet, OnlineOnlyWhenTheAnswerIsTheProbeFile) {
    LoopbackServer server;
    // Real HTTP is switched on here because the redirect cases depend on the client following, or
    // declining to follow, an actual answer from the server.
    GameHarness h(GameHarness::Options{.realHttp = true});
    h.launch();
    std::string probe;
    {
        engine::TextResult t = engine::readFile(h.game().files.resourcePath(kProbeFile), 1 << 20);
        ASSERT_TRUE(t.ok() && t.text.size() > 8);
        probe = t.text;
    }
    std::string otherPng = probe;
    // XOR with a nonzero value is certain to change the byte, so this body differs from the probe
    // in one place while its length stays equal. A check that compared sizes alone would take it
    // for the probe.
    otherPng[otherPng.size() / 2] ^= 0x5a;  // same signature and size, other bytes

    struct Case {
        const char* what;
        std::string path, body;
        bool online;
    } const cases[] = {
        {.what = "the probe file", .path = "/probe.png", .body = probe, .online = true},
        {.what = "moved on the same host",
         .path = "/same/probe.png",
         .body = probe,
         .online = true},
        {.what = "a captive portal's page",
         .path = "/probe.png",
         .body = "<html><body>Sign in to the Wi-Fi</body></html>",
         .online = false},
        {.what = "random bytes",
         .path = "/probe.png",
         .body = std::string("\x17\xff\x00\x9c garbage", 13),
         .online = false},
        {.what = "another picture of the same size",
         .path = "/probe.png",
         .body = otherPng,
         .online = false},
        {.what = "the probe cut short",
         .path = "/probe.png",
         .body = probe.substr(0, probe.size() - 1),
         .online = false},
        {.what = "the probe and more", .path = "/probe.png", .body = probe + "x", .online = false},
        {.what = "an empty answer", .path = "/probe.png", .body = "", .online = false},
        {.what = "sent to another host",
         .path = "/other/probe.png",
         .body = probe,
         .online = false},
        {.what = "not there", .path = "/missing.png", .body = probe, .online = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setProbe(c.body);
        h.game().settings.probeUrl = server.url(c.path);
        // The flag starts as the opposite of the expected result, so a check that ends without
        // setting it fails in either direction. Without this, a case could pass on the value left
        // by the case before.
        h.g().online = !c.online;
        checkInternet(h.game());
        h.settleCheck();
        EXPECT_EQ(h.g().online, c.online);
    }
}

// Controls that need the network, tapped while a check is under way: the
// busy indicator stands until the answer, and then the control acts on it,
// online as online and offline with the connection alert.
TEST(CheckInternet, ControlsTappedDuringTheCheckWaitForItsAnswer) {
    // One row describes a control and what a tap on it must lead to when online. The offline
    // expectation is the same for the whole table, so it is written in the test body instead.
    struct Control {
        const char* what;
        const char* screen;  // menu button that opens the control's screen, "" none
        const char* id;
        // Online: what opens, the Facebook log-ins asked for, the coins paid.
        std::function<std::vector<std::string>(const Settings&)> opened;
        // ScriptedSocial leaves the log-in unanswered here, so a Facebook row expects one request
        // and no coins, even for the rewarded post.
        std::size_t logins;
        int coins;
    };
    // Builds the expected mail address from the same settings the game uses, so a changed message
    // or short link does not break the two mail rows. The subject and the surrounding markup are
    // fixed here and must match exactly.
    auto mail = [](const Settings& s) {
        auto info = gameInfo(s);
        return engine::mailtoUrl(
            "Bingle Bop - Thought You Would Like It!",
            "<html><body>" + info.message + " - " + info.shortLink + "</body></html>");
    };
    auto none = [](const Settings&) { return std::vector<std::string>{}; };
    const Control controls[] = {
        {.what = "more apps",
         .screen = "",
         .id = "more",
         .opened = [](const Settings& s) { return std::vector<std::string>{s.moreAppsUrl}; },
         .logins = 0,
         .coins = 0},
        {.what = "share: Facebook",
         .screen = "share",
         .id = "fbShare",
         .opened = none,
         .logins = 1,
         .coins = 0},
        {.what = "share: tweet",
         .screen = "share",
         .id = "twShare",
         .opened =
             [](const Settings& s) {
                 // The share screen's tweet uses the home address and pays nothing, while the free
                 // coins tweet further down uses the composer address and pays 10000.
                 return std::vector<std::string>{twitterHomeUrl(gameInfo(s).tweet)};
             },
         .logins = 0,
         .coins = 0},
        {.what = "share: mail",
         .screen = "share",
         .id = "mailShare",
         .opened = [mail](const Settings& s) { return std::vector<std::string>{mail(s)}; },
         .logins = 0,
         .coins = 0},
        {.what = "free coins: like",
         .screen = "freeCoins",
         .id = "fbLikeCount",
         .opened = [](const Settings& s) { return std::vector<std::string>{s.facebookPageUrl}; },
         .logins = 0,
         .coins = 5000},
        {.what = "free coins: mail",
         .screen = "freeCoins",
         .id = "mailCount",
         .opened = [mail](const Settings& s) { return std::vector<std::string>{mail(s)}; },
         .logins = 0,
         .coins = 5000},
        {.what = "free coins: Facebook post",
         .screen = "freeCoins",
         .id = "fbReward",
         .opened = none,
         .logins = 1,
         .coins = 0},
        {.what = "free coins: tweet",
         .screen = "freeCoins",
         .id = "twReward",
         .opened =
             [](const Settings& s) {
                 return std::vector<std::string>{tweetComposerUrl(gameInfo(s).tweet)};
             },
         .logins = 0,
         .coins = 10000},
    };
    for (const Control& c : controls) {
        for (const bool online : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (online ? ", online" : ", offline"));
            // A new harness for each pass keeps rewards unpaid and the list of opened addresses
            // empty; a reward paid in the online pass would otherwise change the next one.
            GameHarness h;
            h.launch();
            h.advance(400);  // past the fade
            auto social = std::make_shared<ScriptedSocial>();
            h.game().social = social;
            // An empty screen name means the control sits on the menu itself, so no screen has to
            // be opened first.
            if (*c.screen) h.tap(engine::Harness::centreOf(*h.findButton(c.screen)));
            auto control = h.findButton(c.id);
            ASSERT_TRUE(control);
            // Taken before the tap, so that the last check compares a difference and does not
            // depend on the starting balance.
            const int coins = gameDataInt(h.game().files, "totalCoin");

            // The player's last answer was offline; a new check is slow to answer.
            const std::string probeUrl = h.game().settings.probeUrl;
            h.http().answer(probeUrl,
                            {.body = online ? probeFile(h) : "<html>Sign in to the Wi-Fi</html>"});
            // The hold has to be in place before the check starts, or the answer could arrive
            // before the tap and the waiting state would not be tested.
            h.http().hold(probeUrl);
            checkInternet(h.game());
            h.tap(engine::Harness::centreOf(*control));
            // Five seconds pass with the answer still held, which shows that the control neither
            // gives up nor acts early on the old offline flag.
            h.advance(5000);
            EXPECT_TRUE(h.rt().busy().isShown());
            EXPECT_FALSE(h.rt().alerts().isOpen());
            EXPECT_TRUE(h.urls().opened().empty());
            EXPECT_TRUE(social->logins.empty());

            h.http().release(probeUrl);
            h.settleCheck();
            h.advance(200);  // a composer or page opens 100 ms after the tap
            EXPECT_EQ(h.g().online, online);
            EXPECT_FALSE(h.rt().busy().isShown());
            EXPECT_EQ(h.rt().alerts().isOpen(), !online);
            if (!online) {
                EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
            }
            // Offline the expected list is empty, whatever the row says; the settings passed to
            // none are ignored.
            EXPECT_EQ(h.urls().opened(), online ? c.opened(h.game().settings) : none({}));
            EXPECT_EQ(social->logins.size(), online ? c.logins : 0);
            EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), coins + (online ? c.coins : 0));
        }
    }
}

}  // namespace
