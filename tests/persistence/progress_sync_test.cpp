/*
 * Plays out two devices and a server in memory, with real documents, a real database and a
 * temporary directory for each device. Device changes its files through earn, play, buy and the
 * like; sync then builds a record from them, merges it into the server's and applies the result
 * back. The tests compare what both devices hold after such exchanges, including lost answers,
 * wrong clocks, refused texts, cleared documents and a lost ledger. A change on one device reaches
 * the other only after the first has synced and then the second.
 */
#include "persistence/progress_sync.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/files.hpp"
#include "persistence/balance_ledger.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"

using namespace bingle;
using namespace bingle::progress;
namespace fs = std::filesystem;

namespace {

constexpr long long kDay = 24LL * 3600 * 1000;
constexpr long long kStart = 1798848000000;  // 2027-01-01

fs::path freshDir() {
    static std::atomic<int> n{0};
    fs::path p = fs::temp_directory_path() /
                 ("bingle-sync-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    // The process id and the counter keep directories of running tests apart, but a process id can
    // be reused, so leftovers under the same name are removed first.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One player's device, as the game leaves it: documents and level rows,
// changed only the way the game changes them.
struct Device {
    // Members are initialised in the order they are declared, and files is built from dir, so dir
    // has to stay above it.
    fs::path dir = freshDir();
    engine::Files files{dir, {}};
    std::unique_ptr<ProgressDb> db;
    long long clock = kStart;  // this device's clock, which may be wrong

    Device() {
        // Durability is not what is tested here: writes skip the syncs.
        auto quick = std::make_shared<engine::FileSystem>(engine::FileSystem::real());
        // Returning 0 reports success to the caller. The replacement is installed before the first
        // document is written, so the default documents already benefit.
        quick->sync = [](int, const char*) { return 0; };
        files.useFileSystem(quick);
        writeGameData(files, kGameDataFile, defaultGameData());
        writeGameData(files, kLevelFile, defaultLevelData());
        db = ProgressDb::open((dir / "data.db").string());
        db->raw().exec("PRAGMA synchronous=OFF;");
        db->createAndSeed();
    }
    ~Device() {
        // The database is closed before its directory goes; otherwise it would still hold data.db
        // open while the file is being deleted.
        db.reset();
        fs::remove_all(dir);
    }

    int get(const char* key) { return gameDataInt(files, key); }
    void earn(int coins) {
        updateGameData(files, [&](json& d) { d["totalCoin"] = d["totalCoin"].get<int>() + coins; });
    }
    // A level played to its end: its start, its result, the coins it paid.
    void play(int level, int stars, int score, int coins) {
        // The start is booked apart from the result, and it is the start that totalRetry counts in
        // the tests below. The level reached moves only upward and only with at least one star:
        // after level 2 is won, replaying level 1 leaves it at 2.
        db->bookLevelStart(level);
        db->storeResult(level, 1, stars, score);
        if (stars > 0 && levelReached(files, 1) < level)
            updateLevelData(files, [&](json& d) { d[0]["level"] = level; });
        earn(coins);
    }
    // As the shop does it: only with the coins for it.
    bool buy(const std::string& key, int price) {
        if (get("totalCoin") < price) return false;
        // Price and goods change in one update, so no record can be built from a document that has
        // paid without receiving. A power pack adds 3 to the count, so 1 becomes 4, while other
        // keys are set to 1, meaning owned but not in use.
        updateGameData(files, [&](json& d) {
            d["totalCoin"] = d["totalCoin"].get<int>() - price;
            if (key.rfind("TarvoPower", 0) == 0)
                d[key] = d[key].get<int>() + 3;
            else
                d[key] = 1;
        });
        return true;
    }
    void useCharacter(int k) {
        updateGameData(files, [&](json& d) {
            // The character in use falls back to owned before the new one is set to 2, which keeps
            // a single 2 among the four keys. Ownership is not checked here, so callers buy the
            // character first.
            for (int i = 1; i <= 4; ++i) {
                std::string key = "buyChar" + std::to_string(i);
                if (d[key].get<int>() == 2) d[key] = 1;
            }
            d["buyChar" + std::to_string(k)] = 2;
        });
    }
    void music(int mute) {
        updateGameData(files, [&](json& d) { d["musicMute"] = mute; });
    }
    Record record() { return buildRecord(files, *db, clock); }
    // Online: the record goes up, the server keeps the merge and answers it.
    void sync(Record& server) {
        // The server merges before it answers, so the device gets back its own news together with
        // everything the other device sent earlier. Calling this with nothing new must leave both
        // sides as they were.
        server = merge(server, record());
        ASSERT_TRUE(applyRecord(files, *db, server, clock));
    }
    int character() {
        for (int k = 1; k <= 4; ++k)
            if (get(("buyChar" + std::to_string(k)).c_str()) == 2) return k;
        return 0;
    }
    std::string doc(const char* name) {
        // The text is returned unparsed so that comparisons are byte for byte. A file that cannot
        // be opened gives an empty string.
        std::ifstream in(dir / name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

struct World {
    Device a, b;
    Record server;
};

struct Expected {
    int coins;
    // The score is the one that came with the most stars, while the best is the highest of all, so
    // the best can exceed it. Plays are summed over both devices.
    int level1Stars, level1Score, level1Best, level1Plays;
    int reached;
    std::array<int, 4> characters;  // as game-data.txt holds them
    int musicMute;
};

TEST(ProgressSync, TwoDevicesMergeFairly) {
    struct Case {
        const char* name;
        std::function<void(World&)> play;
        Expected both;
    } cases[] = {
        {"played apart: both games' coins, the best stars and score, starts summed",
         [](World& w) {
             // Coins are 100 + 40 + 50 + 25 + 25 = 240. Level 1 is started twice on each device,
             // making 4, and b's 3 stars bring their score of 800 while a's 1100 stays the best.
             w.a.play(1, 2, 1000, 100);  // before they were linked
             w.b.play(1, 1, 600, 40);
             w.a.sync(w.server);
             w.b.sync(w.server);
             w.a.play(1, 2, 1100, 50);
             w.b.play(1, 3, 800, 25);
             w.b.play(2, 1, 300, 25);
         },
         {240, 3, 800, 1100, 4, 2, {0, 0, 0, 2}, 0}},
        {"together: turn about, online, nothing counted twice",
         [](World& w) {
             for (int round = 0; round < 3; ++round) {
                 w.a.play(1, 1, 500 + round, 25);
                 w.a.sync(w.server);
                 w.b.play(1, 1, 400, 25);
                 w.b.sync(w.server);
             }
         },
         {150, 1, 502, 502, 6, 1, {0, 0, 0, 2}, 0}},
        {"one offline for a week: its earnings and purchase arrive, the other's stay",
         [](World& w) {
             w.a.earn(3000);
             w.a.sync(w.server);
             w.b.sync(w.server);
             // b does not hear of this purchase until the final syncs, so it can spend 2000 of the
             // same 3000 coins. Both purchases fit: 3000 - 1000 - 2000 leaves 0, and fourteen
             // games at 25 coins add 350.
             ASSERT_TRUE(w.a.buy("buyChar2", 1000));
             for (int day = 1; day <= 7; ++day) {
                 w.a.clock += kDay;
                 w.a.play(1, 1, 100 * day, 25);
                 w.b.clock += kDay;
                 w.b.play(1, 2, 50, 25);
                 w.b.sync(w.server);
             }
             ASSERT_TRUE(w.b.buy("buyChar3", 2000));
             w.b.sync(w.server);
         },
         {3000 - 1000 - 2000 + 14 * 25, 2, 50, 700, 14, 1, {0, 1, 1, 2}, 0}},
        {"the same result sent twice: the answer was lost, the record sent again",
         [](World& w) {
             w.a.sync(w.server);
             w.b.sync(w.server);
             w.a.play(1, 3, 2000, 75);
             // The same record is merged twice, then a third one is built although no answer was
             // applied. The 75 coins and the single start must not grow, so building a record
             // again must not book the same change again.
             Record sent = w.a.record();
             w.server = merge(w.server, sent);  // no answer came back
             w.server = merge(w.server, sent);
             w.server = merge(w.server, w.a.record());
         },
         {75, 3, 2000, 2000, 1, 1, {0, 0, 0, 2}, 0}},
        {"clocks that disagree: the later choice wins, not the later clock",
         [](World& w) {
             w.a.clock += 365 * kDay;  // a year ahead
             w.a.earn(500);
             ASSERT_TRUE(w.a.buy("buyChar1", 500));
             w.a.useCharacter(1);
             w.a.music(1);
             w.a.sync(w.server);
             w.b.sync(w.server);
             ASSERT_EQ(w.b.character(), 1);
             // b's clock is now a year behind a's, so a stamp taken straight from that clock would
             // lose to a's. The choice has to rank above the one b has already seen.
             w.b.useCharacter(4);  // chosen after seeing a's choice
             w.b.music(2);
         },
         {0, 0, 0, 0, 0, 0, {1, 0, 0, 2}, 2}},
        {"a new device joins a played game: the game's choices, not the new one's defaults",
         [](World& w) {
             w.a.earn(800);
             ASSERT_TRUE(w.a.buy("buyChar2", 800));
             w.a.useCharacter(2);
             w.a.music(1);
             w.a.sync(w.server);
             // b has never synced, and its clock is later than a's. Its untouched defaults,
             // character 4 and music 0, must still not count as newer choices than a's.
             w.b.clock += kDay;  // linked the next day
         },
         {0, 0, 0, 0, 0, 0, {0, 2, 0, 1}, 1}},
        {"the same coins spent on both: both purchases kept, the debt paid from later coins",
         [](World& w) {
             w.a.earn(1000);
             w.a.sync(w.server);
             w.b.sync(w.server);
             // Each device sees 1000 coins and spends them, so the shared balance is 1000 - 2000 =
             // -1000. The documents show 0 instead of a debt, and b's 1200 coins later bring the
             // balance to 200.
             ASSERT_TRUE(w.a.buy("buyChar2", 1000));
             ASSERT_TRUE(w.b.buy("TarvoPower1", 1000));
             w.a.sync(w.server);
             w.b.sync(w.server);
             w.a.sync(w.server);
             ASSERT_EQ(w.a.get("totalCoin"), 0);
             ASSERT_EQ(coinBalance(w.server), -1000);
             w.b.earn(1200);
         },
         {200, 0, 0, 0, 0, 0, {0, 1, 0, 2}, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.play(w);
        // A failed ASSERT inside a scenario or inside sync returns only from that function, so the
        // loop has to ask whether a fatal failure happened.
        if (testing::Test::HasFatalFailure()) continue;
        // Device a syncs twice because its first answer cannot contain what b sends after it; the
        // second brings a level with b.
        for (Device* d : {&w.a, &w.b, &w.a}) d->sync(w.server);
        for (Device* d : {&w.a, &w.b}) {
            SCOPED_TRACE(d == &w.a ? "device a" : "device b");
            const Expected& e = c.both;
            EXPECT_EQ(d->get("totalCoin"), e.coins);
            auto row = d->db->row(1);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->totalStar, e.level1Stars);
            EXPECT_EQ(row->levelScore, e.level1Score);
            EXPECT_EQ(row->levelBestScore, e.level1Best);
            EXPECT_EQ(row->totalRetry, e.level1Plays);
            EXPECT_EQ(levelReached(d->files, 1), e.reached);
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(d->get(("buyChar" + std::to_string(k)).c_str()), e.characters[k - 1])
                    << "buyChar" << k;
            EXPECT_EQ(d->get("musicMute"), e.musicMute);
        }
        // Both hold the same game, and syncing again changes nothing.
        EXPECT_EQ(w.a.doc(kLevelFile), w.b.doc(kLevelFile));
        std::string before = w.a.doc(kGameDataFile);
        Record server = w.server;
        // No play happened since the last sync, so both the server's record and the document's
        // bytes have to stay put. A change here would mean that syncing itself produces news.
        w.a.sync(w.server);
        EXPECT_EQ(toJson(w.server), toJson(server));
        EXPECT_EQ(w.a.doc(kGameDataFile), before);
    }
}

TEST(ProgressSync, ARecordThatKnowsLessOrIsRefusedChangesNothing) {
    Device d;
    d.play(3, 2, 900, 75);
    // The 75 coins from the level and 500 more make 575; the scenery costs 400, which leaves the
    // 175 expected below.
    d.earn(500);
    ASSERT_TRUE(d.buy("buyScene1", 400));
    const std::string gameData = d.doc(kGameDataFile), level = d.doc(kLevelFile);
    const auto row = *d.db->row(3);

    // The fresh record is valid and therefore accepted, but it has nothing to add and must not
    // pull the device back to zero. The other four texts have to be refused before they touch
    // anything.
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"a fresh game's record", toJson(Record{}).dump(), true},
        {"an empty answer", "", false},
        {"an error page", "<html>502 Bad Gateway</html>", false},
        {"a record of a later version",
         [] {
             auto j = toJson(Record{});
             j["version"] = 2;
             return j.dump();
         }(),
         false},
        {"cut short", toJson(Record{}).dump().substr(0, 200), false},
    };
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyRecordText(d.files, *d.db, c.text, d.clock), c.accepted);
        refused += c.accepted ? 0 : 1;
        EXPECT_EQ(d.get("totalCoin"), 175);
        EXPECT_EQ(d.get("buyScene1"), 1);
        EXPECT_EQ(d.db->row(3)->totalStar, row.totalStar);
        EXPECT_EQ(d.db->row(3)->levelBestScore, row.levelBestScore);
        EXPECT_EQ(d.db->row(3)->totalRetry, row.totalRetry);
        EXPECT_EQ(d.doc(kLevelFile), level);
    }
    EXPECT_EQ(d.doc(kGameDataFile), gameData);
    // Every refused answer is kept to be looked at, none over another.
    int kept = 0;
    // Matching by prefix allows for names that differ after it. The total equals the number of
    // refusals only if no kept answer replaced an earlier one.
    for (const auto& e : fs::directory_iterator(d.dir))
        kept += e.path().filename().string().rfind(kRefusedRecordFile, 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, refused);
}

TEST(ProgressSync, ProgressLostOnADeviceComesBackFromTheRecord) {
    Device d;
    Record server;
    d.play(5, 3, 4000, 200);
    d.sync(server);
    // The player clears the documents; the database stays (as it does).
    fs::remove(d.dir / kGameDataFile);
    fs::remove(d.dir / kLevelFile);
    // The document now says 0 coins where it said 200. If that drop were booked as spending, the
    // server's balance would fall to 0 as well, and the progress could not come back.
    writeGameData(d.files, kGameDataFile, defaultGameData());
    writeGameData(d.files, kLevelFile, defaultLevelData());
    d.sync(server);
    EXPECT_EQ(d.get("totalCoin"), 200);
    EXPECT_EQ(levelReached(d.files, 1), 5);
    EXPECT_EQ(d.db->row(5)->totalRetry, 1) << "the start is not counted again";
}

// A device whose ledger is lost gets a new id; the coins and powers the last
// merge gave it are already in the other ids' ledgers (its old id among them),
// so only what changed here since counts as the new id's.
TEST(ProgressSync, ALostLedgerCountsNoCoinTwice) {
    struct Case {
        const char* what;
        std::function<void(Device&)> since;  // on A after the merge, before the loss
        bool damaged;
        int coins, powers1;
    } cases[] = {
        {"deleted right after a merge", [](Device&) {}, false, 150, 1},
        {"damaged, coins won since", [](Device& a) { a.earn(30); }, true, 180, 1},
        {"deleted, a pack bought since", [](Device& a) { ASSERT_TRUE(a.buy("TarvoPower1", 40)); },
         false, 110, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.a.earn(100);
        w.b.earn(50);
        w.a.sync(w.server);
        w.b.sync(w.server);
        // This second sync of a brings it b's 50 coins, so its document shows 150, of which only
        // 100 were earned on a.
        w.a.sync(w.server);
        c.since(w.a);
        // The temporary stream is closed at the end of the statement, so the truncated JSON is on
        // the file before the next sync reads it.
        if (c.damaged)
            std::ofstream(w.a.dir / kLedgerFile) << "{\"version\":1,\"dev";
        else
            fs::remove(w.a.dir / kLedgerFile);
        w.a.sync(w.server);
        w.b.sync(w.server);
        // Booking all 150 coins to the new id would give 300. Only later changes may count: 30 won
        // makes 180, and a pack for 40 leaves 110 with 1 + 3 = 4 powers.
        EXPECT_EQ(coinBalance(w.server), c.coins);
        for (Device* d : {&w.a, &w.b}) {
            EXPECT_EQ(d->get("totalCoin"), c.coins);
            EXPECT_EQ(d->get("TarvoPower1"), c.powers1);
        }
    }
}

}  // namespace
