/*
 * Drives the pause board over a running level and checks what it freezes, what its switches change
 * and what quitting leaves behind. A test starts the level with play, opens the board with
 * tap("pause") and then presses its buttons by id. Results are read from the globals, the stored
 * game document, the physics body and the record of audio calls. The music switch acts after a
 * delay, so those tests count the frames their taps use up.
 */
#include <gtest/gtest.h>

#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"
#include "services/sound_rules.hpp"

using namespace bingle;

namespace {

using Pause = HudFixture;

TEST_F(Pause, AFlingPausedMidAirGoesOnWithTheSameSpeed) {
    play(1);
    fling(-30, 30);
    h.advance(100);
    auto body = character()->flightBody();
    ASSERT_TRUE(body);
    ASSERT_TRUE(tap("pause"));
    // Taken after the tap on pause, because the flight may still move until the board is up.
    // Everything below is compared with this moment.
    engine::Vec2 at = body->position(), v = body->linearVelocity();
    h.advance(800);
    EXPECT_EQ(body->position().x, at.x);
    EXPECT_EQ(body->position().y, at.y);
    // Resumed by hand, without a frame between, to read the speed it had.
    auto resume = button("resume");
    ASSERT_TRUE(resume);
    auto c = engine::Harness::centreOf(*resume);
    h.touch(engine::TouchPhase::Began, c.x, c.y);
    h.touch(engine::TouchPhase::Ended, c.x, c.y);
    EXPECT_FALSE(levelStage()->physics().isPaused());
    EXPECT_EQ(body->linearVelocity().x, v.x);
    EXPECT_EQ(body->linearVelocity().y, v.y);
    h.advance(100);
    // A body restarted from rest would not travel sideways, so more than 20 units in 100 ms shows
    // that the old speed is really used.
    EXPECT_GT(body->position().x, at.x + 20);
    EXPECT_FALSE(shown("pause/background-board.png"));
}

TEST_F(Pause, TheShieldKeepsTheStageStill) {
    play(1);
    ASSERT_TRUE(tap("pause"));
    auto shields = h.findAll([](const engine::DisplayObject& o) {
        return o.kind() == engine::Kind::Rect && o.parent() && o.parent()->name == "pauseOverlay";
    });
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_FLOAT_EQ(shields[0]->alpha, 0.8f);
    // The same fling starts a flight in the first test, so the board alone keeps the performer on
    // the ground here.
    fling(-30, 30);
    EXPECT_FALSE(character()->flying());
    EXPECT_TRUE(character()->image()->isVisible);
}

TEST_F(Pause, QuitLeavesForTheMenuAndBanksNothing) {
    // A balance above zero shows both a loss of the old coins and a payment of the new ones.
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 500; });
    play(1);
    auto before = *h.game().db->row(1);
    fling(-30, 30);
    h.advance(600);  // through the coins, short of the ring
    ASSERT_TRUE(character()->flying());
    ASSERT_GT(character()->coinsCollected, 0);
    ASSERT_TRUE(tap("pause"));
    ASSERT_TRUE(tap("quit"));
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    // Leaves time for anything the flight might still have pending, so a late landing or result
    // would show in the checks below.
    h.advance(3000);
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 500);
    auto after = *h.game().db->row(1);
    EXPECT_EQ(after.totalStar, before.totalStar);
    EXPECT_EQ(after.levelScore, before.levelScore);
    EXPECT_EQ(after.levelBestScore, before.levelBestScore);
    EXPECT_EQ(levelReached(h.game().files, 1), 0);
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
}

