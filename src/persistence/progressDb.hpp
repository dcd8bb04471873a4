#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <optional>
#include <string>

namespace bingle {

struct LevelRow {
    int levelNo = 0, totalRetry = 0, levelScore = 0, levelBestScore = 0, totalStar = 0,
        gameMode = 1, levelPlay = 0;
};

// The per-level results in "data.db", table levelInfo. Every value put into
// a statement is bound, never pasted into the SQL. Failing statements change
// nothing and read as empty; nothing here throws.
class ProgressDb {
  public:
    static constexpr int kLevels = 50;

    // Opens (creating if absent) the database file. A file that is not a
    // database is kept aside as NAME.broken and a fresh one takes its place.
    static std::unique_ptr<ProgressDb> open(const std::string& path);

    // True when the file was new or replaced at open: its table needs seeding.
    bool isFresh() const { return fresh_; }
    bool keptBroken() const { return keptBroken_; }

    // Creates the table if needed and seeds the 50 rows when it is empty.
    bool createAndSeed();
    int rowCount();

    // A level start: totalRetry plus 1, levelPlay set to 1.
    bool bookLevelStart(int levelNo);
    std::optional<LevelRow> row(int levelNo, int gameMode = 1);
    int levelBestScore(int levelNo, int gameMode = 1);
    // Stores a finished run by the rules of the results: the stars and score
    // replace the stored ones when the stars are at least as many; the best
    // score when it is higher or still 0.
    bool storeResult(int levelNo, int gameMode, int stars, int score);
    // Sum of levelBestScore over all rows.
    int totalBestScore();

    SQLite::Database& raw() { return *db_; }

  private:
    explicit ProgressDb(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}
    std::unique_ptr<SQLite::Database> db_;
    bool fresh_ = false;
    bool keptBroken_ = false;
};

}  // namespace bingle
