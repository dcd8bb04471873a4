// A whole session, played through the screens as a player plays it.
#include <gtest/gtest.h>

#include "menus/levelSelection.hpp"
#include "persistence/gameData.hpp"
#include "persistence/progressDb.hpp"
#include "play/hudFixture.hpp"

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
    ASSERT_TRUE(tarvo()->instructions()->isVisible);
    h.tap(240, 160);
    ASSERT_TRUE(tarvo()->instructions()->isRemoved());

    winningFling();
    h.advance(1100);
    ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
    int coins1 = h.game().lastResult.coinsEarned;
    EXPECT_EQ(h.game().lastResult.stars, 3);
    ASSERT_TRUE(tap("next"));
    ASSERT_EQ(h.g().levelNo, 2);
    h.advance(2100);  // level 2 comes with its intro
    EXPECT_FALSE(tarvo()->instructions()->isVisible);

    for (int i = 0; i < 3; ++i) missingFling();
    h.advance(100);
    ASSERT_TRUE(shown("level_complete_gameover/game_over.png"));
    int coinsLost = h.game().lastResult.coinsEarned;  // a lost level pays its coins too
    EXPECT_EQ(h.game().lastResult.stars, 0);
    EXPECT_FALSE(button("next"));  // level 2 was never completed
    ASSERT_TRUE(tap("replay"));
    EXPECT_EQ(tarvo()->introLayer()->numChildren(), 0u);  // no intro on a replay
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
    EXPECT_EQ(h.g().levelCompleteFlag, 0);
    EXPECT_EQ(h.g().replayClick, 0);
    // The level selection now opens hat 3, with stars on hats 1 and 2.
    h.tap(220, 145);
    h.advance(400);
    EXPECT_EQ(h.findByFile("level_selection/hat-locked.png").size(), 47u);
    EXPECT_EQ(h.findByFile("level_selection/hat-3-stars.png").size(), 2u);
}

}  // namespace
