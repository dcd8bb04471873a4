/*
 * Checks how stored game data is mended, updated and set aside when it cannot be read. The
 * sanitizing tests work on JSON values in memory, the others on files in a harness's documents
 * directory. Together they show two levels of repair: a bad value inside a readable document is
 * replaced alone, while a document that does not parse or has the wrong shape is moved away whole.
 */
#include "persistence/gameData.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/gameHarness.hpp"

using namespace bingle;

namespace {

// Each case stores one questionable value and names what has to come out. A bad value falls back
// to that key's own default, which is not always 0: TarvoPower2 goes to 1 and buyChar4 to 2.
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
        // Cases about totalCoin keep their own value; the others get 4321, a good neighbour that
        // must survive the repair.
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

TEST(GameData, LevelDocumentKeepsReadableEntries) {
    EXPECT_FALSE(sanitizeLevelData(json::object()));
    EXPECT_FALSE(sanitizeLevelData("text"));
    json mixed = json::array({{{"level", 12}}, {{"level", -1}}, "x"});
    auto clean = sanitizeLevelData(mixed);
    ASSERT_TRUE(clean);
    // Entries keep their places: a bad level or a non-object becomes level 0 instead of being
    // dropped, which would shift the later ones.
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
    // Touches only musicMute; written from an older copy, it would put the coins back to 0.
    updateGameData(files, [](json& d) { d["musicMute"] = 1; });
    EXPECT_EQ(gameDataInt(files, "totalCoin"), 10000);
    EXPECT_EQ(gameDataInt(files, "musicMute"), 1);
}

TEST(GameData, BrokenDocumentsAreKeptAside) {
    GameHarness h;
    auto& files = h.game().files;
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is inspected.
    std::ofstream(files.documentPath(kGameDataFile)) << "{\"totalCoin\": 5";
    EXPECT_EQ(inspectDocument(files, kGameDataFile), DocumentState::Broken);
    EXPECT_TRUE(files.exists("game-data.txt.broken"));
    EXPECT_FALSE(files.exists(kGameDataFile));
    // The move left nothing under the old name, so a second look reports Missing rather than
    // Broken.
    EXPECT_EQ(inspectDocument(files, kGameDataFile), DocumentState::Missing);
    std::ofstream(files.documentPath(kLevelFile)) << "{\"level\": 3}";  // not a list
    EXPECT_EQ(inspectDocument(files, kLevelFile), DocumentState::Broken);
    EXPECT_TRUE(files.exists("level.txt.broken"));
}

}  // namespace
