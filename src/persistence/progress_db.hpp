#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Files;
}

namespace bingle {

struct LevelRow {
    int levelNo = 0, totalRetry = 0, levelScore = 0, levelBestScore = 0, totalStar = 0,
        gameMode = 1, levelPlay = 0;
};

// The per-level results in "data.db", table levelInfo. Every value put into
// a statement is bound, never pasted into the SQL. Failing reads read as
// empty; nothing here throws. A write that cannot be made (the file locked,
// unwritable, the disk full) is kept, in order, and made at the next write or
// reopen that finds the file writable again; reads see the kept writes.
class ProgressDb {
  public:
    static constexpr int kLevels = 50;

    struct Options {
        // How long opening, and a write with none kept before it, waits for
        // another program's lock before the write is kept for later.
        int busyTimeoutMs = 3000;
        // Whose writer makes each commit durable (fsync of the write-ahead
        // log), after the document writes queued before it, and folds the log
        // back into the file (checkpoints) on a connection of its own. Without
        // one, commits and checkpoints sync on the calling thread. It must
        // outlive this object.
        const engine::Files* writer = nullptr;
    };

    // A writer's checkpoint follows this many saves (each of one or two
    // commits of a page or so), keeping the log to a few hundred kilobytes.
    static constexpr int kCommitsPerCheckpoint = 100;

    // How the file stood at open.
    enum class State {
        Ok,        // ours, whole (rows that were missing are added)
        Fresh,     // there was none, or an empty one: created and seeded
        Replaced,  // not a database, damaged or of another schema: kept aside, a new one seeded
        Locked,    // another program holds it: read if it can be, written once it is free
        Stuck,     // unusable, or could not be kept aside: left as it is until it can be used
    };

    // Opens (creating if absent) the database file and makes sure it is ours:
    // `PRAGMA quick_check`, the table's columns and its fifty rows. Nothing is
    // ever deleted. Never null.
    static std::unique_ptr<ProgressDb> open(const std::string& path, Options options);
    static std::unique_ptr<ProgressDb> open(const std::string& path) { return open(path, {}); }
    // With a writer the log's last checkpoint is queued on it, after the
    // game's connection has closed.
    ~ProgressDb();
    ProgressDb(const ProgressDb&) = delete;
    ProgressDb& operator=(const ProgressDb&) = delete;
    // A new connection to the same file; one that could not be written is
    // looked at again as at open, and the writes kept are made if they can be.
    void reopen();

    State state() const { return state_; }
    // True when the file was new or replaced at open.
    bool isFresh() const { return state_ == State::Fresh || state_ == State::Replaced; }
    // True when progress that was there had to be made again: the file was
    // empty, damaged, someone else's, or short of rows. Rows that read are kept.
    bool rebuilt() const { return rebuilt_; }
    bool keptBroken() const { return keptAs_.has_value(); }
    const std::optional<std::string>& keptAs() const { return keptAs_; }
    // Whether the file could be written at the last open or write.
    bool writable() const { return writable_; }
    // Writes kept until the file can be written.
    std::size_t pendingWrites() const { return pending_.size(); }
    // What open found and did, for the debug output.
    const std::string& report() const { return report_; }

    // Called when a write that should have stored progress is kept for later.
    std::function<void()> onWriteFailed;
    // Called when a later look at the file (not open's) had to rebuild it.
    std::function<void()> onRebuilt;

    // Creates the table if needed and adds the rows of the levels missing.
    bool createAndSeed();
    int rowCount();

    // A level start: totalRetry plus 1, levelPlay set to 1. This and
    // storeResult return whether the write was made now (false: kept).
    bool bookLevelStart(int levelNo);
    std::optional<LevelRow> row(int levelNo, int gameMode = 1);
    int levelBestScore(int levelNo, int gameMode = 1);
    // Stores a finished run by the rules of the results: the stars and score
    // replace the stored ones when the stars are at least as many; the best
    // score when it is higher or still 0.
    bool storeResult(int levelNo, int gameMode, int stars, int score);
    // Sum of levelBestScore over all rows.
    int totalBestScore();

    // Runs `statements` in one transaction, made durable as the writes above
    // are (with a writer, its sync queued behind the documents). False, and
    // nothing written, when the file cannot be written now or writes are kept.
    bool transact(const std::function<void(SQLite::Database&)>& statements);

    // Queues a checkpoint on the writer behind everything queued so far, as
    // on suspend and exit; without a writer SQLite checkpoints by itself.
    // The writes kept are tried first.
    void checkpoint();

    // The connection; there is none in state Stuck.
    bool hasConnection() const { return static_cast<bool>(db_); }
    SQLite::Database& raw() { return *db_; }

  private:
    struct Write {
        enum class Kind { Start, Result } kind;
        int levelNo, gameMode, stars, score;
    };
    ProgressDb(std::string path, Options options) : path_(std::move(path)), options_(options) {}
    // Looks at the file and connects to it: verdict, keeping aside, seeding.
    // `busyTimeoutMs` is the wait for another program's lock.
    // True when it had to rebuild the file.
    bool attach(int busyTimeoutMs);
    // attach() again, without waiting, telling onRebuilt.
    void lookAgain();
    std::optional<LevelRow> storedRow(int levelNo, int gameMode);
    static void applyTo(LevelRow& r, const Write& w);
    void store(const Write& w);
    // Keeps `w` behind the writes kept before and makes them all if it can.
    bool record(const Write& w);
    // Makes the writes kept, in one transaction; false when they stay kept.
    bool catchUp();
    // Write-ahead log, commits that do not sync, the sync handed to the writer.
    void useWriter();
    // A new file: the log from the start and a seeding that does not sync here.
    void logBeforeSeeding();
    bool committed();
    class Checkpointer;
    std::string path_;
    Options options_;
    std::unique_ptr<SQLite::Database> db_;
    State state_ = State::Ok;
    bool writable_ = true;
    bool deferredSync_ = false;
    bool unsyncedSeed_ = false;  // the writer is still to sync the seeded file
    // The writer's connection; used on the writer's thread only.
    std::shared_ptr<Checkpointer> checkpointer_;
    int commitsSinceCheckpoint_ = 0;
    std::optional<std::string> keptAs_;
    bool rebuilt_ = false;
    std::vector<Write> pending_;
    std::string report_;
};

}  // namespace bingle
