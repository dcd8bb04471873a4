/*
 * Plays levels to a win or a loss and checks the board that follows: level complete, game over or,
 * on level 50, game complete. Many tests start level 1 and then overwrite levelNo, because the
 * boards read that global when the result comes. The level-complete board waits for kResultDelay
 * after the win, while the other two are up as soon as win or lose returns. From there the tests
 * follow the sounds, stars, prompts and buttons by the clock, and looping tests dispatch
 * DestroyEvent before the next round.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/analytics.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"
#include "services/connectivity.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"
#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"
#include "support/ownership.hpp"

using namespace bingle;

namespace {

// The time from a win to its board, built from the scoreboard's own constants so that the tests
// follow when these change.
constexpr double kResultDelay =
    ScoreboardGroup::kCompleteStepMs + ScoreboardGroup::kCompleteDelayMs;
const char* kHat = "level_complete_gameover/hat_sprite.png";

struct Results : HudFixture {
    // Wins level 1 after `misses` failed attempts; the board is up on return.
    void winAfter(int misses) {
        // Level 1 gives three attempts, so at most two misses may come before the win.
        for (int i = 0; i < misses; ++i) attempt(false);
        win();
        h.advance(kResultDelay);
        // A failed ASSERT in a helper returns from the helper only, so the calling test would
        // still run on.
        ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
    }
    std::shared_ptr<engine::Sprite> hat() {
        // Null while no hat is on screen, so callers check it before use.
        auto found = h.findByFile(kHat);
        return found.empty() ? nullptr : std::static_pointer_cast<engine::Sprite>(found[0]);
    }
    std::string figure(const char* name) {
        auto found = h.findByName(name);
        return found.empty() ? "" : static_cast<engine::Text&>(*found.back()).text();
    }
};

TEST_F(Results, TheLevelCompleteBoardOpensWithItsFanfareAndFigures) {
    play(1);
    // Set directly, so the payout does not depend on what a flight picks up. The twelve coins pay
    // 300, which is 25 a coin.
    character()->coinsCollected = 12;
    winAfter(0);
    EXPECT_EQ(plays(sounds().levelCompSound, kLevelCompleteChannel), 1);
    EXPECT_FLOAT_EQ(h.audio().volume(kLevelCompleteChannel), 0.7f);
    EXPECT_TRUE(h.g().resultsShown);
    EXPECT_EQ(figure("bestScore"), "21,350");
    EXPECT_EQ(figure("levelScore"), "21,350");
    EXPECT_EQ(figure("coinsEarned"), "300");
    // The same as the coins earned, because the new game started with no balance.
    EXPECT_EQ(figure("coinPlateBalance"), "300");
    EXPECT_FALSE(shown("level_complete_gameover/game_over.png"));
    // Taps outside its buttons reach nothing beneath: not the HUD's pause.
    h.tap(455, 20);
    EXPECT_FALSE(shown("pause/background-board.png"));
}

TEST_F(Results, TheStarsComeOneByOneWithAChimeEach) {
    // Each miss costs one star out of three.
    struct Case {
        int misses, stars;
    } cases[] = {{.misses = 0, .stars = 3}, {.misses = 1, .stars = 2}, {.misses = 2, .stars = 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.stars);
        play(1);
        winAfter(c.misses);
        h.audio().clearCalls();
        auto sprite = hat();
        ASSERT_TRUE(sprite);
        // Stops one millisecond before the first star. The stars then come at 700, 1400 and 2100
        // ms after the board opens.
        h.advance(699);
        EXPECT_FALSE(sprite->isVisible);
        EXPECT_EQ(plays(sounds().starRating), 0);
        for (int s = 1; s <= c.stars; ++s) {
            h.advance(s == 1 ? 1 : 700);
            EXPECT_TRUE(sprite->isVisible);
            EXPECT_EQ(plays(sounds().starRating, kStarChannel), s);
            // The picture on the sheet is numbered like the star, so one sprite shows them all in
            // turn.
            EXPECT_EQ(sprite->sheetFrame(), s);
        }
        h.advance(3000);
        EXPECT_EQ(plays(sounds().starRating), c.stars);
        EXPECT_EQ(sprite->sheetFrame(), c.stars);  // stays on the last star
        h.rt().events().dispatch(DestroyEvent{});
    }
}

// Every way out: the level is torn down first, then the scene changes, and
// nothing of the finished level runs afterwards.
TEST_F(Results, EveryButtonLeavesTheLevelFirst) {
    struct Case {
        const char* button;
        const char* scene;
        int levelNo;
        bool replaying;
        bool intro;
    } cases[] = {
        {.button = "replay",
         .scene = "level-player",
         .levelNo = 1,
         .replaying = true,
         .intro = false},
        {.button = "next",
         .scene = "level-player",
         .levelNo = 2,
         .replaying = false,
         .intro = true},
        {.button = "home", .scene = "menu", .levelNo = 1, .replaying = false, .intro = false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        play(1);
        winAfter(0);
        // Read for the level the button leads to, before it is pressed. The row is there even for
        // level 2, which has not been played yet.
        int started = h.game().db->row(c.levelNo)->totalRetry;
        // Weak pointers, so the test does not keep the old level alive itself.
        std::weak_ptr<engine::DisplayObject> oldHud = levelStage()->hud();
        std::weak_ptr<engine::Group> oldStage = levelStage()->view();
        // The first star is due at 700 ms, so all three are still pending when the button is
        // pressed.
        h.advance(300);  // before the stars
        h.audio().clearCalls();
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(h.rt().scenes().currentName(), c.scene);
        // Either way will do: the object is already freed, or something still holds it but it has
        // left the display.
        EXPECT_TRUE(oldHud.expired() || oldHud.lock()->isRemoved());
        EXPECT_TRUE(oldStage.expired() || oldStage.lock()->isRemoved());
        EXPECT_FALSE(h.audio().isPlaying(kLevelCompleteChannel));
        EXPECT_EQ(h.g().levelNo, c.levelNo);
        EXPECT_EQ(h.g().replaying, c.replaying);
        EXPECT_FALSE(h.g().resultsShown);
        // Made a string because comparing two char pointers would compare addresses, not text.
        if (c.scene == std::string("level-player")) {
            // Starting a level counts as a try at once, for a replay as well as for the next
            // level.
            EXPECT_EQ(h.game().db->row(c.levelNo)->totalRetry, started + 1);
            // The stage stays hidden while an intro plays. A replay has no intro and shows it
            // right away.
            EXPECT_EQ(levelStage()->view()->isVisible, !c.intro);
            EXPECT_EQ(levelStage()->introLayer()->numChildren() > 0, c.intro);
            EXPECT_EQ(hud()->attemptsLeftText->text(),
                      "X " + std::to_string(c.levelNo == 3 ? 4 : 3));
        }
        // Longer than the 2100 ms the three stars would have taken, so a timer left over from the
        // old board would be heard.
        h.advance(3000);
        EXPECT_EQ(plays(sounds().starRating), 0);
        EXPECT_FALSE(shown(kHat));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Results, TheGameOverBoardOffersNextOnlyForALevelCompletedBefore) {
    struct Case {
        // Next is offered when the level is no higher than the highest completed one and is not
        // level 50. Level 3 with 5 reached has it, level 1 with 0 reached does not, and level 50
        // has nothing after it.
        int reached, levelNo;
        bool next;
    } cases[] = {{.reached = 0, .levelNo = 1, .next = false},
                 {.reached = 1, .levelNo = 1, .next = true},
                 {.reached = 5, .levelNo = 3, .next = true},
                 {.reached = 50, .levelNo = 50, .next = false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.levelNo);
        updateLevelData(h.game().files, [&](json& d) { d[0]["level"] = c.reached; });
        play(1);
        // Changed after the start, so each case is lost on the stage of level 1 but judged as its
        // own level.
        h.g().levelNo = c.levelNo;
        h.audio().clearCalls();
        lose();
        EXPECT_TRUE(shown("level_complete_gameover/game_over.png"));
        EXPECT_FALSE(shown(kHat));
        EXPECT_EQ(plays(sounds().levelFailSound, kLevelFailChannel), 1);
        EXPECT_TRUE(h.g().resultsShown);
        EXPECT_EQ(static_cast<bool>(button("next")), c.next);
        EXPECT_TRUE(button("replay"));
        EXPECT_TRUE(button("home"));
        if (c.next) {
            ASSERT_TRUE(tap("next"));
            EXPECT_EQ(h.g().levelNo, c.levelNo + 1);
            // Leaving by Next cuts the fail sound short.
            EXPECT_FALSE(h.audio().isPlaying(kLevelFailChannel));
        }
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Results, TheGameOverBoardShowsThePerformerInUseSinged) {
    struct Case {
        int inUse;  // buyChar that holds 2
        const char* picture;
        int flames;
    } cases[] = {
        {.inUse = 1, .picture = "level_complete_gameover/sad1.png", .flames = 2},
        {.inUse = 2, .picture = "level_complete_gameover/sad2.png", .flames = 1},
        {.inUse = 3, .picture = "level_complete_gameover/sad3.png", .flames = 0},
        {.inUse = 4, .picture = "level_complete_gameover/sad4.png", .flames = 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // Set before the level starts, with one performer in use per round.
        h.g().performers = inUseAt<Performer>(c.inUse, Ownership::Owned);
        play(1);
        lose();
        EXPECT_EQ(count(c.picture), 1);
        auto flames = h.findByFile("level_complete_gameover/flame.png");
        // The flames differ with the picture. The third performer has none, so for it the loop
        // below does nothing.
        EXPECT_EQ(static_cast<int>(flames.size()), c.flames);
        for (auto& f : flames)
            EXPECT_TRUE(std::static_pointer_cast<engine::Sprite>(f)->isPlaying());
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Results, SomeLevelsAskForARatingOrPointToOurOtherApps) {
    struct Case {
        int levelNo;
        const char* title;  // nullptr: no prompt
    } cases[] = {
        {.levelNo = 5, .title = "\u2605\u2605 Please Review Us \u2605\u2605"},
        {.levelNo = 46, .title = "\u2605\u2605 Please Review Us \u2605\u2605"},
        {.levelNo = 10, .title = "Ostrel Apps"},
        {.levelNo = 32, .title = "Ostrel Apps"},
        {.levelNo = 4, .title = nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.levelNo);
        play(1);
        h.g().levelNo = c.levelNo;
        win();
        // The prompt comes 500 ms after the board, so this stops one millisecond before it. A
        // level without a prompt must stay quiet past that point too.
        h.advance(kResultDelay + 499);
        EXPECT_FALSE(h.rt().alerts().isOpen());
        h.advance(1);
        ASSERT_EQ(h.rt().alerts().isOpen(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(h.rt().alerts().current()->title, c.title);
            // Answered here so that no alert is left open for the next round.
            ASSERT_TRUE(h.answerAlert("Not Now"));
        }
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Results, TheGameCompleteBoardLeadsHomeOrToOurApps) {
    play(1);
    // With level 50 the win brings up the game-complete board, and no wait is needed before
    // looking for it.
    h.g().levelNo = 50;
    character()->coinsCollected = 2;
    win();
    EXPECT_TRUE(shown("level_complete_gameover/lightSpright.png"));
    // Compared with the result the game worked out, so a change to the scoring does not break this
    // test.
    EXPECT_EQ(figure("levelScore"), formatNumber(anim::lastResult(h.game()).levelScore));
    // Offline, More only says so.
    ASSERT_TRUE(tap("more"));
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().alerts().current()->title, "Connection Error!!");
    ASSERT_TRUE(h.answerAlert("OK"));
    // The failed attempt leaves the player on the board, so More can be tried again below.
    EXPECT_EQ(h.rt().scenes().currentName(), "level-player");
    EXPECT_TRUE(h.urls().opened().empty());

    // Set directly, without a check, to show that More goes by this flag.
    h.g().online = true;
    ASSERT_TRUE(tap("more"));
    EXPECT_EQ(h.urls().opened(), std::vector<std::string>{h.game().settings.moreAppsUrl});
    // Once the page has been opened, the board is left for the menu.
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
}

// The board's line counts what the stored results say was won: a star. A
// skip, a purchase of every level or a lost run with coins stores none.
TEST_F(Results, TheGameCompleteBoardSaysHowManyLevelsAreLeftToWin) {
    // Levels 1 to 49 only: level 50 is won in every round, so it is never among those left.
    std::set<int> allBefore50;
    for (int n = 1; n < 50; ++n) allBefore50.insert(n);
    struct Case {
        const char* name;
        std::set<int> notWon;  // of levels 1 to 49; the others are won before 50
        bool skip49;           // level 50 reached with the skip power on level 49
        const char* line;
    } cases[] = {
        {.name = "every level won",
         .notWon = {},
         .skip49 = false,
         .line = "ALL 50 LEVELS COMPLETE"},
        {.name = "two skipped, one lost with coins",
         .notWon = {7, 30, 49},
         .skip49 = false,
         .line = "3 LEVELS LEFT TO WIN"},
        {.name = "the one before skipped with the power",
         .notWon = {49},
         .skip49 = true,
         .line = "1 LEVEL LEFT TO WIN"},
        {.name = "every level bought open",
         .notWon = allBefore50,
         .skip49 = false,
         .line = "49 LEVELS LEFT TO WIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& db = *h.game().db;
        // The database lasts through all the rounds, so the results of the round before are wiped
        // first.
        db.raw().exec("UPDATE levelInfo SET totalStar = 0, levelScore = 0, levelBestScore = 0;");
        // Gives between one and three stars, for example one for level 3, two for level 4 and
        // three for level 5. Any number above zero counts as won.
        for (int n = 1; n < 50; ++n)
            if (!c.notWon.count(n)) db.storeResult(n, 1, 1 + n % 3, 9000);
        // Level 30 gets a score of 2175 but no star, so a count based on scores would wrongly take
        // it as won.
        if (c.notWon.count(30)) db.storeResult(30, 1, 0, 3 * 725);  // lost, with a best score
        if (c.skip49) {
            // With 48 reached, level 49 is not completed yet and its skip button works.
            updateLevelData(h.game().files, [](json& d) { d[0]["level"] = 48; });
            play(49);
            ASSERT_TRUE(tap("power2"));
            ASSERT_TRUE(h.answerAlert("Yes"));
            h.advance(2200);  // level 50 plays its intro
            // Level 50 is reached through the skip here, so levelNo is not set by hand as it is in
            // the other rounds.
            ASSERT_EQ(h.g().levelNo, 50);
        } else {
            play(1);
            h.g().levelNo = 50;
        }
        win();
        ASSERT_TRUE(shown("level_complete_gameover/gameComplete.png"));
        auto found = h.findByName("gameCompleteLine");
        ASSERT_EQ(found.size(), 1u);
        auto& line = static_cast<engine::Group&>(*found[0]);
        // Guards the call to back() below, which needs at least one child. The text is the last
        // one in the group.
        ASSERT_FALSE(line.children().empty());
        auto& text = static_cast<engine::Text&>(*line.children().back());
        EXPECT_EQ(text.text(), c.line);
        EXPECT_EQ(text.color, engine::rgb(255, 243, 214));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

// Tapped while a connectivity check runs, More waits for its answer.
TEST_F(Results, TheGameCompleteMoreWaitsForTheCheckUnderWay) {
    play(1);
    h.g().levelNo = 50;
    win();
    h.setOnline(true);
    // Has to come before the check starts, so that the probe stays unanswered until it is
    // released.
    h.http().hold(h.game().settings.probeUrl);
    checkInternet(h.game());
    ASSERT_TRUE(tap("more"));
    // Waiting this long must bring neither an error nor the page, just the busy sign.
    h.advance(3000);
    EXPECT_TRUE(h.rt().busy().isShown());
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_TRUE(h.urls().opened().empty());
    h.http().release(h.game().settings.probeUrl);
    h.settleCheck();
    // Gives the waiting More a frame in which to act on the answer.
    h.frame();
    EXPECT_FALSE(h.rt().busy().isShown());
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.urls().opened(), std::vector<std::string>{h.game().settings.moreAppsUrl});
}

TEST_F(Results, TheGameCompleteHomeButtonSilencesTheResult) {
    play(1);
    h.g().levelNo = 50;
    win();
    // Started by hand so that there is certainly a sound for the home button to stop.
    h.audio().play(sounds().levelCompSound, kLevelCompleteChannel);
    ASSERT_TRUE(tap("home"));
    EXPECT_FALSE(h.audio().isPlaying(kLevelCompleteChannel));
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    // Leaving by the button must also take the level's listeners with it.
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
}

TEST_F(Results, TheBoardsReportTheOutcomeOnline) {
    h.setOnline(true);
    checkInternet(h.game());
    h.settleCheck();
    ASSERT_EQ(h.g().online, true);
    h.game().analytics->start(h.game().settings.analyticsKey, h.game().settings.analyticsUrl);
    play(1);
    lose();
    h.rt().events().dispatch(DestroyEvent{});
    play(1);
    win();
    // The win is reported along with its board, so the delay has to pass first. The loss needed no
    // wait.
    h.advance(kResultDelay);
    EXPECT_EQ(eventsPosted(h), (std::vector<std::string>{"LEVEL_FAIL", "LEVEL_COMPLETE"}));
}

}  // namespace
