#include "persistence/progress_db.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "engine/files.hpp"
#include "support/user_permissions.hpp"
#include "support/writer_gate.hpp"

#include "app/game_harness.hpp"
#include "engine/harness.hpp"

using namespace bingle;

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ProgressDbTest : ::testing::Test {
    engine::Harness h;  // for its temporary directory
    std::string path = h.documentsDir() + "/data.db";
};

TEST_F(ProgressDbTest, SeedsFiftyRowsOnceAndBooksStarts) {
    auto db = ProgressDb::open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->isFresh());
    ASSERT_TRUE(db->createAndSeed());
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
    EXPECT_EQ(db->row(7)->levelPlay, 1);
    EXPECT_EQ(db->row(8)->totalRetry, 0);
    EXPECT_EQ(db->row(8)->levelPlay, 0);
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
    for (auto& s : steps) {
        db->storeResult(4, 1, s.stars, s.score);
        auto r = db->row(4);
        EXPECT_EQ(r->totalStar, s.totalStar);
        EXPECT_EQ(r->levelScore, s.levelScore);
        EXPECT_EQ(r->levelBestScore, s.best);
    }
    db->storeResult(9, 1, 1, 300);
    EXPECT_EQ(db->totalBestScore(), 2300);
}

TEST_F(ProgressDbTest, AFileThatIsNotADatabaseIsKeptAsideAndReplaced) {
    std::ofstream(path) << std::string(3000, 'x');
    auto db = ProgressDb::open(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->isFresh());
    EXPECT_TRUE(db->keptBroken());
    EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
    EXPECT_TRUE(db->createAndSeed());
    EXPECT_EQ(db->rowCount(), 50);
}

