#include "persistence/progress_db.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <map>
#include <set>
#include <vector>

#include "engine/files.hpp"

namespace bingle {

namespace {

const char* kCreate =
    "CREATE TABLE IF NOT EXISTS levelInfo (id INTEGER PRIMARY KEY, levelNo INTEGER, totalRetry "
    "INTEGER, levelScore INTEGER, levelTime INTEGER, levelBestTime INTEGER, levelBestScore "
    "INTEGER, totalStar INTEGER, levelSkip INTEGER, gameMode INTEGER, levelPlay INTEGER);";

const char* kColumns =
    "levelNo, totalRetry, levelScore, levelTime, levelBestTime, levelBestScore, totalStar, "
    "levelSkip, gameMode, levelPlay";

// The table's columns as the statement above makes them.
const std::map<std::string, std::string>& ourColumns() {
    static const std::map<std::string, std::string> c = {
        {"id", "INTEGER"},
        {"levelNo", "INTEGER"},
        {"totalRetry", "INTEGER"},
        {"levelScore", "INTEGER"},
        {"levelTime", "INTEGER"},
        {"levelBestTime", "INTEGER"},
        {"levelBestScore", "INTEGER"},
        {"totalStar", "INTEGER"},
        {"levelSkip", "INTEGER"},
        {"gameMode", "INTEGER"},
        {"levelPlay", "INTEGER"},
    };
    return c;
}

// The files SQLite keeps beside a database; they go wherever it goes.
const std::vector<std::string> kCompanions = {"-journal", "-wal", "-shm"};

// One row as stored: the ten columns after id.
using StoredRow = std::vector<long long>;

enum class Verdict { Good, Busy, Broken, Foreign, Unusable };

Verdict verdictOf(const SQLite::Exception& e) {
    switch (e.getErrorCode() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Verdict::Broken;
        default:
            return Verdict::Unusable;
    }
}

// Rows of a damaged file that still read and hold values the game could
// have written; the first row of each level counts.
std::vector<StoredRow> salvage(SQLite::Database& db) {
    std::vector<StoredRow> rows;
    std::set<long long> seen;
    try {
        SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM levelInfo ORDER BY id;");
        while (q.executeStep()) {
            StoredRow r;
            bool plausible = true;
            for (int i = 0; i < 10; ++i) {
                const SQLite::Column c = q.getColumn(i);
                plausible = plausible && c.getType() == SQLITE_INTEGER && c.getInt64() >= 0 &&
                            c.getInt64() <= 2000000000;
                r.push_back(plausible ? c.getInt64() : 0);
            }
            plausible = plausible && r[0] >= 1 && r[0] <= ProgressDb::kLevels && r[8] == 1 &&
                        r[6] <= 3 && r[9] <= 1;
            if (plausible && seen.insert(r[0]).second) rows.push_back(std::move(r));
        }
    } catch (const std::exception&) {
        // What was read before the damage is kept.
    }
    return rows;
}

// Adds the rows of the levels that have none, with `kept` (salvaged rows)
// put back first, and says how many were seeded. One transaction, taken for
// writing at once, so a file another program holds shows at open and a
// failure adds nothing.
int addMissingRows(SQLite::Database& db, const std::vector<StoredRow>& kept) {
    int seeded = 0;
    db.exec("BEGIN IMMEDIATE;");
    try {
        db.exec(kCreate);
        std::set<long long> present;
        {
            SQLite::Statement q(db, "SELECT levelNo FROM levelInfo WHERE gameMode = 1;");
            while (q.executeStep()) present.insert(q.getColumn(0).getInt64());
        }
        SQLite::Statement put(db, std::string("INSERT INTO levelInfo (") + kColumns +
                                      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
        for (const StoredRow& r : kept) {
            if (!present.insert(r[0]).second) continue;
            for (int i = 0; i < 10; ++i) put.bind(i + 1, static_cast<int64_t>(r[i]));
            put.exec();
            put.reset();
        }
        SQLite::Statement seed(db, std::string("INSERT INTO levelInfo (") + kColumns +
                                       ") VALUES (?, 0, 0, 0, 0, 0, 0, 0, 1, 0);");
        for (int n = 1; n <= ProgressDb::kLevels; ++n) {
            if (present.count(n)) continue;
            seed.bind(1, n);
            seed.exec();
            seed.reset();
            ++seeded;
        }
        db.exec("COMMIT;");
        return seeded;
    } catch (...) {
        try {
            db.exec("ROLLBACK;");
        } catch (...) {
        }
        throw;
    }
}

// Whether the file holds our table in our shape (or no table at all yet).
Verdict checkShape(SQLite::Database& db, bool& hasTable) {
    hasTable = false;
    bool otherTables = false;
    SQLite::Statement q(db, "SELECT name, type FROM sqlite_master;");
    while (q.executeStep()) {
        const std::string name = q.getColumn(0).getString();
        const std::string type = q.getColumn(1).getString();
        if (name == "levelInfo") {
            if (type != "table") return Verdict::Foreign;
            hasTable = true;
        } else if (type == "table" && name.rfind("sqlite_", 0) != 0) {
            otherTables = true;
        }
    }
    // Someone else's database: not ours to add a table to.
    if (!hasTable) return otherTables ? Verdict::Foreign : Verdict::Good;
    std::map<std::string, std::string> columns;
    SQLite::Statement info(db, "PRAGMA table_info(levelInfo);");
    while (info.executeStep()) {
        std::string type = info.getColumn(2).getString();
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        columns[info.getColumn(1).getString()] = type;
    }
    return columns == ourColumns() ? Verdict::Good : Verdict::Foreign;
}

void foldsOnClose(SQLite::Database& db, bool folds) {
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, folds ? 0 : 1, nullptr);
}

bool quickCheckPasses(SQLite::Database& db) {
    SQLite::Statement q(db, "PRAGMA quick_check;");
    std::vector<std::string> lines;
    while (q.executeStep()) lines.push_back(q.getColumn(0).getString());
    return lines == std::vector<std::string>{"ok"};
}

// Flushes a file to the disk; one that is not there (a log already folded into
// the database) has nothing to flush.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// The writer thread's own connection to the file. Copying the log back into
// the database syncs both files; here it happens on the writer, in its queue,
// never on the game's thread, whose connection does not checkpoint. Closed
// last, it also takes the log away.
class ProgressDb::Checkpointer {
  public:
    explicit Checkpointer(std::string path) : path_(std::move(path)) {}
    ~Checkpointer() { close(); }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // PASSIVE: copies what no reader still needs and never waits for the
    // game's connection. A checkpoint that cannot run loses nothing: the rows
    // stay in the log, which is synced, for the next one.
    bool run() {
        if (!db_) {
            if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                close();
                return true;
            }
            sqlite3_busy_timeout(db_, 1000);
            // A connection finds the log only once it has read the file.
            if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr,
                             nullptr) != SQLITE_OK) {
                close();
                return true;
            }
        }
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return true;
    }
    void close() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

