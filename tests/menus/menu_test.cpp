/*
 * Runs the main menu in a launched game and checks its play sprite, the settings strip, the music
 * and sound switches, the store button and the help figure, then a few services it uses: number
 * texts, sound playing and analytics. The tests touch the controls as a player would, let the
 * clock run past fades and slides, and look at the scene, the audio, the saved document and the
 * opened links. Controls on the strip need it rolled out first.
 */
#include "menus/menu.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/game_harness.hpp"
#include "game/analytics.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"
#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct MenuTest : ::testing::Test {
    GameHarness h;
    void SetUp() override {
        h.launch();
        h.advance(400);  // past the fade
    }
    std::shared_ptr<engine::Sprite> playSprite() {
        return std::static_pointer_cast<engine::Sprite>(
            h.findByFile("tarvo_menu/play-sprite.png").at(0));
    }
    std::shared_ptr<engine::Group> strip() {
        return std::static_pointer_cast<engine::Group>(h.findByName("settingsStrip").at(0));
    }
    // Counts the logged plays of a sound by its path. The default -2 stands for any channel;
    // otherwise the channel that the play returned must match.
    int playsOf(engine::Sound s, int channel = -2) {
        int n = 0;
        for (auto& c : h.audio().plays())
            if (c.path == h.audio().pathOf(s) && (channel == -2 || c.result == channel)) ++n;
        return n;
    }
};

// The start decodes the menu's listed pictures while the window opens: the
// list holds every picture the menu shows, and nothing it never shows.
TEST_F(MenuTest, ItsPictureListIsWhatItShows) {
    std::set<std::string> shown;
    // A std::function, because it calls itself for the children of each group. The kind is tested
    // before each cast, and a sprite is counted by the file of its sheet.
    std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
        if (o.kind() == engine::Kind::Image)
            shown.insert(static_cast<const engine::Image&>(o).file);
        if (o.kind() == engine::Kind::Sprite)
            shown.insert(static_cast<const engine::Sprite&>(o).sheet().file);
        if (o.kind() == engine::Kind::Group)
            for (auto& c : static_cast<const engine::Group&>(o).children()) walk(*c);
    };
    walk(*h.rt().sceneLayer());
    const std::vector<std::string> listed = Menu::pictures();
    // As sets, the two must agree both ways: a picture shown but not listed fails, and so does one
    // listed but not shown. Repeats and order do not matter.
    EXPECT_EQ(shown, std::set<std::string>(listed.begin(), listed.end()));
}

TEST_F(MenuTest, PlaySpriteFollowsItsHysteresis) {
    // The sprite has two areas: touching the inner one shrinks it, while a release anywhere in the
    // wider one fires, if the touch began on the sprite. At x 160 a point is in the wider area
    // alone; 150 and 300 are outside both, and so is the edge line at 286.
    struct Path {
        const char* name;
        std::vector<Vec2> points;   // began, moves..., ended
        std::vector<float> scales;  // after each point but the last
        bool fires;
    } paths[] = {
        {"tap in the middle", {{220, 145}, {220, 145}}, {0.9f}, true},
        {"begins outside", {{150, 145}, {220, 145}, {220, 145}}, {1.0f, 1.0f}, false},
        {"leaves, released outside", {{220, 145}, {300, 145}, {300, 145}}, {0.9f, 1.0f}, false},
        // Outside the inner area the look stays normal, but a release inside fires.
        {"leaves and comes back to the edge",
         {{220, 145}, {300, 145}, {160, 145}, {160, 145}},
         {0.9f, 1.0f, 1.0f},
         true},
        {"comes back into the inner area",
         {{220, 145}, {300, 145}, {200, 140}, {200, 140}},
         {0.9f, 1.0f, 0.9f},
         true},
        {"released on the edge line", {{220, 145}, {286, 145}}, {0.9f}, false},
    };
    for (auto& p : paths) {
        // Looked up for each path, since a path that fires leaves the menu and coming back builds
        // a new sprite.
        auto sprite = playSprite();
        auto& pts = p.points;
        // Stops before the last point, which is the release and has no scale to compare; this is
        // why scales is one shorter than points.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            h.touch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, pts[i].x, pts[i].y);
            EXPECT_FLOAT_EQ(sprite->xScale, p.scales[i]) << p.name << " point " << i;
        }
        h.touch(TouchPhase::Ended, pts.back().x, pts.back().y);
        h.frame();
        EXPECT_EQ(h.rt().scenes().currentName() == "levelSelection", p.fires) << p.name;
        // Brings the menu back after a path that fired, so that the next one starts from the same
        // scene.
        if (h.rt().scenes().currentName() != "menu") {
            h.rt().scenes().gotoScene("menu", engine::Effect::None);
            h.frame();
        }
    }
}