// A table of the files a player's data.db may turn out to be. Whatever the
// file, the run gets a working table, the progress that could be read stays,
// and nothing on disk is ever deleted. A file the run cannot write keeps the
// run's writes, which are made once the fault is gone.
TEST_F(ProgressDbTest, EveryFileOpensToOurTableAndNothingIsDeleted) {
    using State = ProgressDb::State;
    namespace fs = std::filesystem;
    // A player's progress: three stars on level 3, two on level 7.
    auto played = [&] {
        auto db = ProgressDb::open(path);
        db->storeResult(3, 1, 3, 1500);
        db->storeResult(7, 1, 2, 900);
        db->bookLevelStart(7);
    };
    auto overwrite = [&](long offset, std::size_t bytes) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        std::mt19937 rng(11);
        for (std::size_t i = 0; i < bytes; ++i) f.put(static_cast<char>(rng()));
    };
    // Played in write-ahead-log mode, the log never folded back: the newest
    // rows live in data.db-wal, which data.db-shm indexes.
    auto playedIntoALog = [&] {
        played();
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE notes (t TEXT);");
        db.exec("INSERT INTO notes VALUES (hex(randomblob(6000)));");
        db.exec("PRAGMA journal_mode=WAL;");
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db.exec("UPDATE levelInfo SET totalStar = 3, levelBestScore = 2500 WHERE levelNo = 9;");
    };
    std::unique_ptr<SQLite::Database> holder;  // another program's connection
    UserPermissions asAUser;                   // mode 000 stops root too
    struct Case {
        const char* name;
        std::function<void()> prepare;
        State state;
        int stars3;  // level 3's stars read after open (-1: no row read)
        bool writes;
        std::optional<std::string> keptAs;
        bool rebuilt;                // progress that was there had to be made again
        std::function<void()> mend;  // a file not written: the fault gone
        bool playedKept = false;     // ... and the played progress is in it then
    } cases[] = {
        {"played", played, State::Ok, 3, true, std::nullopt, false},
        {"no file", [] {}, State::Fresh, 0, true, std::nullopt, false},
        {"0 bytes",
         [&] {
             std::ofstream empty(path);
             ASSERT_TRUE(empty);
         },
         State::Fresh, 0, true, std::nullopt, true},
        {"not a database", [&] { std::ofstream(path) << std::string(3000, 'x'); }, State::Replaced,
         0, true, "data.db.broken", true},
        {"rows deleted",
         [&] {
             played();
             SQLite::Database(path, SQLite::OPEN_READWRITE)
                 .exec("DELETE FROM levelInfo WHERE levelNo > 5 OR levelNo = 1;");
         },
         State::Ok, 3, true, std::nullopt, true},
        {"the rows' page damaged",
         [&] {
             played();
             overwrite(4096, 4096);
         },
         State::Replaced, 0, true, "data.db.broken", true},
        {"another table's page damaged: the rows are saved",
         [&] {
             played();
             SQLite::Database db(path, SQLite::OPEN_READWRITE);
             db.exec("CREATE TABLE notes (t TEXT);");
             db.exec("INSERT INTO notes VALUES (hex(randomblob(6000)));");
             db.exec("INSERT INTO notes VALUES (hex(randomblob(6000)));");
             overwrite(static_cast<long>(fs::file_size(path)) - 4096, 4096);
         },
         State::Replaced, 3, true, "data.db.broken", true},
        // The log goes with its file: beside a new one it would be played into it.
        {"a page damaged, its log and index beside it",
         [&] {
             playedIntoALog();
             overwrite(static_cast<long>(fs::file_size(path)) - 4096, 4096);
         },
         State::Replaced, 3, true, "data.db.broken", true},
        {"its header damaged, its log and index beside it",
         [&] {
             playedIntoALog();
             overwrite(0, 100);
         },
         State::Replaced, 0, true, "data.db.broken", true},
        {"another program's database",
         [&] {
             SQLite::Database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE scores (name TEXT, points INTEGER);");
         },
         State::Replaced, 0, true, "data.db.broken", true},
        {"levelInfo of other columns",
         [&] {
             SQLite::Database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE levelInfo (id INTEGER PRIMARY KEY, levelNo TEXT);");
         },
         State::Replaced, 0, true, "data.db.broken", true},
        {"an earlier copy is a folder",
         [&] {
             std::ofstream(path) << std::string(3000, 'x');
             fs::create_directory(path + ".broken");
             std::ofstream(path + ".broken/inside") << "kept";
         },
         State::Replaced, 0, true, "data.db.broken.1", true},
        {"not a database, every copy's name taken",
         [&] {
             std::ofstream(path) << std::string(3000, 'x');
             for (int n = 0; n < engine::kMaxKeptCopies; ++n)
                 fs::create_directory(engine::keptName(path, n));
         },
         State::Stuck, -1, false, std::nullopt, false,
         [&] { fs::remove(engine::keptName(path, 7)); }, false},
        {"locked for writing by another program",
         [&] {
             played();
             holder = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
             holder->exec("BEGIN IMMEDIATE;");
         },
         State::Locked, 3, false, std::nullopt, false, [&] { holder.reset(); }, true},
        {"locked outright by another program",
         [&] {
             played();
             holder = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
             holder->exec("BEGIN EXCLUSIVE;");
             holder->exec("UPDATE levelInfo SET totalStar = 0;");  // not committed
         },
         State::Locked, -1, false, std::nullopt, false, [&] { holder.reset(); }, true},
        {"mode 000",
         [&] {
             played();
             fs::permissions(path, fs::perms::none);
         },
         State::Stuck, -1, false, std::nullopt, false,
         [&] { fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write); }, true},
        {"a directory in its place", [&] { fs::create_directory(path); }, State::Stuck, -1, false,
         std::nullopt, false, [&] { fs::remove(path); }, false},
        {"its folder mode 000",
         [&] {
             played();
             fs::permissions(h.documentsDir(), fs::perms::none);
         },
         State::Stuck, -1, false, std::nullopt, false,
         [&] { fs::permissions(h.documentsDir(), fs::perms::owner_all); }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(h.documentsDir());
        fs::create_directories(h.documentsDir());
        holder.reset();
        c.prepare();
        // Every file as it was, to find again afterwards; a journal is
        // SQLite's own, played back or removed by the connection it serves.
        std::map<std::string, std::string> before;
        for (auto& e : fs::recursive_directory_iterator(h.documentsDir()))
            if (e.is_regular_file() && e.path().string().find("-journal") == std::string::npos)
                before[fs::relative(e.path(), h.documentsDir()).string()] = slurp(e.path());

        ProgressDb::Options quick;
        quick.busyTimeoutMs = 50;
        auto db = ProgressDb::open(path, quick);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->state(), c.state) << db->report();
        EXPECT_EQ(db->writable(), c.writes);
        EXPECT_EQ(db->keptAs(), c.keptAs);
        EXPECT_EQ(db->rebuilt(), c.rebuilt);
        auto r3 = db->row(3);
        EXPECT_EQ(r3 ? r3->totalStar : -1, c.stars3);
        if (c.writes) {
            EXPECT_EQ(db->rowCount(), 50);
            for (int n = 1; n <= 50; ++n) EXPECT_TRUE(db->row(n)) << n;
            EXPECT_TRUE(db->bookLevelStart(12));
            EXPECT_EQ(db->row(12)->levelPlay, 1);
        } else {
            EXPECT_FALSE(db->bookLevelStart(12));
            EXPECT_FALSE(db->storeResult(3, 1, 0, 1));
            EXPECT_EQ(db->pendingWrites(), 2u);
            ASSERT_TRUE(c.mend);
            c.mend();  // nothing is written before the run tries again
        }

        for (auto& [name, bytes] : before) {
            std::string now = name;
            if (c.keptAs && name.rfind("data.db", 0) == 0 &&
                name.find(".broken") == std::string::npos)
                now = *c.keptAs + name.substr(std::string("data.db").size());
            else if (name == "data.db" && c.state != State::Stuck && c.state != State::Locked)
                continue;  // ours, written in place
            // The log's index is SQLite's own, rebuilt from the log by whoever opens it.
            if (name.ends_with("-shm"))
                EXPECT_TRUE(fs::exists(fs::path(h.documentsDir()) / now)) << name << " as " << now;
            else
                EXPECT_TRUE(slurp(fs::path(h.documentsDir()) / now) == bytes)
                    << name << " as " << now;
        }
        if (!c.writes) {
            // The run's next try makes the writes it kept, in order, on what was there.
            db->reopen();
            EXPECT_TRUE(db->writable()) << db->report();
            EXPECT_EQ(db->pendingWrites(), 0u);
            db.reset();
            auto after = ProgressDb::open(path, quick);
            ASSERT_TRUE(after->writable()) << after->report();
            EXPECT_EQ(after->row(12)->totalRetry, 1);
            EXPECT_EQ(after->row(12)->levelPlay, 1);
            EXPECT_EQ(after->row(3)->totalStar, c.playedKept ? 3 : 0);
            EXPECT_EQ(after->row(3)->levelBestScore, c.playedKept ? 1500 : 1);
            EXPECT_EQ(after->row(7)->totalRetry, c.playedKept ? 1 : 0);
        }
        db.reset();
        holder.reset();
    }
}

