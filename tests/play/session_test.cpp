// A whole session, played through the screens as a player plays it.
#include <gtest/gtest.h>

#include <fstream>

#include "menus/level_selection.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"

using namespace bingle;

namespace {

using Session = HudFixture;

TEST_F(Session, FromTheMenuThroughTwoLevelsAndHome) {
    h.advance(400);
    // Menu: the play sprite, then hat 1.
    h.tap(220, 145);
    h.advance(400);
    ASSERT_EQ(h.rt().scenes().currentName(), "levelSelection");
    h.tap(LevelSelection::hatPosition(1));
    ASSERT_EQ(h.rt().scenes().currentName(), "level-player");
    h.advance(2100);  // the intro
    // The very first play of level 1 shows the instructions; a tap clears them.
    ASSERT_TRUE(levelStage()->instructions()->isVisible);
    h.tap(240, 160);
    ASSERT_TRUE(levelStage()->instructions()->isRemoved());

    winningFling();
    h.advance(1100);
    ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
    int coins1 = h.game().lastResult.coinsEarned;
    EXPECT_EQ(h.game().lastResult.stars, 3);
    ASSERT_TRUE(tap("next"));
    ASSERT_EQ(h.g().levelNo, 2);
    h.advance(2100);  // level 2 comes with its intro
    EXPECT_FALSE(levelStage()->instructions()->isVisible);

    for (int i = 0; i < 3; ++i) missingFling();
    h.advance(100);
    ASSERT_TRUE(shown("level_complete_gameover/game_over.png"));
    int coinsLost = h.game().lastResult.coinsEarned;  // a lost level pays its coins too
    EXPECT_EQ(h.game().lastResult.stars, 0);
    EXPECT_FALSE(button("next"));  // level 2 was never completed
    ASSERT_TRUE(tap("replay"));
    EXPECT_EQ(levelStage()->introLayer()->numChildren(), 0u);  // no intro on a replay
    winningFling();
    h.advance(1100);
    ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
    int coins2 = h.game().lastResult.coinsEarned;
    ASSERT_TRUE(tap("home"));
    h.advance(400);
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");

    // What is stored is what the player earned.
    auto& files = h.game().files;
    EXPECT_EQ(levelReached(files, 1), 2);
    EXPECT_EQ(gameDataInt(files, "totalCoin"), coins1 + coinsLost + coins2);
    EXPECT_EQ(h.g().totalCoin, coins1 + coinsLost + coins2);
    EXPECT_EQ(gameDataInt(files, "levelPlayed"), 1);
    auto r1 = h.game().db->row(1), r2 = h.game().db->row(2);
    EXPECT_EQ(r1->totalRetry, 1);
    EXPECT_EQ(r1->totalStar, 3);
    EXPECT_EQ(r2->totalRetry, 2);
    EXPECT_EQ(r2->totalStar, 3);
    EXPECT_EQ(r2->levelPlay, 1);
    EXPECT_EQ(h.game().db->row(3)->levelPlay, 0);
    EXPECT_EQ(h.game().db->totalBestScore(), r1->levelBestScore + r2->levelBestScore);
    // Back in the menu the flags of the finished level are cleared.
    EXPECT_FALSE(h.g().resultsShown);
    EXPECT_FALSE(h.g().replaying);
    // The level selection now opens hat 3, with stars on hats 1 and 2.
    h.tap(220, 145);
    h.advance(400);
    EXPECT_EQ(h.findByFile("level_selection/hat-locked.png").size(), 47u);
    EXPECT_EQ(h.findByFile("level_selection/hat-3-stars.png").size(), 2u);
}

// A level left mid-flight, its performer struck by a rim, leaves nothing of
// that flight to the next level: the navigator arms for the first shot, and
// the next level's stored three-star win (the clown's drag on level 4) still
// collects its coins and wins.
TEST_F(Session, ALevelLeftMidFlightLeavesNothingToTheNext) {
    struct Case {
        const char* how;
        int reached;  // levels completed before: level 3 open to skip, or level 4 to choose
        void (*leave)(Session&);
    } cases[] = {
        {"Pause, Quit", 3,
         [](Session& t) {
             ASSERT_TRUE(t.tap("pause"));
             ASSERT_TRUE(t.tap("quit"));
         }},
        {"the back key, Quit", 3,
         [](Session& t) {
             EXPECT_TRUE(t.h.rt().input().back());
             ASSERT_TRUE(t.tap("quit"));
         }},
        {"Skip, Yes", 2,
         [](Session& t) {
             ASSERT_TRUE(t.tap("power2"));
             ASSERT_TRUE(t.h.answerAlert("Yes"));
         }},
    };
    updateGameData(h.game().files, [](json& d) { d["TarvoPower3"] = 3; });
    std::ifstream in(BINGLE_FIXTURE_DIR "/levelSolutions.json");
    auto storedWin = json::parse(in, nullptr, false)["4"]["clown"];
    ASSERT_TRUE(storedWin.is_object()) << "no stored win of level 4";
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        int reached = c.reached;
        updateLevelData(h.game().files, [reached](json& d) { d[0]["level"] = reached; });
        play(3);
        fling(10, 36);
        for (int i = 0; i < 120 && !h.g().rimHit; ++i) h.frame();
        ASSERT_TRUE(h.g().rimHit) << "the flight no longer strikes a rim";
        ASSERT_TRUE(character()->flying());
        c.leave(*this);
        h.advance(400);
        if (h.rt().scenes().currentName() == "menu") {
            h.tap(220, 145);
            h.advance(400);
            ASSERT_EQ(h.rt().scenes().currentName(), "levelSelection");
            h.tap(LevelSelection::hatPosition(4));
        }
        ASSERT_EQ(h.rt().scenes().currentName(), "level-player");
        ASSERT_EQ(h.g().levelNo, 4);
        h.advance(2100);  // the intro

        // The first shot is not taken for one still in flight: the navigator arms.
        ASSERT_TRUE(tap("power3"));
        EXPECT_TRUE(h.g().trajectoryArmed);
        auto& win = storedWin["flings"][0];
        fling(win["dx"].get<float>(), win["dy"].get<float>());
        untilLanded();
        h.advance(1100);
        ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
        EXPECT_EQ(h.game().lastResult.stars, 3);
        EXPECT_EQ(character()->coinsCollected, storedWin["coins"].get<int>());
        ASSERT_TRUE(tap("home"));
        h.advance(400);
    }
}

}  // namespace
