/*
 * Keeps level results in an SQLite table and turns the library's exceptions into plain return
 * values: false, 0, an empty optional or a null pointer. Opening only connects to the file;
 * createAndSeed must then run on a new one before the other calls find rows. Starting a level and
 * storing a result update existing rows and never insert. Result storage and best-score lookup
 * share one query that matches level and mode.
 */
#include "persistence/progressDb.hpp"

#include <filesystem>

namespace bingle {

namespace fs = std::filesystem;

namespace {

// Only id is unique here, so one row per level rests on the seeding, not on the table.
const char* kCreate =
    "CREATE TABLE IF NOT EXISTS levelInfo (id INTEGER PRIMARY KEY, levelNo INTEGER, totalRetry "
    "INTEGER, levelScore INTEGER, levelTime INTEGER, levelBestTime INTEGER, levelBestScore "
    "INTEGER, totalStar INTEGER, levelSkip INTEGER, gameMode INTEGER, levelPlay INTEGER);";

std::unique_ptr<SQLite::Database> openFile(const std::string& path) {
    auto db =
        std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Set before the first statement, so that one too waits up to 1000 ms for a lock before it
    // throws.
    db->setBusyTimeout(1000);
    // Touch the schema: a file that is not a database fails here, not later.
    db->exec("SELECT count(*) FROM sqlite_master;");
    return db;
}

}  // namespace

std::unique_ptr<ProgressDb> ProgressDb::open(const std::string& path) {
    std::error_code ec;
    // Asked before connecting, because OPEN_CREATE makes the file and it would then always exist.
    bool existed = fs::exists(path, ec);
    try {
        // The constructor is private, so make_unique cannot reach it.
        auto db = std::unique_ptr<ProgressDb>(new ProgressDb(openFile(path)));
        db->fresh_ = !existed;
        return db;
    } catch (const std::exception&) {
    }
    // Not a database (or unreadable): keep it aside, start afresh.
    bool kept = false;
    if (existed) {
        // Unwinding has already closed the failed connection. The error_code form reports failure
        // through ec, as this runs outside the try blocks.
        fs::rename(path, path + ".broken", ec);
        kept = !ec;
        if (!kept) fs::remove(path, ec);
    }
    try {
        auto db = std::unique_ptr<ProgressDb>(new ProgressDb(openFile(path)));
        db->fresh_ = true;
        db->keptBroken_ = kept;
        return db;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ProgressDb::createAndSeed() {
    try {
        db_->exec(kCreate);
        // Any existing row ends the call here, so repeated calls neither duplicate levels nor
        // reset progress.
        if (rowCount() > 0) return true;
        // Rolls back when destroyed without a commit: a failure at row 30 leaves no rows, and the
        // next call seeds from 1 again.
        SQLite::Transaction tx(*db_);
        SQLite::Statement ins(*db_,
                              "INSERT INTO levelInfo (levelNo, totalRetry, levelScore, levelTime, "
                              "levelBestTime, levelBestScore, totalStar, levelSkip, gameMode, "
                              "levelPlay) VALUES (?, 0, 0, 0, 0, 0, 0, 0, 1, 0);");
        for (int n = 1; n <= kLevels; ++n) {
            ins.bind(1, n);
            ins.exec();
            // A statement that has run must be reset before it can be bound again.
            ins.reset();
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int ProgressDb::rowCount() {
    try {
        SQLite::Statement q(*db_, "SELECT count(*) FROM levelInfo;");
        // A missing table throws and also gives 0.
        return q.executeStep() ? q.getColumn(0).getInt() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool ProgressDb::bookLevelStart(int levelNo) {
    try {
        SQLite::Statement q(*db_, "SELECT totalRetry, levelPlay FROM levelInfo WHERE levelNo = ?;");
        q.bind(1, levelNo);
        if (!q.executeStep()) return false;
        int retry = q.getColumn(0).getInt();
        int played = q.getColumn(1).getInt();
        SQLite::Statement u(*db_, "UPDATE levelInfo SET totalRetry = ? WHERE levelNo = ?;");
        u.bind(1, retry + 1);
        u.bind(2, levelNo);
        u.exec();
        // levelPlay is written only once: a first start turns 0, 0 into 1, 1, a second only raises
        // totalRetry to 2.
        if (played == 0) {
            SQLite::Statement p(*db_, "UPDATE levelInfo SET levelPlay = 1 WHERE levelNo = ?;");
            p.bind(1, levelNo);
            p.exec();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<LevelRow> ProgressDb::row(int levelNo, int gameMode) {
    try {
        SQLite::Statement q(
            *db_,
            "SELECT levelNo, totalRetry, levelScore, levelBestScore, totalStar, "
            "gameMode, levelPlay FROM levelInfo WHERE levelNo = ? AND gameMode = ?;");
        q.bind(1, levelNo);
        q.bind(2, gameMode);
        if (!q.executeStep()) return std::nullopt;
        LevelRow r;
        // Columns count from 0 in SELECT order, whereas bound parameters count from 1.
        r.levelNo = q.getColumn(0).getInt();
        r.totalRetry = q.getColumn(1).getInt();
        r.levelScore = q.getColumn(2).getInt();
        r.levelBestScore = q.getColumn(3).getInt();
        r.totalStar = q.getColumn(4).getInt();
        r.gameMode = q.getColumn(5).getInt();
        r.levelPlay = q.getColumn(6).getInt();
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int ProgressDb::levelBestScore(int levelNo, int gameMode) {
    auto r = row(levelNo, gameMode);
    // 0 can mean no row, a failed read or no score yet.
    return r ? r->levelBestScore : 0;
}

bool ProgressDb::storeResult(int levelNo, int gameMode, int stars, int score) {
    try {
        auto r = row(levelNo, gameMode);
        if (!r) return false;
        // Equal stars count too: with 2 stars and 500 stored, a run of 2 stars and 300 sets
        // levelScore to 300, while the best score stays.
        if (r->totalStar <= stars) {
            SQLite::Statement u(*db_,
                                "UPDATE levelInfo SET totalStar = ?, levelScore = ? WHERE levelNo "
                                "= ? AND gameMode = ?;");
            u.bind(1, stars);
            u.bind(2, score);
            u.bind(3, levelNo);
            u.bind(4, gameMode);
            u.exec();
        }
        r = row(levelNo, gameMode);
        // A stored 0 counts as no best score yet, so whatever score comes first is taken.
        if (r && (score > r->levelBestScore || r->levelBestScore == 0)) {
            SQLite::Statement u(*db_,
                                "UPDATE levelInfo SET levelBestScore = ? WHERE levelNo = ? AND "
                                "gameMode = ?;");
            u.bind(1, score);
            u.bind(2, levelNo);
            u.bind(3, gameMode);
            u.exec();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int ProgressDb::totalBestScore() {
    try {
        SQLite::Statement q(*db_, "SELECT totalStar, levelBestScore FROM levelInfo;");
        // Index 1 below is levelBestScore. Rows of every mode are added, and an empty table gives
        // 0.
        long long sum = 0;
        while (q.executeStep()) sum += q.getColumn(1).getInt64();
        return static_cast<int>(sum);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace bingle