// With a writer, a commit does not sync on the frame: the log holds it at
// once (another connection reads it, a killed program keeps it) and its
// fsync waits on the writer's queue behind the documents.
TEST_F(ProgressDbTest, AWritersDatabaseCommitsToItsLogAndSyncsBehindTheDocuments) {
    engine::Files files(h.documentsDir(), {});
    std::mutex m;
    std::vector<std::function<void()>> posted;
    files.writeInBackground([&](std::function<void()> fn) {
        std::lock_guard lock(m);
        posted.push_back(std::move(fn));
    });
    ProgressDb::Options o;
    o.writer = &files;
    auto db = ProgressDb::open(path, o);
    ASSERT_TRUE(db->writable());
    files.drain();
    EXPECT_EQ(db->raw().execAndGet("PRAGMA journal_mode;").getString(), "wal");

    // The writer is held up by the document writes before it.
    WriterGate held(files, "documents");
    EXPECT_TRUE(db->storeResult(4, 1, 3, 2000));
    EXPECT_TRUE(db->bookLevelStart(5));
    // Rows merged from another device, written whole.
    EXPECT_TRUE(db->transact([](SQLite::Database& sql) {
        sql.exec("UPDATE levelInfo SET totalStar = 2, totalRetry = 4 WHERE levelNo = 6;");
    }));
    EXPECT_EQ(files.pendingWrites(), 4u) << "the held job and one sync per write";
    EXPECT_EQ(db->row(4)->totalStar, 3);
    EXPECT_EQ(ProgressDb::open(path)->row(4)->levelBestScore, 2000) << "committed already";
    EXPECT_EQ(ProgressDb::open(path)->row(6)->totalRetry, 4) << "committed already";
    held.release();
    files.drain();
    EXPECT_EQ(files.pendingWrites(), 0u);
    EXPECT_TRUE(posted.empty()) << "no failure to tell";
    db.reset();
    EXPECT_EQ(ProgressDb::open(path)->row(5)->totalRetry, 1);
}