void ProgressDb::useWriter() {
    // A writer that writes inline would sync each commit on the game's
    // thread all the same: SQLite's own syncs stay.
    if (!options_.writer || !options_.writer->writesInBackground() || !db_ || !writable_) return;
    try {
        // In WAL mode a commit appends to the log and a crash of the program
        // cannot lose it; the writer syncs the log after each commit and its
        // own connection syncs the checkpoints. OFF rather than NORMAL: NORMAL
        // would still sync the log's new header here each time a commit after
        // a checkpoint starts the log over; the writer's sync covers it.
        SQLite::Statement q(*db_, "PRAGMA journal_mode=WAL;");
        if (!q.executeStep() || q.getColumn(0).getString() != "wal") return;
        q.reset();
        // Checkpoints sync too: they go to the writer's connection, and this
        // one neither checkpoints every thousand pages nor when it closes.
        int noCheckpointOnClose = 0;
        if (sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1,
                              &noCheckpointOnClose) != SQLITE_OK ||
            noCheckpointOnClose != 1)
            throw std::runtime_error("checkpoints on close stay on");
        db_->exec("PRAGMA wal_autocheckpoint=0;");
        db_->exec("PRAGMA synchronous=OFF;");
        deferredSync_ = true;
        if (!checkpointer_) checkpointer_ = std::make_shared<Checkpointer>(path_);
    } catch (const std::exception&) {
        // Every commit syncs here, and SQLite checkpoints by itself.
        try {
            db_->exec("PRAGMA wal_autocheckpoint=1000;");
        } catch (const std::exception&) {
        }
    }
}