TEST_F(Pause, TheMusicSwitchComesBackAfterAMoment) {
    play(1);
    playLevelMusic(h.game());
    ASSERT_TRUE(tap("pause"));
    ASSERT_TRUE(button("musicOn"));
    // The id names the present state, so tapping "musicOn" turns the music off and puts "musicOff"
    // in its place.
    ASSERT_TRUE(tap("musicOn"));
    EXPECT_EQ(h.g().music, Music::Off);
    EXPECT_FALSE(h.audio().isPlaying(kLevelMusicChannel));
    EXPECT_FALSE(h.g().menuMusicPlaying);
    EXPECT_EQ(gameDataInt(h.game().files, "musicMute"), 1);
    ASSERT_TRUE(button("musicOff"));

    h.audio().clearCalls();
    ASSERT_TRUE(tap("musicOff"));
    EXPECT_EQ(h.g().music, Music::SwitchedOn);
    EXPECT_EQ(gameDataInt(h.game().files, "musicMute"), 2);
    EXPECT_TRUE(button("musicOn"));
    // The switch itself makes no tap.
    EXPECT_EQ(plays(sounds().tapSound), 0);
    ASSERT_TRUE(tap("resume"));  // the music still comes back after Resume
    // The music returns 1150 ms after the switch. The two taps have used a frame each, so this
    // stops at 1149 ms and the next millisecond starts the music.
    h.advance(1150 - 2 * engine::Harness::kFrameMs - 1);
    EXPECT_FALSE(h.audio().isPlaying(kLevelMusicChannel));
    h.advance(1);
    EXPECT_EQ(h.audio().playingOn(kLevelMusicChannel), sounds().backgroundSound2);
}

TEST_F(Pause, MusicSwitchedOnAndOffQuicklyStaysSilent) {
    play(1);
    h.g().music = Music::Off;
    ASSERT_TRUE(tap("pause"));
    ASSERT_TRUE(tap("musicOff"));
    // Still within the 1150 ms delay, so the start is pending when the music is switched off
    // again. It must then be dropped.
    h.advance(500);
    ASSERT_TRUE(tap("musicOn"));
    h.advance(2000);
    EXPECT_FALSE(h.audio().isPlaying(kLevelMusicChannel));
    EXPECT_EQ(plays(sounds().backgroundSound2), 0);
}

TEST_F(Pause, TheSoundSwitchIsHeardOnlyWhenTurningOff) {
    play(1);
    ASSERT_TRUE(tap("pause"));
    h.audio().clearCalls();
    ASSERT_TRUE(tap("soundOn"));
    EXPECT_TRUE(h.g().soundOff);
    EXPECT_EQ(plays(sounds().tapSound), 1);
    EXPECT_EQ(gameDataInt(h.game().files, "soundMute"), 1);
    ASSERT_TRUE(tap("soundOff"));
    EXPECT_FALSE(h.g().soundOff);
    // Still the one tap from turning off: turning the sound back on adds none.
    EXPECT_EQ(plays(sounds().tapSound), 1);
    EXPECT_EQ(gameDataInt(h.game().files, "soundMute"), 0);
}

TEST_F(Pause, TheSwitchesStoreOnlyTheirOwnKeys) {
    play(1);
    ASSERT_TRUE(tap("pause"));
    // Something else writes the document while the board is up.
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 999; });
    // A switch that saved a whole document read when the board opened would put the old coin total
    // back over the 999.
    ASSERT_TRUE(tap("musicOn"));
    ASSERT_TRUE(tap("soundOn"));
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 999);
    EXPECT_EQ(gameDataInt(h.game().files, "musicMute"), 1);
    EXPECT_EQ(gameDataInt(h.game().files, "soundMute"), 1);
}

TEST_F(Pause, TheSwitchesShowTheCurrentState) {
    struct Case {
        Music musicSwitch;
        bool soundOff;
        const char *music, *sound;
    } cases[] = {{Music::NeverSwitched, false, "musicOn", "soundOn"},
                 {Music::SwitchedOn, true, "musicOn", "soundOff"},
                 {Music::Off, false, "musicOff", "soundOn"}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.music) + " " + c.sound);
        // Set before the board opens, since it picks its buttons from these globals.
        h.g().music = c.musicSwitch;
        h.g().soundOff = c.soundOff;
        play(1);
        ASSERT_TRUE(tap("pause"));
        EXPECT_TRUE(button(c.music));
        EXPECT_TRUE(button(c.sound));
        EXPECT_FALSE(button(std::string(c.music) == "musicOn" ? "musicOff" : "musicOn"));
        EXPECT_FALSE(button(std::string(c.sound) == "soundOn" ? "soundOff" : "soundOn"));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

}  // namespace
