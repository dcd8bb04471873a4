/*
 * Checks that the typed state and the saved JSON documents agree in both directions. The first
 * test mends old documents with sanitizeGameData, loads them into Globals, blanks the keys that
 * have a field, stores the state back and compares the file's bytes. The second starts the game
 * and then the level editor on old documents, comparing the state and what is left on disk. The
 * last compares a newly made state with the first-run document. Together they guard against a key
 * that is dropped, swapped with another or rewritten differently.
 */
#include "persistence/saved_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_harness.hpp"
#include "persistence/game_documents.hpp"

using namespace bingle;

namespace {

// A player's document as the game writes it: every key, none at its
// first-run value where it can be otherwise.
const std::string kPlayer =
    R"({"TarvoPower1":4,"TarvoPower2":0,"TarvoPower3":9,"bgmusicMute":0,"buyChar1":1,)"
    R"("buyChar2":2,"buyChar3":0,"buyChar4":1,"buyScene1":0,"buyScene2":2,"buyScene3":1,)"
    R"("checkoutApps":0,"currDate":"2027-01-01 08:00:00","dailyPrize":2,"fbCount":1,)"
    R"("fbLikeCount":3,"gamePlayed":12,"highScore":0,"levelPlayed":1,"levelUnlock_flag":1,)"
    R"("loadAchievemetsCheck":0,"mailCount":2,"musicMute":2,"playlevelStar":0,"rateUsFlag":1,)"
    R"("shareDate":0,"skipCount":0,"slotDate":"2026-12-31 23:59:58",)"
    R"("slotDateOs":"2026-12-31 23:59:59","soundMute":1,"tableCreate":0,"totalCoin":48250,)"
    R"("twCount":1})";

std::string fileText(const Game& game, const char* name) {
    // Binary mode keeps line endings untranslated, since callers compare exact bytes.
    std::ifstream in(game.files.documentPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const Game& game, const char* name, const std::string& text) {
    // The temporary stream is flushed and closed when the statement ends, so a launch right after
    // this call finds the whole text.
    std::ofstream(game.files.documentPath(name), std::ios::binary) << text;
}

// Keys without a store function are carried: they have no field in the state and stay in the
// document as they are. They are left out here because blanking them would lose values the state
// cannot give back.
std::vector<std::string> keysWithFields() {
    std::vector<std::string> keys;
    for (auto& r : savedKeys())
        if (r.field.store) keys.push_back(r.key);
    return keys;
}

// Old documents, the odd ones the game has always mended among them, read
// into the typed state and written back from it: the bytes are those the
// document had (once mended).
TEST(SavedState, DocumentsGoThroughTheTypedStateAndBackByteForByte) {
    // The mending cases show the rules at work. 300.0 becomes 300, while text, a negative count
    // and a malformed date fall back to first-run values. With two performers in use, buyChar2
    // keeps its 2 and buyChar4 drops to 1. With no scenery in use, the owned one goes from 1 to 2.
    // Missing keys are added, and the unknown key "note" is kept.
    struct Case {
        const char* name;
        std::string stored;
        std::string written;  // empty: as stored
    } cases[] = {
        {.name = "a player's", .stored = kPlayer, .written = ""},
        {.name = "the first run's",
         .stored = R"({"TarvoPower1":1,"TarvoPower2":1,"TarvoPower3":1,"bgmusicMute":0,)"
                   R"("buyChar1":0,"buyChar2":0,"buyChar3":0,"buyChar4":2,"buyScene1":0,)"
                   R"("buyScene2":0,"buyScene3":2,"checkoutApps":0,"currDate":0,"dailyPrize":1,)"
                   R"("fbCount":0,"fbLikeCount":0,"gamePlayed":1,"highScore":0,"levelPlayed":0,)"
                   R"("levelUnlock_flag":0,"loadAchievemetsCheck":0,"mailCount":0,"musicMute":0,)"
                   R"("playlevelStar":0,"rateUsFlag":0,"shareDate":0,"skipCount":0,"slotDate":0,)"
                   R"("slotDateOs":0,"soundMute":0,"tableCreate":1,"totalCoin":0,"twCount":0})",
         .written = ""},
        {.name = "the largest counts, music off, spun offline",
         .stored = R"({"TarvoPower1":4,"TarvoPower2":2000000000,"TarvoPower3":9,"bgmusicMute":0,)"
                   R"("buyChar1":2,"buyChar2":1,"buyChar3":0,"buyChar4":1,"buyScene1":2,)"
                   R"("buyScene2":1,"buyScene3":1,"checkoutApps":0,"currDate":0,"dailyPrize":1,)"
                   R"("fbCount":1,"fbLikeCount":3,"gamePlayed":12,"highScore":0,"levelPlayed":0,)"
                   R"("levelUnlock_flag":0,"loadAchievemetsCheck":0,"mailCount":2,"musicMute":1,)"
                   R"("playlevelStar":0,"rateUsFlag":1,"shareDate":0,"skipCount":0,"slotDate":1,)"
                   R"("slotDateOs":0,"soundMute":0,"tableCreate":0,)"
                   R"("totalCoin":2000000000,"twCount":1})",
         .written = ""},
        {.name = "an old one: few keys, a float, wrong types, two performers in use",
         .stored = R"({"totalCoin":300.0,"buyChar2":2,"buyChar4":2,"musicMute":"1",)"
                   R"("soundMute":2,"TarvoPower3":-4,"currDate":"2026-1-2 3:4:5",)"
                   R"("buyScene3":1,"note":"kept"})",
         .written = R"({"TarvoPower1":1,"TarvoPower2":1,"TarvoPower3":1,"bgmusicMute":0,)"
                    R"("buyChar1":0,"buyChar2":2,"buyChar3":0,"buyChar4":1,"buyScene1":0,)"
                    R"("buyScene2":0,"buyScene3":2,"checkoutApps":0,"currDate":0,)"
                    R"("dailyPrize":1,"fbCount":0,"fbLikeCount":0,"gamePlayed":1,"highScore":0,)"
                    R"("levelPlayed":0,"levelUnlock_flag":0,"loadAchievemetsCheck":0,)"
                    R"("mailCount":0,"musicMute":0,"note":"kept","playlevelStar":0,)"
                    R"("rateUsFlag":0,"shareDate":0,"skipCount":0,"slotDate":0,"slotDateOs":0,)"
                    R"("soundMute":0,"tableCreate":1,"totalCoin":300,"twCount":0})"},
        {.name = "carried keys that hold what they never may",
         .stored = R"({"bgmusicMute":1,"skipCount":5,"dailyPrize":3,"slotDateOs":1,)"
                   R"("buyScene1":1,"buyScene3":0})",
         .written = R"({"TarvoPower1":1,"TarvoPower2":1,"TarvoPower3":1,"bgmusicMute":0,)"
                    R"("buyChar1":0,"buyChar2":0,"buyChar3":0,"buyChar4":2,"buyScene1":2,)"
                    R"("buyScene2":0,"buyScene3":0,"checkoutApps":0,"currDate":0,"dailyPrize":1,)"
                    R"("fbCount":0,"fbLikeCount":0,"gamePlayed":1,"highScore":0,"levelPlayed":0,)"
                    R"("levelUnlock_flag":0,"loadAchievemetsCheck":0,"mailCount":0,"musicMute":0,)"
                    R"("playlevelStar":0,"rateUsFlag":0,"shareDate":0,"skipCount":0,"slotDate":0,)"
                    R"("slotDateOs":0,"soundMute":0,"tableCreate":1,"totalCoin":0,"twCount":0})"},
    };
    // One harness serves all the cases, since each overwrites the same document before it is read.
    GameHarness h;
    auto& files = h.game().files;
    const auto fields = keysWithFields();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = c.written.empty() ? c.stored : c.written;
        // Mending comes before loading, so the state is filled from a document that has every key
        // with a permitted value.
        json mended = sanitizeGameData(json::parse(c.stored));
        Globals g;
        loadSavedState(g, mended);
        // Everything the state mirrors comes back from the state alone.
        json back = mended;
        // The marker is text that none of the expected documents contains. A key that storing
        // misses keeps the marker and shows up in the comparison, instead of passing on the value
        // already in the copy. Carried and unknown keys come through from the copy itself.
        for (auto& k : fields) back[k] = "not written";
        storeSavedState(g, back, fields);
        ASSERT_TRUE(writeGameData(files, kGameDataFile, back));
        h.drain();
        EXPECT_EQ(fileText(h.game(), kGameDataFile), want);
    }
    // Each mirrored key alone off its first-run value: no field stands in for
    // another.
    for (auto& r : savedKeys()) {
        if (!r.field.store) continue;
        SCOPED_TRACE(r.key);
        json doc = defaultGameData();
        // The value must differ from the first-run one: a count gets 7, a key starting at 0 gets
        // 1, and the rest get 0. For buyChar4, which starts at 2, this gives 0 and leaves no
        // performer in use, so mending changes the document and the key is skipped below.
        doc[r.key] = r.rule == SavedRule::Count ? 7 : r.firstRun == 0 ? 1 : 0;
        json mended = sanitizeGameData(doc);
        if (mended != doc) continue;  // the in-use ones, mended back: covered above
        Globals g;
        loadSavedState(g, mended);
        json back = mended;
        for (auto& k : fields) back[k] = "not written";
        storeSavedState(g, back, fields);
        // If two keys shared or swapped a field, the altered value would appear under the wrong
        // key or be missing from its own.
        EXPECT_EQ(back.dump(), doc.dump());
    }
}

// The game and the level editor start on old documents: the state holds
// what they say, and nothing but the launch count changes on the disk.
TEST(SavedState, LaunchesReadOldDocumentsAndLeaveTheirBytes) {
    // In the second case the list has two entries: -1 is mended to 0, a third entry is added at 0,
    // and the stray "note" survives.
    struct Case {
        const char* name;
        std::string levels, levelsAfter;  // empty: as stored
    } cases[] = {
        {.name = "a player's",
         .levels = R"([{"level":17},{"level":0},{"level":0}])",
         .levelsAfter = ""},
        {.name = "an old level list with a stray entry",
         .levels = R"([{"level":12,"note":"x"},{"level":-1}])",
         .levelsAfter = R"([{"level":12,"note":"x"},{"level":0},{"level":0}])"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        // Both documents have to be in place before the launch, which is when the state is read
        // from them.
        writeText(h.game(), kGameDataFile, kPlayer);
        writeText(h.game(), kLevelFile, c.levels);
        h.launch();
        h.drain();
        const Globals& g = h.g();
        // These values come from kPlayer: musicMute 2 is music switched on, as distinct from 0,
        // the first-run value. The three power counts keep their order, and the performer and
        // scenery in use are the ones stored as 2. The launch itself raises gamePlayed from 12 to
        // 13.
        EXPECT_EQ(g.totalCoin, 48250);
        EXPECT_EQ(g.gamePlayed, 13);
        EXPECT_EQ(g.music, Music::SwitchedOn);
        EXPECT_TRUE(g.soundOff);
        EXPECT_EQ(g.powers, (EnumArray<Power, int>{{4, 0, 9}}));
        EXPECT_EQ(g.performerInUse(), Performer::Magician);
        EXPECT_EQ(g.performers[Performer::NewClown], Ownership::Owned);
        EXPECT_EQ(g.performers[Performer::StuntMan], Ownership::NotOwned);
        EXPECT_EQ(g.sceneryInUse(), Scenery::CityStage);
        EXPECT_EQ(g.sceneries[Scenery::BigTop], Ownership::Owned);
        EXPECT_TRUE(g.instructionsShown);
        EXPECT_TRUE(g.allLevelsUnlocked);

        json want = json::parse(kPlayer);
        want["gamePlayed"] = 13;
        // The menu's daily prize button dates its refresh by the device clock.
        want["currDate"] = readGameData(h.game().files, kGameDataFile)->at("currDate");
        EXPECT_EQ(fileText(h.game(), kGameDataFile), want.dump());
        EXPECT_EQ(fileText(h.game(), kLevelFile), c.levelsAfter.empty() ? c.levels : c.levelsAfter);

        // Taken after the game's launch, so the stored launch count is already 13; starting the
        // editor must not raise it or change another byte.
        const std::string before = fileText(h.game(), kGameDataFile);
        h.relaunchEditor();
        h.drain();
        EXPECT_EQ(h.g().music, Music::SwitchedOn);
        EXPECT_EQ(h.g().performerInUse(), Performer::Magician);
        EXPECT_EQ(h.g().powers[Power::Navigator], 9);
        EXPECT_EQ(fileText(h.game(), kGameDataFile), before);
    }
}

// A fresh state is the first-run document, key by key.
TEST(SavedState, AFreshStateIsTheFirstRunDocument) {
    json doc = defaultGameData();
    // Blanking first means that equality below can come only from the fields' initial values, not
    // from what the document held already.
    for (auto& k : keysWithFields()) doc[k] = "not written";
    storeSavedState(SavedState(), doc, keysWithFields());
    EXPECT_EQ(doc, defaultGameData());
    // A key with no field gives no value at all, which differs from a field holding 0. buyChar4
    // gives 2 because that performer is in use from the first run.
    EXPECT_EQ(savedValue(SavedState(), "bgmusicMute"), std::nullopt);  // carried, no field
    EXPECT_EQ(savedValue(SavedState(), "buyChar4"), 2);
}

}  // namespace