void ProgressDb::logBeforeSeeding() {
    if (!options_.writer || !options_.writer->writesInBackground() || !db_) return;
    try {
        // Turning a new file into a log and seeding it would sync the file,
        // its journal, its log and the folder on the game's thread, about
        // 15 ms before the first frame. A file of nothing but the seed rows
        // loses nothing a player earned if power fails before the writer has
        // synced it, and the seeding stays one transaction.
        const int before = db_->execAndGet("PRAGMA synchronous;").getInt();
        db_->exec("PRAGMA synchronous=OFF;");
        useWriter();
        if (deferredSync_) {
            unsyncedSeed_ = true;
            return;
        }
        db_->exec("PRAGMA synchronous=" + std::to_string(before) + ";");
    } catch (const std::exception&) {
        // Seeded with the syncs of the mode it has.
    }
}

bool ProgressDb::committed() {
    if (deferredSync_) {
        options_.writer->afterWrites("data.db", [wal = path_ + "-wal"] { return syncFile(wal); });
        if (++commitsSinceCheckpoint_ >= kCommitsPerCheckpoint) checkpoint();
    }
    return true;
}

void ProgressDb::checkpoint() {
    catchUp();
    if (!checkpointer_ || !options_.writer) return;
    commitsSinceCheckpoint_ = 0;
    options_.writer->afterWrites("data.db", [c = checkpointer_] { return c->run(); });
}

ProgressDb::~ProgressDb() {
    // This connection goes first, so the writer's is the last and its close
    // folds the whole log in and removes it.
    db_.reset();
    if (!checkpointer_ || !options_.writer) return;
    options_.writer->afterWrites("data.db", [c = std::move(checkpointer_)] {
        c->run();
        c->close();
        return true;
    });
}

std::unique_ptr<ProgressDb> ProgressDb::open(const std::string& path, Options options) {
    auto self = std::unique_ptr<ProgressDb>(new ProgressDb(path, options));
    self->attach(options.busyTimeoutMs);
    return self;
}

