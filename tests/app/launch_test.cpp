/*
 * Drives whole game launches through GameHarness and checks what they leave in the saved
 * documents, the progress database, the alerts and the network requests. Documents outlive a
 * relaunch, so tests reach the second or a later launch by relaunching and watching the stored
 * gamePlayed count go up. After h.launch() the connectivity answer is already in g().online; tests
 * that look at the time before the answer hold or delay the probe first and call launch(game)
 * directly. They then let the answer in with release and settleCheck, or with advance, and check
 * the work that was waiting for it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "app/game_harness.hpp"
#include "app/launch.hpp"
#include "game/analytics.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/connectivity.hpp"
#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;

namespace {

// A harness built without options is offline, so tests that need prompts or analytics pass this
// one.
const GameHarness::Options kOnline{.online = true};

TEST(Launch, FirstRunWritesTheDefaultsAndSeedsTheTable) {
    GameHarness h;
    h.launch();
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    EXPECT_EQ(h.g().online, false);
    json expected = defaultGameData();
    // Seeding the table clears this flag, so the stored document differs from the defaults here as
    // well as in the date.
    expected["tableCreate"] = 0;
    expected["currDate"] = h.deviceClock().now();  // the daily prize button's offline refresh
    EXPECT_EQ(*readGameData(h.game().files, kGameDataFile), expected);
    EXPECT_EQ(*readGameData(h.game().files, kLevelFile),
              json::parse(R"([{"level":0},{"level":0},{"level":0}])"));
    // Must be an ASSERT, because the lines below dereference db. Rows are numbered from 1, so the
    // loop runs 1 to 50 and not 0 to 49.
    ASSERT_TRUE(h.game().db);
    EXPECT_EQ(h.game().db->rowCount(), 50);
    for (int n = 1; n <= 50; ++n) {
        auto r = h.game().db->row(n, 1);
        ASSERT_TRUE(r) << n;
    }
    EXPECT_EQ(h.g().gamePlayed, 1);
    EXPECT_TRUE(h.g().firstMenuBuilt);
    EXPECT_FALSE(h.rt().alerts().isOpen());
}

// The first launch shows no prompt that needs answering, so collecting starts at launch 2.
// Declined each time, the rating prompt comes at launches 2, 4 and 6, the other prompt once at 3,
// and launches 5 and 7 stay quiet.
TEST(Launch, PromptsFollowTheLaunchCountOnlineOnly) {
    GameHarness h(kOnline);
    h.launch();
    EXPECT_EQ(h.g().online, true);
    std::vector<std::string> titles;
    for (int launch = 2; launch <= 7; ++launch) {
        h.relaunch();
        auto* a = h.rt().alerts().current();
        // An empty title stands for a launch without an alert, which keeps positions aligned:
        // titles[0] is launch 2 and titles[5] is launch 7.
        titles.push_back(a ? a->title : "");
        if (a) h.answerAlert("Not Now");
    }
    const std::string rate = "\u2605\u2605 Please Review Us \u2605\u2605";
    EXPECT_EQ(titles, (std::vector<std::string>{rate, "Ostrel Apps", rate, "", rate, ""}));
    EXPECT_EQ(gameDataInt(h.game().files, "gamePlayed"), 7);
}

// The fourth launch is the telling one: after "Not Now" the rating prompt returns there, while
// after "Rate Us!" the stored rateUsFlag of 1 keeps it away.
TEST(Launch, AnAcceptedRatingPromptNeverComesBack) {
    GameHarness h(kOnline);
    h.launch();
    h.relaunch();  // second launch
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_TRUE(h.answerAlert("Rate Us!"));
    EXPECT_EQ(h.urls().opened().back(), h.game().settings.storeUrl);
    EXPECT_EQ(gameDataInt(h.game().files, "rateUsFlag"), 1);
    h.relaunch();  // third: the other prompt
    EXPECT_EQ(h.rt().alerts().current()->title, "Ostrel Apps");
    h.answerAlert("Not Now");
    h.relaunch();  // fourth
    EXPECT_FALSE(h.rt().alerts().isOpen());
}

// Relaunches 2 to 4 would each bring a prompt online. The count must still rise offline, from 1 to
// 4, both in memory and in the document.
TEST(Launch, OfflineLaunchesCountUpAndShowNothing) {
    GameHarness h;
    h.launch();
    for (int i = 0; i < 3; ++i) {
        h.relaunch();
        EXPECT_FALSE(h.rt().alerts().isOpen());
    }
    EXPECT_EQ(h.g().gamePlayed, 4);
    EXPECT_EQ(gameDataInt(h.game().files, "gamePlayed"), 4);
}

TEST(Launch, ComingBackToTheMenuRepeatsNoFirstEntryDuty) {
    GameHarness h;
    h.launch();
    // The value is changed in memory and not saved, so a menu that read the document again would
    // overwrite 777 and be caught.
    h.g().totalCoin = 777;  // not read again from the document
    h.g().replaying = true;
    h.g().resultsShown = true;
    // This counts audio calls of every kind so far, not just loads. It serves as the index where
    // calls made after this point begin.
    auto loads = h.audio().calls().size();
    h.rt().scenes().gotoScene("help", engine::Effect::None);
    h.frame();
    h.rt().scenes().gotoScene("menu", engine::Effect::Fade);
    h.frame();
    EXPECT_EQ(h.g().totalCoin, 777);
    EXPECT_FALSE(h.g().replaying);
    EXPECT_FALSE(h.g().resultsShown);
    int newLoads = 0;
    for (std::size_t i = loads; i < h.audio().calls().size(); ++i)
        newLoads += h.audio().calls()[i].op == engine::AudioCall::Op::Load;
    EXPECT_EQ(newLoads, 0);
    EXPECT_EQ(gameDataInt(h.game().files, "gamePlayed"), 1);
}

// setOnline changes what the next check will find, not g().online. The Resume event starts that
// check, and the flag turns only when settleCheck lets it finish.
TEST(Launch, ResumeRunsTheConnectivityCheckAgain) {
    GameHarness h(kOnline);
    h.launch();
    EXPECT_EQ(h.g().online, true);
    h.setOnline(false);  // the device goes off line
    h.rt().events().dispatch(engine::SystemEvent{engine::SystemEvent::Type::Resume});
    EXPECT_EQ(h.g().online, true);  // the last answer holds until the new one
    h.settleCheck();
    EXPECT_EQ(h.g().online, false);
}

// The menu is drawn while the probe has not answered; what needs the answer
// comes after it, in launch order: analytics started with GAME_LAUNCH first,
// the date refreshed, the rating prompt of the second launch.
TEST(Launch, TheMenuShowsBeforeTheCheckAnswersAndWhatNeedsItFollows) {
    GameHarness h(kOnline);
    Game& game = h.game();
    // The hold has to be in place before launch, or the probe could answer before the menu is
    // looked at.
    h.http().hold(game.settings.probeUrl);
    h.http().answer(game.settings.dateServiceUrl, {.body = "2027-01-02 03:04:05"});
    // A stored count of 1 makes this launch the second, the one on which the rating prompt is due.
    json played = defaultGameData();
    played["gamePlayed"] = 1;
    ASSERT_TRUE(writeGameData(game.files, kGameDataFile, played));

    launch(game);
    h.frame();
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    EXPECT_TRUE(h.findButton("slotButton"));
    // An empty online means no answer yet, which is different from false, the answer for offline.
    EXPECT_FALSE(h.g().online.has_value());
    EXPECT_FALSE(game.analytics->started());
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_EQ((*readGameData(game.files, kGameDataFile))["currDate"], 0);
    // Analytics has not started, so this event has to be kept and sent later, behind GAME_LAUNCH
    // although it was logged before the check was answered.
    logEvent(game, "EARLY");  // logged while the check runs

    h.http().release(game.settings.probeUrl);
    h.settleCheck();
    EXPECT_EQ(h.g().online, true);
    EXPECT_TRUE(game.analytics->started());
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().alerts().current()->title, "\u2605\u2605 Please Review Us \u2605\u2605");

    // The date and both analytics batches come back in the background, one
    // batch after the other.
    EXPECT_EQ(eventsPosted(h), (std::vector<std::string>{"GAME_LAUNCH", "EARLY"}));
    std::vector<json> batches;
    for (const auto& r : h.http().requests())
        if (r.url == game.settings.analyticsUrl) batches.push_back(json::parse(r.body)["events"]);
    // Each inner brace pair is a JSON array of one name, so this expects two separate posts in
    // this order and fails on one post carrying both events.
    EXPECT_EQ(batches, (std::vector<json>{{"GAME_LAUNCH"}, {"EARLY"}}));
    h.frame();  // the date's save
    EXPECT_EQ(readGameData(game.files, kGameDataFile)->value("currDate", ""),
              "2027-01-02 03:04:05");
}

// Offline is learnt late too: nothing is started, nothing logged, the date
// comes from the device.
TEST(Launch, AFailedCheckAnswersOfflineAfterTheMenu) {
    GameHarness h;
    Game& game = h.game();
    // No answer before the probe's timeout.
    h.http().answer(game.settings.probeUrl, {.status = 0, .delayMs = 200});
    launch(game);
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    EXPECT_TRUE(game.connectivity.checking);
    // Matches the 200 ms delay given to the probe, so the failed answer arrives within this step.
    h.advance(200);
    EXPECT_FALSE(game.connectivity.checking);
    EXPECT_EQ(h.g().online, false);
    EXPECT_FALSE(game.analytics->started());
    EXPECT_EQ(readGameData(game.files, kGameDataFile)->value("currDate", ""),
              h.deviceClock().now());
}

// A launch survives whatever is found in the documents: the player keeps
// every readable value and loses nothing silently.
TEST(Launch, BrokenDocumentsGiveAWorkingLaunch) {
    std::string noise;
    // The fixed seed gives the same 1,048,576 bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 1 << 20; ++i) noise += static_cast<char>(rng() & 0xff);
    // Text that is not a JSON object is moved aside whole and the launch starts from defaults,
    // ending with gamePlayed 1. An object stays in place and is repaired value by value: a good
    // count of 3 becomes 4, while a missing or negative one ends at 2. Numbers in strings and
    // fractions are not converted, so "900" and 900.5 both give 0 coins.
    struct Case {
        const char* name;
        std::string gameData;
        bool keptAside;
        int totalCoin, power2, gamePlayed;
    } cases[] = {
        {.name = "not json",
         .gameData = "totalCoin=5",
         .keptAside = true,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 1},
        {.name = "empty",
         .gameData = "",
         .keptAside = true,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 1},
        {.name = "a json array",
         .gameData = "[1,2,3]",
         .keptAside = true,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 1},
        {.name = "strings",
         .gameData = R"({"totalCoin":"900","TarvoPower2":"4","gamePlayed":3})",
         .keptAside = false,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 4},
        {.name = "fractions",
         .gameData = R"({"totalCoin":900.5,"TarvoPower2":2,"gamePlayed":3})",
         .keptAside = false,
         .totalCoin = 0,
         .power2 = 2,
         .gamePlayed = 4},
        {.name = "negative numbers",
         .gameData = R"({"totalCoin":-900,"TarvoPower2":-2,"gamePlayed":-3})",
         .keptAside = false,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 2},
        {.name = "missing keys",
         .gameData = R"({"totalCoin":900})",
         .keptAside = false,
         .totalCoin = 900,
         .power2 = 1,
         .gamePlayed = 2},
        {.name = "1 MB of noise",
         .gameData = noise,
         .keptAside = true,
         .totalCoin = 0,
         .power2 = 1,
         .gamePlayed = 1},
    };
    for (auto& c : cases) {
        GameHarness h;
        auto& files = h.game().files;
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // launch reads them. Binary mode keeps the noise unaltered.
        std::ofstream(files.documentPath(kGameDataFile), std::ios::binary) << c.gameData;
        // The level document gets the same text, which has the wrong shape there even where it is
        // good game data, so both repairs run in one launch.
        std::ofstream(files.documentPath(kLevelFile), std::ios::binary) << c.gameData;
        h.launch();
        EXPECT_EQ(h.rt().scenes().currentName(), "menu") << c.name;
        EXPECT_EQ(files.exists("game-data.txt.broken"), c.keptAside) << c.name;
        EXPECT_EQ(h.g().totalCoin, c.totalCoin) << c.name;
        EXPECT_EQ(h.g().powers[Power::Skip], c.power2) << c.name;
        EXPECT_EQ(h.g().gamePlayed, c.gamePlayed) << c.name;
        auto stored = readGameData(files, kGameDataFile);
        ASSERT_TRUE(stored) << c.name;
        // Sanitising the stored document again must change nothing, which shows that the repaired
        // values were written back and not just used in memory.
        EXPECT_EQ(sanitizeGameData(*stored), *stored)
            << c.name << ": the written document is clean";
        auto level = readGameData(files, kLevelFile);
        ASSERT_TRUE(level && sanitizeLevelData(*level)) << c.name;
        EXPECT_EQ(h.game().db->rowCount(), 50) << c.name;
    }
}

TEST(Launch, ADatabaseThatIsNotOneIsKeptAsideAndSeededAfresh) {
    GameHarness h;
    h.launch();
    // With the flag already cleared, the 50 rows expected at the end have to come from finding the
    // file unusable, not from first-run seeding.
    h.relaunch();  // tableCreate is 0 from now on
    {
        std::ofstream(h.game().files.documentPath("data.db"), std::ios::binary)
            << "garbage, not sqlite";
    }
    h.relaunch();
    EXPECT_TRUE(h.game().files.exists("data.db.broken"));
    EXPECT_EQ(h.game().db->rowCount(), 50);
}

// A tap on the daily prize during the check is answered once the game knows
// whether it is online, not before.
TEST(Launch, TheDailyPrizeTappedDuringTheCheckOpensAfterIt) {
    GameHarness h(kOnline);
    h.http().hold(h.game().settings.probeUrl);
    launch(h.game());
    h.frame();
    // Needs the frame before it: the button is looked up in the drawn menu and the result is
    // dereferenced.
    h.tap(engine::Harness::centreOf(*h.findButton("slotButton")));
    h.frame();
    EXPECT_EQ(h.rt().scenes().popupName(), "");
    // The busy sign shows that the tap was taken and is waiting, which an absent popup alone would
    // not prove.
    EXPECT_TRUE(h.rt().busy().isShown());
    h.http().release(h.game().settings.probeUrl);
    h.settleCheck();
    h.frame();
    EXPECT_EQ(h.g().online, true);
    EXPECT_EQ(h.rt().scenes().popupName(), "slots");
    EXPECT_FALSE(h.rt().busy().isShown());
}

}  // namespace
