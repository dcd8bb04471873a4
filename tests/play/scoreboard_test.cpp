#include "play/scoreboard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"
#include "services/number_text.hpp"
#include "support/writer_gate.hpp"

using namespace bingle;

namespace {

using Hud = HudFixture;

const char* kComplete = "level_complete_gameover/level_complete.png";
const char* kGameOver = "level_complete_gameover/game_over.png";
const char* kGameComplete = "level_complete_gameover/gameComplete.png";
const char* kPauseBoard = "pause/background-board.png";

void resumeApp(GameHarness& h) {
    h.rt().events().dispatch(engine::SystemEvent{engine::SystemEvent::Type::Resume});
    h.frame();
}

TEST_F(Hud, ShowsTheBestScoreAndTheAttempts) {
    struct Case {
        int level;
        int best;  // stored; 0 is no result yet
        const char* bestText;
        const char* attempts;
    } cases[] = {
        {1, 0, "0", "X 3"},
        {1, 1234567, "1,234,567", "X 3"},
        {3, 10000, "10,000", "X 4"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        if (c.best) h.game().db->storeResult(c.level, 1, 3, c.best);
        play(c.level);
        EXPECT_EQ(hud()->bestScoreText->text(), c.bestText);
        EXPECT_EQ(hud()->attemptsLeftText->text(), c.attempts);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Hud, TheCoinBalanceIsTheStoredOne) {
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 23456; });
    h.g().totalCoin = 7;  // stale
    play(1);
    EXPECT_EQ(h.g().totalCoin, 23456);
    auto shownText = h.g().coinBalText.lock();
    ASSERT_TRUE(shownText);
    EXPECT_EQ(shownText, hud()->coinBalText);
    EXPECT_EQ(shownText->text(), "23,456");
    EXPECT_EQ(shownText->color, engine::rgb(225, 216, 1));
    // The performer's coins count up on it.
    winningFling();
    ASSERT_GT(character()->coinsCollected, 0);
    EXPECT_EQ(shownText->text(), formatNumber(23456 + 25 * character()->coinsCollected));
}

TEST_F(Hud, TheAttemptsFollowTheCharacterAtOnce) {
    play(1);
    missingFling();
    EXPECT_EQ(hud()->attemptsLeftText->text(), "X 2");
    h.rt().events().dispatch(IncreaseLifeEvent{1});
    EXPECT_EQ(hud()->attemptsLeftText->text(), "X 3");
}

TEST_F(Hud, AWonLevelShowsItsResultASecondLater) {
    play(1);
    fling(-30, 30);
    // Frame by frame, so the clock stands where the flight ended.
    for (int i = 0; i < 600 && character()->flying(); ++i) h.frame();
    ASSERT_EQ(h.g().outcome, LevelOutcome::Won);
    // Scored at once, stage frozen at once.
    EXPECT_GT(h.game().db->row(1)->levelBestScore, 0);
    auto* physics = &levelStage()->physics();
    EXPECT_TRUE(physics->isPaused());
    h.advance(ScoreboardGroup::kCompleteStepMs + ScoreboardGroup::kCompleteDelayMs - 1);
    EXPECT_FALSE(shown(kComplete));
    h.advance(1);
    EXPECT_TRUE(shown(kComplete));
    EXPECT_TRUE(h.g().resultsShown);
    EXPECT_TRUE(physics->isPaused());
}

TEST_F(Hud, TheLastLevelShowsTheGameCompleteBoardAtOnce) {
    play(1);
    h.g().levelNo = 50;
    win();
    EXPECT_TRUE(shown(kGameComplete));
    h.advance(3000);
    EXPECT_FALSE(shown(kComplete));
    EXPECT_TRUE(h.g().resultsShown);  // decided: no power is spent
    EXPECT_EQ(h.game().db->row(50)->totalStar, 3);
}

// Whatever reports to the HUD after a level's end, its result stands: one
// board, one sound, the coins paid once, the attempts as they were.
TEST_F(Hud, ALevelEndsOnceWhateverIsReportedAfter) {
    struct Case {
        const char* name;
        bool won;
        UpdatePhase later;
    } cases[] = {
        {"lost, then lost again", false, UpdatePhase::GameOver},
        {"lost, then won", false, UpdatePhase::LevelComplete},
        {"lost, then an attempt", false, UpdatePhase::AttemptUsed},
        {"won, then lost", true, UpdatePhase::GameOver},
        {"won, then won again", true, UpdatePhase::LevelComplete},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 100; });
        play(1);
        h.audio().clearCalls();
        character()->coinsCollected = 4;
        if (c.won)
            win();
        else
            lose();
        LevelResult first = h.game().lastResult;
        std::string attempts = hud()->attemptsLeftText->text();
        UpdateEvent e;
        e.phase = c.later;
        e.target = character();
        e.attemptsLeft = -1;
        hud()->update(e);
        h.advance(1100);
        EXPECT_EQ(count(kGameOver) + count(kComplete), 1);
        EXPECT_EQ(shown(kComplete), c.won);
        EXPECT_EQ(plays(sounds().levelFailSound) + plays(sounds().levelCompSound), 1);
        EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 200);
        EXPECT_EQ(h.game().lastResult.levelScore, first.levelScore);
        EXPECT_EQ(h.game().lastResult.stars, first.stars);
        EXPECT_EQ(hud()->attemptsLeftText->text(), attempts);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Hud, ALostLevelShowsGameOverAtOnce) {
    play(1);
    lose();
    EXPECT_TRUE(shown(kGameOver));
    EXPECT_TRUE(levelStage()->physics().isPaused());
}