bool ProgressDb::attach(int busyTimeoutMs) {
    const std::string& path = path_;
    db_.reset();
    deferredSync_ = false;
    writable_ = true;
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const bool hadContent = existed && st.st_size > 0;

    // One look at the file: a verdict, and for a damaged one what still reads.
    std::vector<StoredRow> kept;
    int seeded = 0;
    auto attachFile = [&]() -> Verdict {
        try {
            db_ = std::make_unique<SQLite::Database>(
                path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMs);
            // Closing would otherwise fold a log into a file that may go
            // aside as damaged, and take the log away.
            foldsOnClose(*db_, false);
            if (!quickCheckPasses(*db_)) {
                kept = salvage(*db_);
                return Verdict::Broken;
            }
            bool hasTable = false;
            if (checkShape(*db_, hasTable) == Verdict::Foreign) return Verdict::Foreign;
            foldsOnClose(*db_, true);
            if (!hadContent) logBeforeSeeding();
            seeded = addMissingRows(*db_, {});
            return Verdict::Good;
        } catch (const SQLite::Exception& e) {
            Verdict v = verdictOf(e);
            if (v == Verdict::Broken && db_) kept = salvage(*db_);
            return v;
        } catch (const std::exception&) {
            return Verdict::Unusable;
        }
    };

    Verdict v = attachFile();
    if (v == Verdict::Good) {
        state_ = hadContent ? State::Ok : State::Fresh;
        // A file that was there, empty or short of rows, lost progress.
        const bool rebuiltNow = existed && seeded > 0;
        rebuilt_ = rebuilt_ || rebuiltNow;
        report_ = !hadContent  ? (existed ? "data.db was empty; seeded" : "data.db made and seeded")
                  : seeded > 0 ? "data.db had " + std::to_string(seeded) + " rows missing; added"
                               : "data.db is whole";
        try {
            db_->setBusyTimeout(options_.busyTimeoutMs);
        } catch (const std::exception&) {
        }
        useWriter();
        if (unsyncedSeed_) {
            // The new file, its log and their names in the folder, behind the
            // documents queued before.
            unsyncedSeed_ = false;
            const std::string folder = std::filesystem::path(path).parent_path().string();
            options_.writer->afterWrites("data.db", [path = path_, folder] {
                return syncFile(path) && syncFile(path + "-wal") && syncFile(folder);
            });
        }
        return rebuiltNow;
    }
    if (v == Verdict::Busy || v == Verdict::Unusable) {
        // Another program holds it, or it cannot be written: read what can be
        // read, without waiting again, and leave the file to its owner.
        writable_ = false;
        state_ = v == Verdict::Busy ? State::Locked : State::Stuck;
        if (db_) {
            try {
                db_->setBusyTimeout(0);
            } catch (const std::exception&) {
            }
        }
        report_ = v == Verdict::Busy
                      ? "data.db is locked by another program; progress is kept until it is free"
                      : "data.db cannot be written; progress is kept until it can be";
        return false;
    }

    // Broken or someone else's: keep it aside whole, start a new one.
    db_.reset();
    if (v == Verdict::Foreign) kept.clear();
    auto aside = engine::keepAside(path, kCompanions);
    if (!aside) {
        writable_ = false;
        state_ = State::Stuck;
        report_ =
            "data.db is damaged and cannot be kept aside; it is left as it is and progress is kept "
            "until it can be";
        return false;
    }
    keptAs_ = aside->filename().string();
    rebuilt_ = true;
    const std::size_t salvaged = kept.size();
    try {
        db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 options_.busyTimeoutMs);
        addMissingRows(*db_, kept);
        state_ = State::Replaced;
        useWriter();
        report_ =
            std::string(v == Verdict::Foreign ? "data.db was not ours" : "data.db was damaged") +
            "; kept as " + *keptAs_ + ", " + std::to_string(salvaged) + " rows saved from it";
    } catch (const std::exception&) {
        db_.reset();
        writable_ = false;
        state_ = State::Stuck;
        report_ = "data.db was kept as " + *keptAs_ +
                  " but a new one cannot be made; progress is kept until it can be";
    }
    return true;
}

void ProgressDb::lookAgain() {
    if (attach(0) && onRebuilt) onRebuilt();
}

void ProgressDb::reopen() {
    if (!writable_) {
        lookAgain();
        catchUp();
        return;
    }
    try {
        auto db = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE,
                                                     options_.busyTimeoutMs);
        db_ = std::move(db);
        deferredSync_ = false;
        useWriter();
    } catch (const std::exception&) {
        // The connection held so far goes on.
    }
    catchUp();
}

bool ProgressDb::createAndSeed() {
    if (!writable_) lookAgain();
    if (!db_ || !writable_) return false;
    try {
        addMissingRows(*db_, {});
        return committed() && catchUp();
    } catch (const std::exception&) {
        if (onWriteFailed) onWriteFailed();
        return false;
    }
}