// Checkpoints copy the log into the file and sync both: on the writer's own
// connection, never on the game's, however long the log grows (SQLite's own
// would come at about a thousand pages, in the frame's commit).
TEST_F(ProgressDbTest, TheGamesConnectionLeavesEveryCheckpointToTheWriter) {
    engine::Files files(h.documentsDir(), {});
    files.writeInBackground([](std::function<void()> fn) { fn(); });
    ProgressDb::Options o;
    o.writer = &files;
    auto db = ProgressDb::open(path, o);
    ASSERT_TRUE(db->writable());
    files.drain();
    const std::string fileBefore = slurp(path);

    WriterGate held(files);
    constexpr int kStarts = 1500;  // a page or more each: past SQLite's own threshold
    for (int i = 0; i < kStarts; ++i) ASSERT_TRUE(db->bookLevelStart(1 + i % 50));
    EXPECT_GT(std::filesystem::file_size(path + "-wal"), 1000u * 4096);
    EXPECT_EQ(slurp(path), fileBefore) << "the game's connection wrote its log into the file";
    EXPECT_EQ(db->row(50)->totalRetry, kStarts / 50);

    held.release();
    files.drain();
    // The file alone, without its log, holds every start now.
    const std::string alone = h.documentsDir() + "/alone.db";
    std::filesystem::copy_file(path, alone);
    auto copy = ProgressDb::open(alone);
    for (int n : {1, 27, 50}) EXPECT_EQ(copy->row(n)->totalRetry, kStarts / 50) << n;
}

// A first run seeds its new file before the first menu frame without waiting
// on the disk: one commit into the log, which a killed program keeps whole,
// while the writer syncs the file, the log and the folder behind whatever was
// queued before; later commits leave their sync to the writer too.
TEST_F(ProgressDbTest, ANewFileIsSeededIntoItsLogAndTheWriterSyncsIt) {
    namespace fs = std::filesystem;
    engine::Files files(h.documentsDir(), {});
    files.writeInBackground([](std::function<void()> fn) { fn(); });
    WriterGate held(files);
    ProgressDb::Options o;
    o.writer = &files;
    auto db = ProgressDb::open(path, o);
    ASSERT_EQ(db->state(), ProgressDb::State::Fresh) << db->report();
    EXPECT_EQ(files.pendingWrites(), 2u) << "the held job and the seeded file's sync";
    EXPECT_EQ(db->raw().execAndGet("PRAGMA journal_mode;").getString(), "wal");

    // What a kill now would leave: the file and its log as they are.
    const fs::path kept = fs::path(h.documentsDir()) / "kept";
    fs::create_directories(kept);
    for (const char* f : {"data.db", "data.db-wal"})
        if (fs::exists(fs::path(h.documentsDir()) / f))
            fs::copy_file(fs::path(h.documentsDir()) / f, kept / f);
    auto found = ProgressDb::open((kept / "data.db").string());
    EXPECT_EQ(found->state(), ProgressDb::State::Ok) << found->report();
    EXPECT_EQ(found->rowCount(), 50);

    EXPECT_TRUE(db->bookLevelStart(3));
    EXPECT_EQ(files.pendingWrites(), 3u);
    held.release();
    files.drain();
    EXPECT_EQ(files.pendingWrites(), 0u);
    db.reset();
    EXPECT_EQ(ProgressDb::open(path)->row(3)->totalRetry, 1);
}

