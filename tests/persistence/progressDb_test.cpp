/*
 * Runs the progress database against a real file under the harness's documents directory. A test
 * opens the path, has createAndSeed fill the table, and reads rows back after the writes it makes.
 * Rows are looked up by level number, and a number outside the seeded fifty gives an empty result.
 */
#include "persistence/progressDb.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/harness.hpp"

using namespace bingle;

namespace {

struct ProgressDbTest : ::testing::Test {
    engine::Harness h;  // for its temporary directory
    // Declared after h because members are initialised in order and this reads from it.
    std::string path = h.documentsDir() + "/data.db";
};

TEST_F(ProgressDbTest, SeedsFiftyRowsOnceAndBooksStarts) {
    auto db = ProgressDb::open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->isFresh());
    ASSERT_TRUE(db->createAndSeed());
    // Seeding twice must succeed and still leave 50 rows, not 100.
    ASSERT_TRUE(db->createAndSeed());
    EXPECT_EQ(db->rowCount(), 50);
    for (int n : {1, 25, 50}) {
        auto r = db->row(n);
        ASSERT_TRUE(r) << n;
        EXPECT_EQ(r->gameMode, 1);
        EXPECT_EQ(r->totalRetry + r->levelPlay + r->totalStar + r->levelBestScore, 0);
    }
    EXPECT_FALSE(db->row(51));
    for (int i = 0; i < 3; ++i) db->bookLevelStart(7);
    EXPECT_EQ(db->row(7)->totalRetry, 3);
    // Three starts raise totalRetry to 3, while levelPlay stays at 1.
    EXPECT_EQ(db->row(7)->levelPlay, 1);
    EXPECT_EQ(db->row(8)->totalRetry, 0);
    EXPECT_EQ(db->row(8)->levelPlay, 0);
    // db is still open here, so the starts must already be visible to a second connection.
    auto again = ProgressDb::open(path);
    EXPECT_FALSE(again->isFresh());
    EXPECT_EQ(again->row(7)->totalRetry, 3);
}

TEST_F(ProgressDbTest, ResultsKeepBestStarsAndScores) {
    auto db = ProgressDb::open(path);
    db->createAndSeed();
    struct Step {
        int stars, score;
        int totalStar, levelScore, best;
    } steps[] = {
        {0, 125, 0, 125, 125},  // a lost run still sets a first best
        {2, 900, 2, 900, 900},
        {1, 2000, 2, 900, 2000},  // fewer stars: the run's score is not kept, the best is
        {2, 700, 2, 700, 2000},   // same stars, lower score: kept as latest, best stays
        {3, 1500, 3, 1500, 2000},
    };
    // Every step writes to row 4, so each expectation depends on the steps before it.
    for (auto& s : steps) {
        db->storeResult(4, 1, s.stars, s.score);
        auto r = db->row(4);
        EXPECT_EQ(r->totalStar, s.totalStar);
        EXPECT_EQ(r->levelScore, s.levelScore);
        EXPECT_EQ(r->levelBestScore, s.best);
    }
    db->storeResult(9, 1, 1, 300);
    // Sums best scores, 2000 + 300, not level 4's latest 1500.
    EXPECT_EQ(db->totalBestScore(), 2300);
}

TEST_F(ProgressDbTest, AFileThatIsNotADatabaseIsKeptAsideAndReplaced) {
    // The temporary stream closes at the semicolon, so the bytes are written before open reads
    // them.
    std::ofstream(path) << std::string(3000, 'x');
    auto db = ProgressDb::open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->isFresh());
    EXPECT_TRUE(db->keptBroken());
    EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
    EXPECT_TRUE(db->createAndSeed());
    EXPECT_EQ(db->rowCount(), 50);
}

}  // namespace
