/*
 * Plays level 1 to its end in a table of cases and checks the score, stars and coins that come
 * out. Each case first puts a known row and coin balance into storage, plays its misses and its
 * deciding attempt, then compares three places: the LevelResult, the database row and the coin
 * totals in the document and in memory. The harness and database are shared by the cases, so the
 * row and balance have to be set again before each one.
 */
#include <gtest/gtest.h>

#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"

using namespace bingle;

namespace {

using Score = HudFixture;

struct Row {
    int stars, score, best;
};

// The UPDATE changes only a row that already exists; for a level without one it would change
// nothing and raise no error.
void setRow(ProgressDb& db, int level, Row r) {
    SQLite::Statement u(db.raw(),
                        "UPDATE levelInfo SET totalStar = ?, levelScore = ?, levelBestScore = ? "
                        "WHERE levelNo = ? AND gameMode = 1;");
    u.bind(1, r.stars);
    u.bind(2, r.score);
    u.bind(3, r.best);
    u.bind(4, level);
    u.exec();
}

// Level 1 grants 3 attempts with a minimum of 1; the finished attempts
// decide the result.
TEST_F(Score, TheResultOfALevelIsScoredStoredAndPaid) {
    // Each coin scores 725 and pays 25, and on a win each unused attempt adds 6325. With 12 coins
    // and two attempts left that is 8700 + 12650 = 21350 points and 300 coins. The three numbers
    // of a Row are stars, score and best.
    struct Case {
        const char* name;
        Row before;
        bool extraLife;
        int misses;
        bool won;
        int coins;
        int stars, levelScore, bestScore, coinsEarned;
        Row after;
    } cases[] = {
        {"won with the first fling",
         {0, 0, 0},
         false,
         0,
         true,
         12,
         3,
         12 * 725 + 2 * 6325,
         21350,
         300,
         {3, 21350, 21350}},
        {"won with the second fling",
         {0, 0, 0},
         false,
         1,
         true,
         0,
         2,
         6325,
         6325,
         0,
         {2, 6325, 6325}},
        {"won with the third fling",
         {0, 0, 0},
         false,
         2,
         true,
         4,
         1,
         2900,
         2900,
         100,
         {1, 2900, 2900}},
        {"lost with 5 coins",
         {0, 0, 0},
         false,
         3,
         false,
         5,
         0,
         5 * 725,
         3625,
         125,
         {0, 3625, 3625}},
        {"lost below a stored result",
         {2, 5000, 5000},
         false,
         3,
         false,
         5,
         0,
         3625,
         5000,
         125,
         {2, 5000, 5000}},
        {"replayed with fewer stars",
         {3, 5000, 5000},
         false,
         1,
         true,
         12,
         2,
         12 * 725 + 6325,
         15025,
         300,
         {3, 5000, 15025}},
        {"same stars, lower score",
         {3, 30000, 30000},
         false,
         0,
         true,
         12,
         3,
         21350,
         30000,
         300,
         {3, 21350, 30000}},
        {"an extra life lifts the stars",
         {0, 0, 0},
         true,
         1,
         true,
         0,
         3,
         2 * 6325,
         12650,
         0,
         {3, 12650, 12650}},
    };
    auto& db = *h.game().db;
    setRow(db, 7, {2, 1000, 1000});  // the total score counts every level
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRow(db, 1, c.before);
        updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 1000; });
        play(1);
        if (c.extraLife) h.rt().events().dispatch(IncreaseLifeEvent{1});
        // A lost case counts the deciding attempt among its misses: with 3 misses the loop plays 2
        // and the last attempt is the third. A won case plays all its misses here.
        for (int i = 0; i < c.misses - (c.won ? 0 : 1); ++i) attempt(false);
        character()->coinsCollected = c.coins;
        attempt(c.won);

        const LevelResult& r = anim::lastResult(h.game());
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.levelScore, c.levelScore);
        EXPECT_EQ(r.bestScore, c.bestScore);
        EXPECT_EQ(r.coinsEarned, c.coinsEarned);
        auto row = db.row(1);
        ASSERT_TRUE(row);
        // The best score rises on its own, while stars and level score are replaced only when the
        // stars are at least the stored ones. So 2 stars with 15025 over {3, 5000, 5000} leaves
        // {3, 5000, 15025}.
        EXPECT_EQ(row->totalStar, c.after.stars);
        EXPECT_EQ(row->levelScore, c.after.score);
        EXPECT_EQ(row->levelBestScore, c.after.best);
        EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 1000 + c.coinsEarned);
        EXPECT_EQ(h.g().totalCoin, 1000 + c.coinsEarned);
        // The 1000 is the best score given to level 7 above.
        EXPECT_EQ(h.g().totalBestScore, c.after.best + 1000);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

}  // namespace