// Counts the syncs SQLite asks of the disk on one thread, through a VFS laid
// over the default one for the test's length.
class SyncCounter {
  public:
    explicit SyncCounter(std::thread::id watched) {
        watched_ = watched;
        parent_ = sqlite3_vfs_find(nullptr);
        vfs_ = *parent_;
        vfs_.zName = "count-syncs";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + parent_->szOsFile;
        vfs_.xOpen = &SyncCounter::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCounter() { sqlite3_vfs_unregister(&vfs_); }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;
    int onWatched() const { return onWatched_; }
    int elsewhere() const { return elsewhere_; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->base.pMethods = nullptr;
        const int rc = parent_->xOpen(parent_, name, file->real, flags, out);
        if (file->real->pMethods) {
            methods_ = *file->real->pMethods;
            methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), p, n, o);
            };
            methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xWrite(real(f), p, n, o);
            };
            methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
                return real(f)->pMethods->xTruncate(real(f), n);
            };
            methods_.xSync = [](sqlite3_file* f, int flags) {
                ++(std::this_thread::get_id() == watched_ ? onWatched_ : elsewhere_);
                return real(f)->pMethods->xSync(real(f), flags);
            };
            methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
                return real(f)->pMethods->xFileSize(real(f), n);
            };
            methods_.xLock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xLock(real(f), l);
            };
            methods_.xUnlock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xUnlock(real(f), l);
            };
            methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                return real(f)->pMethods->xCheckReservedLock(real(f), r);
            };
            methods_.xFileControl = [](sqlite3_file* f, int op, void* a) {
                return real(f)->pMethods->xFileControl(real(f), op, a);
            };
            methods_.xSectorSize = [](sqlite3_file* f) {
                return real(f)->pMethods->xSectorSize(real(f));
            };
            methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            methods_.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), i, n, e, p);
            };
            methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
                return real(f)->pMethods->xShmLock(real(f), o, n, fl);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int d) {
                return real(f)->pMethods->xShmUnmap(real(f), d);
            };
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), o, n, p);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            };
            file->base.pMethods = &methods_;
        }
        return rc;
    }
    static inline sqlite3_vfs* parent_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    static inline std::thread::id watched_;
    static inline std::atomic<int> onWatched_{0};
    static inline std::atomic<int> elsewhere_{0};
    sqlite3_vfs vfs_{};
};

// With a writer the game's thread never waits on the disk for data.db: not to
// seed a new file, not for a commit, and not when a commit after one of the
// writer's checkpoints starts the log over (SQLite syncs the log's new header
// there unless told the writer does it).
TEST_F(ProgressDbTest, TheGamesThreadNeverSyncsTheDatabase) {
    SyncCounter syncs(std::this_thread::get_id());
    {
        engine::Files files(h.documentsDir(), {});
        files.writeInBackground([](std::function<void()> fn) { fn(); });
        ProgressDb::Options o;
        o.writer = &files;
        auto db = ProgressDb::open(path, o);
        ASSERT_EQ(db->state(), ProgressDb::State::Fresh) << db->report();
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < ProgressDb::kCommitsPerCheckpoint; ++i)
                ASSERT_TRUE(db->bookLevelStart(1 + i % 50));
            files.drain();  // the checkpoint is done: the next commit starts the log over
            ASSERT_TRUE(db->storeResult(1 + round, 1, 3, 900));
            files.drain();
        }
        EXPECT_EQ(syncs.onWatched(), 0);
        EXPECT_GT(syncs.elsewhere(), 0) << "the writer's checkpoints sync";
    }
    EXPECT_EQ(ProgressDb::open(path)->row(2)->levelBestScore, 900);
}

