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

std::string probeFile(GameHarness& h) {
    engine::TextResult t = engine::readFile(h.game().files.resourcePath(kProbeFile), 1 << 20);
    return t.text;
}

// The game is online only when the probe address answers with the probe file.
TEST(CheckInternet, OnlineOnlyWhenTheAnswerIsTheProbeFile) {
    LoopbackServer server;
    GameHarness h;
    h.launch();
    std::string probe;
    {
        engine::TextResult t = engine::readFile(h.game().files.resourcePath(kProbeFile), 1 << 20);
        ASSERT_TRUE(t.ok() && t.text.size() > 8);
        probe = t.text;
    }
    std::string otherPng = probe;
    otherPng[otherPng.size() / 2] ^= 0x5a;  // same signature and size, other bytes

    struct Case {
        const char* what;
        std::string path, body;
        int internet;
    } const cases[] = {
        {"the probe file", "/probe.png", probe, 1},
        {"moved on the same host", "/same/probe.png", probe, 1},
        {"a captive portal's page", "/probe.png", "<html><body>Sign in to the Wi-Fi</body></html>",
         0},
        {"random bytes", "/probe.png", std::string("\x17\xff\x00\x9c garbage", 13), 0},
        {"another picture of the same size", "/probe.png", otherPng, 0},
        {"the probe cut short", "/probe.png", probe.substr(0, probe.size() - 1), 0},
        {"the probe and more", "/probe.png", probe + "x", 0},
        {"an empty answer", "/probe.png", "", 0},
        {"sent to another host", "/other/probe.png", probe, 0},
        {"not there", "/missing.png", probe, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setProbe(c.body);
        h.game().settings.probeUrl = server.url(c.path);
        h.g().internet = 1 - c.internet;
        checkInternet(h.game());
        h.settleCheck();
        EXPECT_EQ(h.g().internet, c.internet);
    }
}

// Controls that need the network, tapped while a check is under way: the
// busy indicator stands until the answer, and then the control acts on it,
// online as online and offline with the connection alert.
TEST(CheckInternet, ControlsTappedDuringTheCheckWaitForItsAnswer) {
    struct Control {
        const char* what;
        const char* screen;  // menu button that opens the control's screen, "" none
        const char* id;
        // Online: what opens, the Facebook log-ins asked for, the coins paid.
        std::function<std::vector<std::string>(const Settings&)> opened;
        std::size_t logins;
        int coins;
    };
    auto mail = [](const Settings& s) {
        auto info = getGameInfo(s);
        return engine::mailtoUrl("Bingle Bop - Thought You Would Like It!",
                                 "<html><body>" + info[4] + " - " + info[3] + "</body></html>");
    };
    auto none = [](const Settings&) { return std::vector<std::string>{}; };
    const Control controls[] = {
        {"more apps", "", "more",
         [](const Settings& s) { return std::vector<std::string>{s.moreAppsUrl}; }, 0, 0},
        {"share: Facebook", "share", "fbShare", none, 1, 0},
        {"share: tweet", "share", "twShare",
         [](const Settings& s) {
             return std::vector<std::string>{twitterHomeUrl(getGameInfo(s)[8])};
         },
         0, 0},
        {"share: mail", "share", "mailShare",
         [mail](const Settings& s) { return std::vector<std::string>{mail(s)}; }, 0, 0},
        {"free coins: like", "freeCoins", "fbLikeCount",
         [](const Settings& s) { return std::vector<std::string>{s.facebookPageUrl}; }, 0, 5000},
        {"free coins: mail", "freeCoins", "mailCount",
         [mail](const Settings& s) { return std::vector<std::string>{mail(s)}; }, 0, 5000},
        {"free coins: Facebook post", "freeCoins", "fbReward", none, 1, 0},
        {"free coins: tweet", "freeCoins", "twReward",
         [](const Settings& s) {
             return std::vector<std::string>{tweetComposerUrl(getGameInfo(s)[8])};
         },
         0, 10000},
    };
    LoopbackServer server;
    for (const Control& c : controls) {
        for (const bool online : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (online ? ", online" : ", offline"));
            GameHarness h;
            h.launch();
            h.advance(400);  // past the fade
            auto social = std::make_shared<ScriptedSocial>();
            h.game().social = social;
            if (*c.screen) h.tap(engine::Harness::centreOf(*h.findButton(c.screen)));
            auto control = h.findButton(c.id);
            ASSERT_TRUE(control);
            const int coins = gameDataInt(h.game().files, "totalCoin");

            // The player's last answer was offline; a new check is slow to answer.
            server.setProbe(online ? probeFile(h) : "<html>Sign in to the Wi-Fi</html>");
            server.holdProbe(true);
            h.game().settings.probeUrl = server.url("/probe.png");
            h.game().settings.probeTimeoutMs = 20000;  // the release ends this check
            checkInternet(h.game());
            h.tap(engine::Harness::centreOf(*control));
            h.advance(5000);
            EXPECT_TRUE(h.rt().busy().isShown());
            EXPECT_FALSE(h.rt().alerts().isOpen());
            EXPECT_TRUE(h.urls().opened().empty());
            EXPECT_TRUE(social->logins.empty());

            server.holdProbe(false);
            h.settleCheck();
            h.advance(200);  // a composer or page opens 100 ms after the tap
            EXPECT_EQ(h.g().internet, online ? 1 : 0);
            EXPECT_FALSE(h.rt().busy().isShown());
            EXPECT_EQ(h.rt().alerts().isOpen(), !online);
            if (!online) {
                EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
            }
            EXPECT_EQ(h.urls().opened(), online ? c.opened(h.game().settings) : none({}));
            EXPECT_EQ(social->logins.size(), online ? c.logins : 0);
            EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), coins + (online ? c.coins : 0));
        }
    }
}

}  // namespace
