/*
 * Tests the game's stored documents from single values up to whole saves. Sanitizing is checked on
 * JSON in memory, including the rule that exactly one performer and one scenery are in use; a
 * launch then shows that the repair also reaches the file. Further tests cover broken files, which
 * are moved to numbered copies, and a state in which writing is refused because no copy name is
 * free. The last one holds the background writer back to show that reads see pending saves and
 * that suspend and exit wait for them.
 */
#include "persistence/game_documents.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/game_harness.hpp"
#include "support/writer_gate.hpp"

using namespace bingle;

namespace {

TEST(GameData, SanitizingKeepsGoodKeysAndResetsOnlyBadOnes) {
    struct Case {
        const char* name;
        json stored;
        const char* key;
        json expected;
    } cases[] = {
        {"a string count", {{"totalCoin", "500"}}, "totalCoin", 0},
        {"a fraction", {{"totalCoin", 12.5}}, "totalCoin", 0},
        {"a whole number written as a float", {{"totalCoin", 300.0}}, "totalCoin", 300},
        {"a negative count", {{"TarvoPower2", -3}}, "TarvoPower2", 1},
        {"a flag out of range", {{"soundMute", 2}}, "soundMute", 0},
        {"an ownership out of range", {{"buyChar4", 7}}, "buyChar4", 2},
        {"null", {{"musicMute", nullptr}}, "musicMute", 0},
        {"a nested object", {{"gamePlayed", {{"a", 1}}}}, "gamePlayed", 1},
        {"a good date", {{"slotDate", "2026-01-02 03:04:05"}}, "slotDate", "2026-01-02 03:04:05"},
        {"a malformed date", {{"currDate", "2026-1-2 3:4:5"}}, "currDate", 0},
        {"slotDate's offline marker", {{"slotDate", 1}}, "slotDate", 1},
        {"the marker elsewhere", {{"currDate", 1}}, "currDate", 0},
        {"dailyPrize of two hours", {{"dailyPrize", 2}}, "dailyPrize", 2},
    };
    for (auto& c : cases) {
        json doc = c.stored;
        // Where the case is not about totalCoin, a good 4321 stands beside the bad value, to show
        // that the repair does not spread.
        doc["totalCoin"] = doc.value("totalCoin", json(4321));
        doc["unknownKey"] = "kept";
        json out = sanitizeGameData(doc);
        EXPECT_EQ(out[c.key], c.expected) << c.name;
        EXPECT_EQ(out["unknownKey"], "kept") << c.name;
        // Every first-run key is there afterwards.
        const json defaults = defaultGameData();
        for (auto& [k, v] : defaults.items()) EXPECT_TRUE(out.contains(k)) << c.name << " " << k;
        if (std::string(c.key) != "totalCoin") {
            EXPECT_EQ(out["totalCoin"], 4321) << c.name;
        }
    }
}

// Only a list can be mended; an object or a string gives no result. An empty list turns into the
// default one, and a level of 51 is already out of range and becomes 0.
TEST(GameData, LevelDocumentKeepsReadableEntries) {
    EXPECT_FALSE(sanitizeLevelData(json::object()));
    EXPECT_FALSE(sanitizeLevelData("text"));
    json mixed = json::array({{{"level", 12}}, {{"level", -1}}, "x"});
    auto clean = sanitizeLevelData(mixed);
    ASSERT_TRUE(clean);
    EXPECT_EQ(*clean, json::parse(R"([{"level":12},{"level":0},{"level":0}])"));
    EXPECT_EQ(*sanitizeLevelData(json::array()), defaultLevelData());
    EXPECT_EQ((*sanitizeLevelData(json::array({{{"level", 51}}})))[0]["level"], 0);
}

TEST(GameData, UpdateReadsFreshSoChangesMadeMeanwhileSurvive) {
    GameHarness h;
    auto& files = h.game().files;
    writeGameData(files, kGameDataFile, defaultGameData());
    // One screen read the document earlier; a reward is written meanwhile.
    updateGameData(files, [](json& d) { d["totalCoin"] = 10000; });
    updateGameData(files, [](json& d) { d["musicMute"] = 1; });
    EXPECT_EQ(gameDataInt(files, "totalCoin"), 10000);
    EXPECT_EQ(gameDataInt(files, "musicMute"), 1);
}

// In the stored numbers 0 is not owned, 1 is owned and 2 is in use. The first 2 stays and later
// ones drop to 1; without a 2 the first 1 is raised; with nothing owned the last entry becomes 2.
// So {0, 2, 2, 1} gives {0, 2, 1, 1}. A bad value is reset before the choice: the 9 in {1, 0, 0,
// 9} becomes 2, and the first performer stays at 1.
TEST(GameData, ExactlyOnePerformerAndOneSceneryInUse) {
    struct Case {
        const char* name;
        std::vector<int> chars, scenes;  // as stored
        std::vector<int> wantChars, wantScenes;
    } cases[] = {
        {"as bought", {1, 2, 0, 1}, {0, 2, 1}, {1, 2, 0, 1}, {0, 2, 1}},
        {"two in use: the first stays", {0, 2, 2, 1}, {2, 1, 2}, {0, 2, 1, 1}, {2, 1, 1}},
        {"all in use", {2, 2, 2, 2}, {2, 2, 2}, {2, 1, 1, 1}, {2, 1, 1}},
        {"none in use: the first owned", {0, 1, 1, 1}, {0, 1, 1}, {0, 2, 1, 1}, {0, 2, 1}},
        {"none in use, the free ones owned", {0, 0, 0, 1}, {0, 0, 1}, {0, 0, 0, 2}, {0, 0, 2}},
        {"nothing owned at all", {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0, 2}, {0, 0, 2}},
        {"in use holds a bad value", {1, 0, 0, 9}, {0, 0, 9}, {1, 0, 0, 2}, {0, 0, 2}},
    };
    for (auto& c : cases) {
        json doc = defaultGameData();
        for (int i = 0; i < 4; ++i) doc["buyChar" + std::to_string(i + 1)] = c.chars[i];
        for (int i = 0; i < 3; ++i) doc["buyScene" + std::to_string(i + 1)] = c.scenes[i];
        json out = sanitizeGameData(doc);
        std::vector<int> chars, scenes;
        for (int i = 0; i < 4; ++i) chars.push_back(out["buyChar" + std::to_string(i + 1)]);
        for (int i = 0; i < 3; ++i) scenes.push_back(out["buyScene" + std::to_string(i + 1)]);
        EXPECT_EQ(chars, c.wantChars) << c.name;
        EXPECT_EQ(scenes, c.wantScenes) << c.name;
        // Sanitizing a mended document again has to change nothing, or each launch could alter it
        // further.
        EXPECT_EQ(sanitizeGameData(out), out) << c.name;
    }
}

// A launch mends the document and writes it back; the shop then shows it.
TEST(GameData, ARepairedOwnershipIsWrittenBackAtLaunch) {
    GameHarness h;
    auto& files = h.game().files;
    json doc = defaultGameData();
    doc["buyChar2"] = 2;   // the magician and the clown both in use
    // This replaces the default, which has the third scenery in use; the repair then picks the
    // first owned one, buyScene1.
    doc["buyScene3"] = 1;  // no scenery in use
    doc["buyScene1"] = 1;
    doc["tableCreate"] = 0;
    writeGameData(files, kGameDataFile, doc);
    h.launch();
    EXPECT_EQ(h.g().performers[Performer::Magician], Ownership::InUse);
    EXPECT_EQ(h.g().performers[Performer::Clown], Ownership::Owned);
    EXPECT_EQ(h.g().sceneries[Scenery::Fairground], Ownership::InUse);
    // Read again from the documents, since the checks above only cover what the game holds in
    // memory.
    auto stored = *readGameData(files, kGameDataFile);
    EXPECT_EQ(stored["buyChar2"], 2);
    EXPECT_EQ(stored["buyChar4"], 1);
    EXPECT_EQ(stored["buyScene1"], 2);
    EXPECT_EQ(stored["buyScene3"], 1);
}

TEST(GameData, BrokenDocumentsAreKeptAside) {
    GameHarness h;
    auto& files = h.game().files;
    std::ofstream(files.documentPath(kGameDataFile)) << "{\"totalCoin\": 5";
    EXPECT_EQ(inspectDocument(files, kGameDataFile), DocumentState::Broken);
    EXPECT_TRUE(files.exists("game-data.txt.broken"));
    EXPECT_FALSE(files.exists(kGameDataFile));
    EXPECT_EQ(inspectDocument(files, kGameDataFile), DocumentState::Missing);
    // This parses as JSON, but the level document has to be a list, so the wrong shape counts as
    // broken too.
    std::ofstream(files.documentPath(kLevelFile)) << "{\"level\": 3}";  // not a list
    EXPECT_EQ(inspectDocument(files, kLevelFile), DocumentState::Broken);
    EXPECT_TRUE(files.exists("level.txt.broken"));
}

// Each broken version gets its own copy; when every copy's name is taken the
// document stays where it is and nothing writes over it this run.
TEST(GameData, KeptCopiesAreNumberedAndNeverReplaced) {
    GameHarness h;
    auto& files = h.game().files;
    // Reads the exact bytes of a document; one that cannot be opened gives an empty string.
    auto slurp = [&](const std::string& name) {
        std::ifstream in(files.documentPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (int i = 0; i < 3; ++i) {
        // The object is never closed, so it does not parse, and the number tells the copies apart:
        // the first goes to .broken, the next to .broken.1, then .broken.2.
        std::ofstream(files.documentPath(kGameDataFile)) << "{\"version\": " << i;
        EXPECT_EQ(inspectDocument(files, kGameDataFile), DocumentState::Broken);
    }
    EXPECT_EQ(slurp("game-data.txt.broken"), "{\"version\": 0");
    EXPECT_EQ(slurp("game-data.txt.broken.1"), "{\"version\": 1");
    EXPECT_EQ(slurp("game-data.txt.broken.2"), "{\"version\": 2");

    // Directories take up the remaining copy names, up to kMaxKeptCopies - 1, so the next broken
    // document has nowhere to go.
    for (int n = 3; n < engine::kMaxKeptCopies; ++n)
        std::filesystem::create_directory(
            files.documentPath("game-data.txt.broken." + std::to_string(n)));
    std::ofstream(files.documentPath(kGameDataFile)) << "{\"last\": ";
    std::string said;
    EXPECT_EQ(inspectDocument(files, kGameDataFile, [&](const std::string& m) { said = m; }),
              DocumentState::Broken);
    EXPECT_NE(said.find("not written this run"), std::string::npos) << said;
    // Both ways of writing are refused and say so by returning false; otherwise they would destroy
    // the only copy of the broken text, which is compared below.
    EXPECT_FALSE(updateGameData(files, [](json& d) { d["totalCoin"] = 5; }));
    EXPECT_FALSE(writeGameData(files, kGameDataFile, defaultGameData()));
    EXPECT_EQ(slurp(kGameDataFile), "{\"last\": ");
    EXPECT_EQ(slurp("game-data.txt.broken"), "{\"version\": 0");
}

// The game's saves go through the writer: what the level's end wrote reads
// back at once, and reaches the disk before the game may be ended.
TEST(GameData, TheGamesSavesReadBackAtOnceAndAreOnTheDiskAtSuspendAndExit) {
    for (auto ending : {engine::SystemEvent::Type::Suspend, engine::SystemEvent::Type::Exit}) {
        SCOPED_TRACE(ending == engine::SystemEvent::Type::Suspend ? "suspend" : "exit");
        GameHarness::Options o;
        // Writes must be able to stay pending here, or there would be nothing left for suspend or
        // exit to wait for.
        o.settleWrites = false;
        GameHarness h(o);
        h.launch();
        h.drain();
        auto& files = h.game().files;
        ASSERT_TRUE(files.writesInBackground());
        // Holds the writer until release() is called, so the two saves below are certain to be
        // still pending when they are read back.
        WriterGate gate(files);
        updateGameData(files, [](json& d) { d["totalCoin"] = 4321; });
        // The list counts from 0 and levelReached from 1, so entry 0 is what levelReached(files,
        // 1) reads.
        updateLevelData(files, [](json& d) { d[0]["level"] = 7; });
        EXPECT_EQ(gameDataInt(files, "totalCoin"), 4321);
        EXPECT_EQ(levelReached(files, 1), 7);
        EXPECT_GT(files.pendingWrites(), 0u);
        // The dispatch below does not return until the writes are done, so the gate has to be
        // opened from another thread; opening it afterwards on this one would never happen.
        std::thread opener([&gate] { gate.release(); });
        h.rt().events().dispatch(engine::SystemEvent{ending});
        // The thread refers to the gate, so it has to end before the gate goes out of scope, and a
        // std::thread destroyed unjoined ends the program.
        opener.join();
        EXPECT_EQ(files.pendingWrites(), 0u);
        // A second Files on the same directory knows nothing of the first one's pending writes, so
        // it reads what is really on the disk.
        engine::Files disk(files.documentsDir(), {});
        EXPECT_EQ(gameDataInt(disk, "totalCoin"), 4321);
        EXPECT_EQ(levelReached(disk, 1), 7);
    }
}

}  // namespace