// The game's writer held up as a slow flash card would hold it: the frames go
// on, nothing waits for the disk.
struct SlowSaves : HudFixture {
    static bingle::GameHarness::Options options() {
        bingle::GameHarness::Options o;
        o.settleWrites = false;
        return o;
    }
    SlowSaves() : HudFixture(options()) {}

    int coinsOnDisk() {
        engine::Files disk(h.game().files.documentsDir(), {});
        return gameDataInt(disk, "totalCoin");
    }
};

// A kill the moment a board shows must not lose the level's coins: every
// board waits for the saves of its result, and shows in the first frame after
// they are on the disk. The win's board is a second late anyway.
TEST_F(SlowSaves, TheResultsBoardShowsOnlyOnceTheResultIsOnTheDisk) {
    struct Case {
        const char* name;
        int level;
        bool won;
        const char* board;
    } cases[] = {
        {"lost", 1, false, kGameOver},
        {"the last level won", 50, true, kGameComplete},
        {"a level won", 1, true, kComplete},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 100; });
        play(1);
        h.g().levelNo = c.level;
        h.drain();
        character()->coinsCollected = 4;
        WriterGate gate(h.game().files, "slow disk");
        if (c.won)
            win();
        else
            lose();
        EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 200) << "scored at once";
        h.advance(3000);
        EXPECT_FALSE(shown(c.board));
        EXPECT_EQ(coinsOnDisk(), 100);

        gate.release();
        int paidWhenShown = -1;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (paidWhenShown < 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            savedFrame();
            if (shown(c.board)) paidWhenShown = coinsOnDisk();
        }
        EXPECT_EQ(paidWhenShown, 200);
        EXPECT_EQ(count(c.board), 1);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Hud, ReturnsFromTheBackgroundPauseWithOneOverlay) {
    play(1);
    resumeApp(h);
    resumeApp(h);
    EXPECT_EQ(count(kPauseBoard), 1);
    EXPECT_TRUE(levelStage()->physics().isPaused());
    // Closed by the player, it is not in the way of the next one.
    ASSERT_TRUE(tap("resume"));
    EXPECT_EQ(count(kPauseBoard), 0);
    EXPECT_FALSE(levelStage()->physics().isPaused());
    resumeApp(h);
    EXPECT_EQ(count(kPauseBoard), 1);
}

TEST_F(Hud, NoPauseOverlayOnceTheLevelHasEnded) {
    struct Case {
        const char* name;
        bool won;
        double wait;  // after the end, before coming back
    } cases[] = {
        {"before the result shows", true, 500},
        {"over the level-complete board", true, 1100},
        {"over the game-over board", false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(1);
        if (c.won)
            win();
        else
            lose();
        h.advance(c.wait);
        resumeApp(h);
        h.advance(1100);
        EXPECT_EQ(count(kPauseBoard), 0);
        EXPECT_TRUE(shown(c.won ? kComplete : kGameOver));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Hud, ALevelEndingUnderThePauseBoardTakesItAway) {
    // A stuck performer's flight can end while the stage stands still.
    play(1);
    ASSERT_TRUE(tap("pause"));
    lose();
    EXPECT_EQ(count(kPauseBoard), 0);
    EXPECT_TRUE(shown(kGameOver));
    EXPECT_TRUE(levelStage()->physics().isPaused());
}

TEST_F(Hud, ThePauseButtonFreezesTheStage) {
    play(1);
    ASSERT_TRUE(tap("pause"));
    EXPECT_EQ(count(kPauseBoard), 1);
    EXPECT_TRUE(levelStage()->physics().isPaused());
    // The HUD stands above whatever the performer put on the stage.
    auto& kids = levelStage()->view()->children();
    EXPECT_EQ(kids.at(kids.size() - 2).get(), hud());
}

TEST_F(Hud, TheDestroyBroadcastEndsItsListening) {
    play(1);
    std::weak_ptr<engine::DisplayObject> was = levelStage()->hud();
    h.rt().events().dispatch(DestroyEvent{});
    resumeApp(h);
    EXPECT_EQ(count(kPauseBoard), 0);
    EXPECT_TRUE(was.expired() || was.lock()->isRemoved());
}

}  // namespace