TEST_F(MenuTest, SettingsStripRollsOutAndInBehindItsMask) {
    auto s = strip();
    EXPECT_FLOAT_EQ(s->maskX, Menu::kStripIn);
    h.tap(engine::Harness::centreOf(*h.findButton("settings")));
    // In mid-roll, so the mask must lie strictly between its two ends; 260 ms more make 510,
    // enough for it to arrive.
    h.advance(250);
    EXPECT_GT(s->maskX, Menu::kStripIn);
    EXPECT_LT(s->maskX, Menu::kStripOut);
    h.advance(260);
    EXPECT_FLOAT_EQ(s->maskX, Menu::kStripOut);
    // Its controls are on screen now: the music switch takes taps.
    EXPECT_TRUE(h.findButton("musicOn")->isVisible);
    // A touch outside the strip's area rolls it in again.
    h.tap(300, 250);
    h.advance(500);
    EXPECT_FLOAT_EQ(s->maskX, Menu::kStripIn);
    // So does the strip's own close button.
    h.tap(engine::Harness::centreOf(*h.findButton("settings")));
    h.advance(500);
    h.tap(engine::Harness::centreOf(*h.findButton("stripClose")));
    h.advance(500);
    EXPECT_FLOAT_EQ(s->maskX, Menu::kStripIn);
}

TEST_F(MenuTest, MusicSwitchStopsAndRestartsTheMenuMusic) {
    EXPECT_TRUE(h.audio().isPlaying(1));
    EXPECT_TRUE(h.g().menuMusicPlaying);
    h.tap(engine::Harness::centreOf(*h.findButton("settings")));
    // The switches sit on the strip, so it has to be out before they can be tapped.
    h.advance(500);
    // A reward arrives meanwhile (say, from an overlay): the switch keeps it.
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 10000; });
    h.tap(engine::Harness::centreOf(*h.findButton("musicOn")));
    EXPECT_FALSE(h.audio().isPlaying(1));
    EXPECT_FALSE(h.audio().isPlaying(2));
    EXPECT_FALSE(h.g().menuMusicPlaying);
    // The switch has more than two states: off is saved as 1, and music switched on again as 2, so
    // a plain true or false would not hold it.
    EXPECT_EQ(h.g().music, Music::Off);
    EXPECT_EQ(gameDataInt(h.game().files, "musicMute"), 1);
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 10000);
    EXPECT_TRUE(h.findButton("musicOff")->isVisible);
    EXPECT_FALSE(h.findButton("musicOn")->isVisible);

    h.tap(engine::Harness::centreOf(*h.findButton("musicOff")));
    EXPECT_TRUE(h.audio().isPlaying(1));
    EXPECT_FLOAT_EQ(h.audio().volume(1), 0.5f);
    EXPECT_EQ(h.audio().playingOn(1), h.game().sounds.backgroundSound);
    EXPECT_EQ(h.g().music, Music::SwitchedOn);
    EXPECT_TRUE(h.g().menuMusicPlaying);
    EXPECT_EQ(gameDataInt(h.game().files, "musicMute"), 2);
}

TEST_F(MenuTest, SoundSwitchTapsOnlyWhenTurningOff) {
    h.tap(engine::Harness::centreOf(*h.findButton("settings")));
    h.advance(500);
    // Counted after the strip was opened, so that sounds played by that tap stay out of the
    // comparison.
    int taps = playsOf(h.game().sounds.tapSound);
    h.tap(engine::Harness::centreOf(*h.findButton("soundOn")));
    // Turning the sound off still plays the tap, so the switch must take effect after it. Turning
    // it on again plays none, and the count stays the same.
    EXPECT_EQ(playsOf(h.game().sounds.tapSound), taps + 1);
    EXPECT_TRUE(h.g().soundOff);
    EXPECT_EQ(gameDataInt(h.game().files, "soundMute"), 1);
    h.tap(engine::Harness::centreOf(*h.findButton("soundOff")));
    EXPECT_EQ(playsOf(h.game().sounds.tapSound), taps + 1);
    EXPECT_FALSE(h.g().soundOff);
    // The music does not obey the sound switch.
    EXPECT_TRUE(h.audio().isPlaying(1));
}