// Rows written across several of the writer's checkpoints are all there
// again however the run ends: the program killed once its saves are synced,
// a suspend, an ordinary exit (which takes the log away with it).
TEST_F(ProgressDbTest, RowsWrittenAcrossCheckpointsSurviveEveryEnd) {
    enum class End { Killed, Suspended, Exited };
    for (End end : {End::Killed, End::Suspended, End::Exited}) {
        SCOPED_TRACE(static_cast<int>(end));
        const std::filesystem::path dir = std::filesystem::path(h.documentsDir()) / "run";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "data.db").string();
        const std::filesystem::path kept = std::filesystem::path(h.documentsDir()) / "kept";
        std::filesystem::remove_all(kept);
        std::filesystem::create_directories(kept);

        std::map<int, std::pair<int, int>> best;  // level: stars, best score
        std::map<int, int> starts;
        {
            engine::Files files(dir, {});
            files.writeInBackground([](std::function<void()> fn) { fn(); });
            ProgressDb::Options o;
            o.writer = &files;
            auto db = ProgressDb::open(file, o);
            std::mt19937 random(7);
            for (int i = 0; i < ProgressDb::kCommitsPerCheckpoint * 3 + 17; ++i) {
                const int n = 1 + static_cast<int>(random() % 50);
                if (i % 3 == 0) {
                    const int stars = 1 + static_cast<int>(random() % 3);
                    const int score = 100 * (1 + static_cast<int>(random() % 90));
                    ASSERT_TRUE(db->storeResult(n, 1, stars, score));
                    auto& b = best[n];
                    b.first = std::max(b.first, stars);
                    b.second = std::max(b.second, score);
                } else {
                    ASSERT_TRUE(db->bookLevelStart(n));
                    ++starts[n];
                }
            }
            if (end == End::Suspended) db->checkpoint();
            files.drain();
            if (end != End::Exited) {
                // What a kill now would leave: the file and its log as they are.
                for (const char* f : {"data.db", "data.db-wal"})
                    if (std::filesystem::exists(dir / f))
                        std::filesystem::copy_file(dir / f, kept / f);
            }
        }
        const std::filesystem::path found = end == End::Exited ? dir : kept;
        if (end == End::Exited) {
            EXPECT_FALSE(std::filesystem::exists(dir / "data.db-wal"))
                << "the log outlived the run";
        }
        auto again = ProgressDb::open((found / "data.db").string());
        ASSERT_EQ(again->state(), ProgressDb::State::Ok);
        for (int n = 1; n <= 50; ++n) {
            auto r = again->row(n);
            ASSERT_TRUE(r) << n;
            EXPECT_EQ(r->totalRetry, starts[n]) << n;
            EXPECT_EQ(r->totalStar, best[n].first) << n;
            EXPECT_EQ(r->levelBestScore, best[n].second) << n;
        }
    }
}

// The game folds data.db's log back into the file when it is suspended or
// ended, so the file alone holds every row: nothing depends on a log that a
// sleeping game might not come back to.
TEST(ProgressDbInTheGame, TheFileAloneHoldsTheRowsAtSuspendAndExit) {
    for (auto ending : {engine::SystemEvent::Type::Suspend, engine::SystemEvent::Type::Exit}) {
        SCOPED_TRACE(ending == engine::SystemEvent::Type::Suspend ? "suspend" : "exit");
        GameHarness h;
        h.launch();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.game().db->bookLevelStart(9));
        ASSERT_TRUE(h.game().db->storeResult(9, 1, 2, 4500));
        h.rt().events().dispatch(engine::SystemEvent{ending});
        const std::filesystem::path alone = std::filesystem::path(h.documentsDir()) / "alone.db";
        std::filesystem::copy_file(std::filesystem::path(h.documentsDir()) / "data.db", alone);
        auto copy = ProgressDb::open(alone.string());
        ASSERT_TRUE(copy->row(9));
        EXPECT_EQ(copy->row(9)->totalRetry, 3);
        EXPECT_EQ(copy->row(9)->levelBestScore, 4500);
    }
}

}  // namespace
