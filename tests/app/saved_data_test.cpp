// The player's saved data against what a disk, a crash or another program
// can do to it: the game always starts and plays on, and nothing the player
// earned is thrown away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/game_harness.hpp"
#include "editor/level_editor.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "support/full_disk.hpp"
#include "support/pipe_in_place.hpp"
#include "support/user_permissions.hpp"

using namespace bingle;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "1";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

struct Deep {
    const char* name;
    std::string text;
};

// A value 300,000 levels down, as arrays and as objects.
std::vector<Deep> deepValues() {
    return {{"arrays", nested(300000, "[", "]")}, {"objects", nested(300000, "{\"k\":", "}")}};
}

TEST(SavedData, DeepDocumentsAreKeptAsideAndTheGameRuns) {
    struct Doc {
        const char* file;
        std::function<std::string(const std::string&)> underAKey;  // an otherwise good document
    } docs[] = {
        {kGameDataFile,
         [](const std::string& d) { return R"({"totalCoin":900,"extra":)" + d + "}"; }},
        {kLevelFile,
         [](const std::string& d) {
             return R"([{"level":12,"extra":)" + d + R"(},{"level":0},{"level":0}])";
         }},
    };
    for (auto& doc : docs) {
        for (auto& deep : deepValues()) {
            for (bool top : {true, false}) {
                const std::string text = top ? deep.text : doc.underAKey(deep.text);
                SCOPED_TRACE(std::string(doc.file) + ", " + deep.name +
                             (top ? " at the top" : " under a key"));
                GameHarness h;
                auto& files = h.game().files;
                std::ofstream(files.documentPath(doc.file), std::ios::binary) << text;
                h.launch();
                h.advance(1000);
                EXPECT_EQ(h.rt().scenes().currentName(), "menu");
                EXPECT_EQ(slurp(files.documentPath(std::string(doc.file) + ".broken")), text);
                EXPECT_TRUE(readGameData(files, doc.file)) << "a readable one took its place";
                // The level selection reads level.txt again; the next launch reads both.
                h.rt().scenes().gotoScene("levelSelection", engine::Effect::None);
                h.advance(500);
                EXPECT_EQ(h.rt().scenes().currentName(), "levelSelection");
                h.relaunch();
                h.advance(500);
                EXPECT_EQ(h.rt().scenes().currentName(), "menu");
                EXPECT_EQ(h.g().gamePlayed, 2);
            }
        }
    }
}