int ProgressDb::rowCount() {
    if (!db_) return 0;
    try {
        SQLite::Statement q(*db_, "SELECT count(*) FROM levelInfo;");
        return q.executeStep() ? q.getColumn(0).getInt() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void ProgressDb::applyTo(LevelRow& r, const Write& w) {
    if (w.kind == Write::Kind::Start) {
        ++r.totalRetry;
        r.levelPlay = 1;
        return;
    }
    if (r.totalStar <= w.stars) {
        r.totalStar = w.stars;
        r.levelScore = w.score;
    }
    if (w.score > r.levelBestScore || r.levelBestScore == 0) r.levelBestScore = w.score;
}

void ProgressDb::store(const Write& w) {
    if (w.kind == Write::Kind::Start) {
        SQLite::Statement q(*db_, "SELECT totalRetry, levelPlay FROM levelInfo WHERE levelNo = ?;");
        q.bind(1, w.levelNo);
        if (!q.executeStep()) return;
        LevelRow r;
        r.totalRetry = q.getColumn(0).getInt();
        r.levelPlay = q.getColumn(1).getInt();
        q.reset();
        applyTo(r, w);
        SQLite::Statement u(
            *db_, "UPDATE levelInfo SET totalRetry = ?, levelPlay = ? WHERE levelNo = ?;");
        u.bind(1, r.totalRetry);
        u.bind(2, r.levelPlay);
        u.bind(3, w.levelNo);
        u.exec();
        return;
    }
    auto r = storedRow(w.levelNo, w.gameMode);
    if (!r) return;
    applyTo(*r, w);
    SQLite::Statement u(*db_,
                        "UPDATE levelInfo SET totalStar = ?, levelScore = ?, levelBestScore = ? "
                        "WHERE levelNo = ? AND gameMode = ?;");
    u.bind(1, r->totalStar);
    u.bind(2, r->levelScore);
    u.bind(3, r->levelBestScore);
    u.bind(4, w.levelNo);
    u.bind(5, w.gameMode);
    u.exec();
}

bool ProgressDb::record(const Write& w) {
    pending_.push_back(w);
    if (catchUp()) return true;
    if (onWriteFailed) onWriteFailed();
    return false;
}

bool ProgressDb::catchUp() {
    if (pending_.empty()) return true;
    // A file that could not be written is looked at again, without waiting.
    if (!writable_) lookAgain();
    if (!db_ || !writable_) return false;
    try {
        db_->exec("BEGIN IMMEDIATE;");
        try {
            for (const Write& w : pending_) store(w);
            db_->exec("COMMIT;");
        } catch (...) {
            try {
                db_->exec("ROLLBACK;");
            } catch (...) {
            }
            throw;
        }
    } catch (const std::exception&) {
        // Later tries do not hold the frame up waiting for a lock.
        try {
            db_->setBusyTimeout(0);
        } catch (const std::exception&) {
        }
        return false;
    }
    pending_.clear();
    try {
        db_->setBusyTimeout(options_.busyTimeoutMs);
    } catch (const std::exception&) {
    }
    return committed();
}

bool ProgressDb::bookLevelStart(int levelNo) {
    return record({Write::Kind::Start, levelNo, 1, 0, 0});
}

std::optional<LevelRow> ProgressDb::storedRow(int levelNo, int gameMode) {
    if (!db_) return std::nullopt;
    try {
        SQLite::Statement q(
            *db_,
            "SELECT levelNo, totalRetry, levelScore, levelBestScore, totalStar, "
            "gameMode, levelPlay FROM levelInfo WHERE levelNo = ? AND gameMode = ?;");
        q.bind(1, levelNo);
        q.bind(2, gameMode);
        if (!q.executeStep()) return std::nullopt;
        LevelRow r;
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

std::optional<LevelRow> ProgressDb::row(int levelNo, int gameMode) {
    auto r = storedRow(levelNo, gameMode);
    if (!r) return r;
    for (const Write& w : pending_)
        if (w.levelNo == levelNo && (w.kind == Write::Kind::Start || w.gameMode == gameMode))
            applyTo(*r, w);
    return r;
}

int ProgressDb::levelBestScore(int levelNo, int gameMode) {
    auto r = row(levelNo, gameMode);
    return r ? r->levelBestScore : 0;
}

bool ProgressDb::storeResult(int levelNo, int gameMode, int stars, int score) {
    return record({Write::Kind::Result, levelNo, gameMode, stars, score});
}

bool ProgressDb::transact(const std::function<void(SQLite::Database&)>& statements) {
    if (!db_ || !writable_ || !pending_.empty()) return false;
    try {
        SQLite::Transaction t(*db_);
        statements(*db_);
        t.commit();
    } catch (const std::exception&) {
        return false;
    }
    return committed();
}

int ProgressDb::totalBestScore() {
    if (!db_) return 0;
    try {
        SQLite::Statement q(*db_, "SELECT levelNo, gameMode, levelBestScore FROM levelInfo;");
        long long sum = 0;
        while (q.executeStep()) {
            LevelRow r;
            r.levelNo = q.getColumn(0).getInt();
            r.gameMode = q.getColumn(1).getInt();
            r.levelBestScore = q.getColumn(2).getInt();
            for (const Write& w : pending_)
                if (w.kind == Write::Kind::Result && w.levelNo == r.levelNo &&
                    w.gameMode == r.gameMode)
                    applyTo(r, w);
            sum += r.levelBestScore;
        }
        return static_cast<int>(sum);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace bingle