TEST_F(MenuTest, MoreAppsOfflineWarnsAndOnlineOpensTheStore) {
    h.tap(engine::Harness::centreOf(*h.findButton("more")));
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
    EXPECT_EQ(h.rt().alerts().current()->text, "There is a problem connecting to the internet.");
    h.answerAlert("OK");
    EXPECT_TRUE(h.urls().opened().empty());
    // The button goes by this flag, so the test can go online without a network.
    h.g().online = true;
    h.tap(engine::Harness::centreOf(*h.findButton("more")));
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.urls().opened(), (std::vector<std::string>{h.game().settings.moreAppsUrl}));
}

TEST_F(MenuTest, ControlsIgnoreTapsWhileTheFreeCoinsOverlayIsUp) {
    // The flag alone stands for the overlay, with nothing drawn on top, so the controls themselves
    // have to refuse the taps. Being offline, the "more" button would otherwise raise the
    // connection alert.
    h.g().freeCoinsOpen = true;
    h.tap(engine::Harness::centreOf(*h.findButton("more")));
    h.tap(engine::Harness::centreOf(*h.findButton("settings")));
    h.advance(500);
    h.tap(220, 145);
    h.frame();
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_FLOAT_EQ(strip()->maskX, Menu::kStripIn);
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
}

TEST_F(MenuTest, HelpFigureReplaysAndOpensTheHelpPages) {
    auto fig = std::static_pointer_cast<engine::Sprite>(
        h.findByFile("tarvo_menu/help-animation-sprites.png").at(0));
    // 1600 ms after the launch, with the 400 of SetUp, the first run is over. The next 1400 make
    // 3000, past the replay at 2500.
    h.advance(1200);
    EXPECT_FALSE(fig->isPlaying());
    h.advance(1400);  // the 2500 ms replay
    EXPECT_TRUE(fig->isPlaying());
    h.tap(engine::Harness::centreOf(*fig));
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "help");
}

TEST(MenuMusic, ASavedOffSwitchStartsTheMenuSilent) {
    GameHarness h;
    // The first launch is there to have saved data to change; the relaunch then starts the game
    // with the switch already off.
    h.launch();
    updateGameData(h.game().files, [](json& d) { d["musicMute"] = 1; });
    h.relaunch();
    EXPECT_FALSE(h.audio().isPlaying(1));
    EXPECT_TRUE(h.findButton("musicOff")->isVisible);
}

TEST(GetNoImage, DigitsComeUnitsFirst) {
    EXPECT_EQ(getNoImage(50), (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(getNoImage(7), (std::vector<std::string>{"7"}));
    // Zero has no digits here and gives an empty list, unlike formatNumber, which writes "0".
    EXPECT_TRUE(getNoImage(0).empty());
    EXPECT_EQ(formatNumber(75000), "75,000");
    EXPECT_EQ(formatNumber(0), "0");
    EXPECT_EQ(formatNumber(1234567), "1,234,567");
}

TEST(PlaySound, ObeysTheSoundSwitch) {
    GameHarness h;
    h.launch();
    h.g().soundOff = true;
    // Zero is the answer when nothing was played, so it can't be taken for a channel.
    EXPECT_EQ(playSound(h.game(), h.game().sounds.coinCollectingSound), 0);
    h.g().soundOff = false;
    int ch = playSound(h.game(), h.game().sounds.coinCollectingSound);
    EXPECT_GT(ch, 4);  // never a reserved channel
    // The last argument asks for a channel, and the call returns that same one.
    EXPECT_EQ(playSound(h.game(), h.game().sounds.starRating, 0, 7), 7);
}

TEST(Analytics, EventsArePostedOnlineAndDroppedOffline) {
    GameHarness h(GameHarness::Options{.online = true});
    h.launch();
    EXPECT_EQ(eventsPosted(h), std::vector<std::string>{"GAME_LAUNCH"});
    for (const auto& r : h.http().requests()) {
        // Other requests may be in the log as well; only those sent to the analytics address are
        // checked.
        if (r.url != h.game().settings.analyticsUrl) continue;
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(json::parse(r.body)["key"], h.game().settings.analyticsKey);
    }
    h.g().online = false;
    logEvent(h.game(), "HELP_SCREEN");
    // An empty queue shows that the event was dropped and not kept for later, when the game is
    // online again.
    EXPECT_TRUE(h.game().analytics->queued().empty());
    EXPECT_EQ(eventsPosted(h), std::vector<std::string>{"GAME_LAUNCH"});
}

}  // namespace