// The editor's saved level is read from the resources; a deep one is left
// where it is and the editor opens with a bare stage.
TEST(SavedData, ADeepEditorLevelOpensABareEditor) {
    std::string tmpl = (fs::temp_directory_path() / "bingle-deep-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path res = tmpl;
    for (auto& e : fs::directory_iterator(BINGLE_ASSET_DIR))
        if (e.path().filename() != CreateLevel::kLevelFile)
            fs::create_symlink(e.path(), res / e.path().filename());
    for (auto& deep : deepValues()) {
        for (bool top : {true, false}) {
            SCOPED_TRACE(std::string(deep.name) + (top ? " at the top" : " under a key"));
            const std::string text =
                top ? deep.text
                    : R"({"objects":[{"name":"stand","x":20,"y":200}],"levels":{"retry":3},"extra":)" +
                          deep.text + "}";
            std::ofstream(res / CreateLevel::kLevelFile, std::ios::binary) << text;
            GameHarness::Options o;
            o.resourceDir = res.string();
            GameHarness h(o);
            h.launch();
            h.g().editorResumesLast = true;
            h.rt().scenes().gotoScene("createLevel", engine::Effect::None);
            h.advance(1000);
            EXPECT_EQ(h.rt().scenes().currentName(), "createLevel");
            EXPECT_EQ(slurp(res / CreateLevel::kLevelFile), text);
        }
    }
    fs::remove_all(res);
}

// With a database held by another program the game starts at once after the
// wait and says so in its debug output. The progress it cannot write is kept,
// the player is told, and it is written once the other program lets go.
TEST(SavedData, ADatabaseHeldByAnotherProgramIsToldAndWrittenOnceItIsFree) {
    GameHarness h;
    h.launch();
    const std::string path = h.game().files.documentPath("data.db").string();
    h.game().db->storeResult(3, 1, 3, 1500);
    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE;");

    // The next launch, whose wait is made short.
    GameHarness::Options o;
    o.documentsDir = h.documentsDir();
    GameHarness next(o);
    next.game().settings.dbBusyTimeoutMs = 50;
    std::vector<std::string> said;
    next.rt().debugSink = [&](const std::string& m) { said.push_back(m); };
    next.launch();
    EXPECT_EQ(next.rt().scenes().currentName(), "menu");
    EXPECT_EQ(next.game().db->state(), ProgressDb::State::Locked);
    bool told = false;
    for (auto& m : said) told = told || m.find("locked") != std::string::npos;
    EXPECT_TRUE(told);
    next.g().levelNo = 3;
    next.rt().scenes().gotoScene("level-player", engine::Effect::None);
    next.advance(500);
    EXPECT_EQ(next.rt().scenes().currentName(), "level-player");
    ASSERT_TRUE(next.rt().alerts().isOpen()) << "the start could not be booked";
    EXPECT_EQ(next.rt().alerts().current()->title, "Progress not saved");
    EXPECT_TRUE(next.answerAlert("OK"));
    EXPECT_EQ(ProgressDb::open(path, {50, nullptr})->row(3)->totalRetry, 0) << "not yet";
    other.exec("ROLLBACK;");
    // The level's end writes what was kept.
    next.g().outcome = LevelOutcome::Won;
    anim::calculateScore(next.game(), 2, 3, 0, 1);
    next.frame();
    EXPECT_FALSE(next.rt().alerts().isOpen());
    next.drain();
    auto db = ProgressDb::open(path);
    EXPECT_EQ(db->row(3)->totalStar, 3);
    EXPECT_EQ(db->row(3)->totalRetry, 1) << "the start was booked";
    EXPECT_EQ(db->row(3)->levelBestScore, 12650);
}

// data.db that cannot be written from the launch on. The run plays on, the
// player is told once, and the stars and starts of the levels played meanwhile
// are written, in order, once the fault is gone: at the next level's end or
// when the level selection opens the file again.
TEST(SavedData, ADatabaseThatCannotBeWrittenKeepsTheRunsProgressUntilItCan) {
    std::unique_ptr<SQLite::Database> holder;  // another program's connection
    UserPermissions asAUser;                   // mode 000 stops root too
    struct Fault {
        const char* name;
        std::function<void(const fs::path&db)> make, mend;
        bool earlierKept;  // an earlier run's progress is still in the file
    } faults[] = {
        {"held by another program for 8 s",
         [&](const fs::path& db) {
             holder = std::make_unique<SQLite::Database>(db.string(), SQLite::OPEN_READWRITE);
             holder->exec("BEGIN EXCLUSIVE;");
         },
         [&](const fs::path&) { holder.reset(); }, true},
        {"mode 000", [](const fs::path& db) { fs::permissions(db, fs::perms::none); },
         [](const fs::path& db) {
             fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
         },
         true},
        {"a directory in its place",
         [](const fs::path& db) {
             fs::remove(db);
             fs::create_directory(db);
         },
         [](const fs::path& db) { fs::remove(db); }, false},
        {"its folder mode 000",
         [](const fs::path& db) { fs::permissions(db.parent_path(), fs::perms::none); },
         [](const fs::path& db) { fs::permissions(db.parent_path(), fs::perms::owner_all); }, true},
    };
    for (auto& fault : faults) {
        for (bool atSelection : {false, true}) {
            SCOPED_TRACE(std::string(fault.name) +
                         (atSelection ? ", then the level selection" : ", then a level's end"));
            GameHarness h;
            const fs::path db = h.game().files.documentPath("data.db");
            ProgressDb::open(db.string())->storeResult(3, 1, 3, 1500);  // an earlier run's
            fault.make(db);
            h.game().settings.dbBusyTimeoutMs = 50;
            h.launch();
            ASSERT_EQ(h.rt().scenes().currentName(), "menu");
            ASSERT_FALSE(h.game().db->writable()) << h.game().db->report();

            // Level 4 is started and won with three stars, level 5 with two.
            auto& g = h.g();
            g.levelNo = 4;
            h.rt().scenes().gotoScene("level-player", engine::Effect::None);
            h.advance(500);
            g.outcome = LevelOutcome::Won;
            anim::calculateScore(h.game(), 2, 3, 3, 1);
            h.frame();
            ASSERT_TRUE(h.rt().alerts().isOpen());
            EXPECT_EQ(h.rt().alerts().current()->title, "Progress not saved");
            EXPECT_TRUE(h.answerAlert("OK"));
            g.levelNo = 5;
            anim::calculateScore(h.game(), 1, 3, 0, 1);
            h.frame();
            EXPECT_FALSE(h.rt().alerts().isOpen()) << "told once a run";

            h.advance(8000);
            fault.mend(db);
            if (atSelection) {
                h.rt().scenes().gotoScene("levelSelection", engine::Effect::None);
                h.advance(500);
            } else {
                g.levelNo = 6;
                anim::calculateScore(h.game(), 0, 3, 0, 1);
            }
            h.frame();
            EXPECT_FALSE(h.rt().alerts().isOpen());
            EXPECT_EQ(h.game().db->pendingWrites(), 0u);
            h.drain();

            auto stored = ProgressDb::open(db.string());
            EXPECT_EQ(stored->row(3)->totalStar, fault.earlierKept ? 3 : 0);
            EXPECT_EQ(stored->row(4)->totalRetry, 1);
            EXPECT_EQ(stored->row(4)->levelPlay, 1);
            EXPECT_EQ(stored->row(4)->totalStar, 3);
            EXPECT_EQ(stored->row(4)->levelBestScore, 2 * 6325 + 3 * 725);
            EXPECT_EQ(stored->row(5)->totalStar, 2);
            EXPECT_EQ(stored->row(6)->totalStar, atSelection ? 0 : 1);
        }
    }
}

// A data.db that had to be made again is told once; a whole one, or the first
// run's missing one, is not. What still reads is kept.
TEST(SavedData, ARebuiltDatabaseIsToldOnceAndKeepsWhatReads) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db)> make;
        bool told;
        int stars3;  // level 3's stars afterwards
    } cases[] = {
        {"none yet", [](const fs::path&) {}, false, 0},
        {"whole", [](const fs::path&) {}, false, 3},
        {"0 bytes", [](const fs::path& db) { std::ofstream(db, std::ios::trunc).flush(); }, true,
         0},
        {"a damaged page",
         [](const fs::path& db) {
             std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             f << std::string(4096, '\x5a');
         },
         true, 0},
        {"another program's",
         [](const fs::path& db) {
             fs::remove(db);
             SQLite::Database(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE scores (name TEXT, points INTEGER);");
         },
         true, 0},
        {"rows missing",
         [](const fs::path& db) {
             SQLite::Database(db.string(), SQLite::OPEN_READWRITE)
                 .exec("DELETE FROM levelInfo WHERE levelNo > 40;");
         },
         true, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        const fs::path db = h.game().files.documentPath("data.db");
        if (std::string(c.name) != "none yet")
            ProgressDb::open(db.string())->storeResult(3, 1, 3, 1500);
        c.make(db);
        h.launch();
        ASSERT_EQ(h.rt().alerts().isOpen(), c.told);
        if (c.told) {
            EXPECT_EQ(h.rt().alerts().current()->title, "Level progress rebuilt");
            EXPECT_EQ(h.rt().alerts().current()->text,
                      "Some of your level progress could not be read and had to be rebuilt. "
                      "Everything that could still be read is kept.");
            EXPECT_TRUE(h.answerAlert("OK"));
        }
        EXPECT_FALSE(h.rt().alerts().isOpen()) << "told once";
        EXPECT_EQ(h.game().db->row(3)->totalStar, c.stars3);
        EXPECT_EQ(h.game().db->rowCount(), 50);
        h.relaunch();
        EXPECT_FALSE(h.rt().alerts().isOpen()) << "the next run finds it whole";
    }
}

// A full disk: every save fails. The player is told once, the documents stay
// as they were, whole, and the game goes on.
TEST(SavedData, ASaveOnAFullDiskIsToldOnceAndKeepsThePreviousDocuments) {
    GameHarness h;
    h.launch();
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 500; });
    updateLevelData(h.game().files, [](json& d) { d[0]["level"] = 2; });
    h.game().db->storeResult(2, 1, 2, 900);
    h.relaunch();
    auto& files = h.game().files;  // the new run's
    const std::string gameData = slurp(files.documentPath(kGameDataFile));
    const std::string levels = slurp(files.documentPath(kLevelFile));

    auto full = std::make_unique<FullDisk>();  // nothing more fits on the disk

    // Level 3 is won with three coins: what the level's end saves.
    auto& g = h.g();
    g.levelNo = 3;
    g.outcome = LevelOutcome::Won;
    anim::calculateScore(h.game(), 2, 3, 3, 1);
    updateLevelData(files, [](json& d) { d[0]["level"] = 3; });
    h.frame();
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().alerts().current()->title, "Progress not saved");
    EXPECT_EQ(h.rt().alerts().current()->text,
              "Your progress could not be saved. Please free some space on your device.");
    EXPECT_TRUE(h.answerAlert("OK"));
    // The next level's end fails too, and is not told again.
    anim::calculateScore(h.game(), 2, 3, 1, 1);
    h.game().db->bookLevelStart(4);
    h.frame();
    EXPECT_FALSE(h.rt().alerts().isOpen());

    full.reset();

    EXPECT_EQ(slurp(files.documentPath(kGameDataFile)), gameData);
    EXPECT_EQ(slurp(files.documentPath(kLevelFile)), levels);
    for (auto& e : fs::directory_iterator(files.documentsDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    EXPECT_EQ(h.game().db->row(2)->totalStar, 2);
    EXPECT_EQ(h.game().db->row(3)->totalStar, 3) << "the run reads what it keeps";
    EXPECT_EQ(h.game().db->rowCount(), 50);
    const std::string dbPath = files.documentPath("data.db").string();
    EXPECT_EQ(ProgressDb::open(dbPath)->row(3)->totalStar, 0) << "and has not written it";
    // Space again: the game saves as before, the kept rows first.
    EXPECT_TRUE(updateGameData(files, [](json& d) { d["totalCoin"] = 600; }));
    EXPECT_EQ(gameDataInt(files, "totalCoin"), 600);
    EXPECT_TRUE(h.game().db->bookLevelStart(5));
    h.drain();
    auto stored = ProgressDb::open(dbPath);
    EXPECT_EQ(stored->row(3)->totalStar, 3);
    EXPECT_EQ(stored->row(4)->totalRetry, 1);
    EXPECT_EQ(stored->row(5)->totalRetry, 1);
    EXPECT_FALSE(h.rt().alerts().isOpen());
}

// A document the game cannot read for a reason other than its content may
// still hold everything the player earned: it is left where it is, the run
// plays on the first-run values without writing over it, the player is told
// once, and the run after the fault is gone reads the old progress back and
// saves again.
TEST(SavedData, ADocumentThatCannotBeReadIsLeftAloneToldOnceAndReadBackLater) {
    struct Fault {
        const char* what;
        // Puts the fault at `doc` (its content moved to `stash` where the fault
        // takes its place); what it returns lives until the fault is cleared.
        std::function<std::shared_ptr<void>(const fs::path& doc, const fs::path& stash,
                                            engine::Files& files)>
            make;
    } faults[] = {
        {"refused (mode 000)",
         [](const fs::path& doc, const fs::path&, engine::Files& files) -> std::shared_ptr<void> {
             fs::permissions(doc, fs::perms::none);
             const int fd = ::open(doc.c_str(), O_RDONLY);
             if (fd >= 0) {  // root reads anything: refuse it as for everyone else
                 ::close(fd);
                 auto system = std::make_shared<engine::FileSystem>(engine::FileSystem::real());
                 system->open = [doc](const char* path, int flags) {
                     if (fs::path(path) != doc) return ::open(path, flags);
                     errno = EACCES;
                     return -1;
                 };
                 files.useFileSystem(system);
             }
             return nullptr;
         }},
        {"a folder in its place",
         [](const fs::path& doc, const fs::path& stash, engine::Files&) -> std::shared_ptr<void> {
             fs::rename(doc, stash);
             fs::create_directory(doc);
             std::ofstream(doc / "inside") << "kept";
             return nullptr;
         }},
        {"a pipe in its place",
         [](const fs::path& doc, const fs::path& stash, engine::Files&) -> std::shared_ptr<void> {
             fs::rename(doc, stash);
             return std::make_shared<PipeInPlace>(doc);
         }},
    };
    for (const char* name : {kGameDataFile, kLevelFile}) {
        for (auto& fault : faults) {
            SCOPED_TRACE(std::string(name) + ", " + fault.what);
            GameHarness h;
            const fs::path dir = h.documentsDir();
            {
                json d = defaultGameData();
                d["totalCoin"] = 2625;
                d["gamePlayed"] = 5;
                d["tableCreate"] = 0;
                engine::Files disk(dir, {});
                writeGameData(disk, kGameDataFile, d);
                writeGameData(disk, kLevelFile,
                              json::parse(R"([{"level":12},{"level":0},{"level":0}])"));
            }
            const fs::path doc = dir / name;
            const fs::path stash = dir / (std::string("stash-") + name);
            const std::string stored = slurp(doc);
            auto held = fault.make(doc, stash, h.game().files);

            h.launch();
            h.advance(500);
            EXPECT_EQ(h.rt().scenes().currentName(), "menu");
            const engine::AlertInfo* told = h.rt().alerts().current();
            EXPECT_TRUE(told) << "the player is told";
            if (told) {
                EXPECT_EQ(told->title, "Progress not saved");
                EXPECT_TRUE(h.answerAlert("OK"));
            }
            const bool coinsUnread = std::string(name) == kGameDataFile;
            EXPECT_EQ(h.g().totalCoin, coinsUnread ? 0 : 2625) << "what it could read";
            EXPECT_EQ(levelReached(h.game().files, 1), coinsUnread ? 12 : 0);
            // A level's end saves into both documents: the unread one is
            // refused, and the player is not told again.
            h.g().levelNo = 13;
            h.g().outcome = LevelOutcome::Won;
            anim::calculateScore(h.game(), 2, 3, 3, 1);
            updateLevelData(h.game().files, [](json& d) { d[0]["level"] = 13; });
            h.advance(500);
            EXPECT_FALSE(h.rt().alerts().isOpen());
            h.drain();

            held.reset();  // the fault is gone
            struct stat st {};
            ASSERT_EQ(::lstat(doc.c_str(), &st), 0);
            if (fs::exists(stash)) {  // a folder or a pipe took its place
                if (S_ISDIR(st.st_mode))
                    EXPECT_EQ(slurp(doc / "inside"), "kept") << "the folder is left as it was";
                else
                    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left where it was";
                fs::remove_all(doc);
                fs::rename(stash, doc);
            } else {
                EXPECT_TRUE(S_ISREG(st.st_mode));
                fs::permissions(doc, fs::perms::owner_read | fs::perms::owner_write);
            }
            EXPECT_EQ(slurp(doc), stored) << "nothing written over it";
            for (auto& e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos)
                    << e.path();

            h.relaunch();
            h.advance(500);
            EXPECT_FALSE(h.rt().alerts().isOpen());
            auto& files = h.game().files;
            if (coinsUnread) {
                EXPECT_EQ(h.g().totalCoin, 2625) << "read back";
                EXPECT_EQ(h.g().gamePlayed, 6);
                EXPECT_EQ(gameDataInt(files, "gamePlayed"), 6) << "and saved again";
            } else {
                EXPECT_EQ(levelReached(files, 1), 12) << "read back";
                EXPECT_TRUE(updateLevelData(files, [](json& d) { d[0]["level"] = 13; }));
                h.drain();
                EXPECT_EQ(levelReached(engine::Files(dir, {}), 1), 13) << "and saved again";
            }
        }
    }
}

// Temporaries of writes that were cut short go at the next launch; those of a
// writer still running, and everything that is no temporary of ours, stay.
TEST(SavedData, LeftoverTemporariesGoAtLaunch) {
    GameHarness h;
    auto& files = h.game().files;
    const fs::path dir = files.documentsDir();
    const std::string running = ".level.txt.tmp-1-Ab3dEf";  // pid 1 is always alive
    const std::vector<std::string> gone = {
        ".game-data.txt.tmp-999999999-Q1w2E3",  // its writer is gone
        ".game-data.txt.tmp-x7Yz9Q",            // an older build's
        ".level.txt.tmp-" + std::to_string(::getpid()) + "-zzzzzz",
    };
    const std::vector<std::string> kept = {running, "notes.tmp-123456", ".hidden",
                                           "game.tmp-1-abcdef"};
    for (auto& n : gone) std::ofstream(dir / n) << "{";
    for (auto& n : kept) std::ofstream(dir / n) << "{";
    h.launch();
    for (auto& n : gone) EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
}

}  // namespace
