/*
 * Checks how the game learns the current date and what it does with it. A loopback server plays
 * the date service, the game asks it and stores the answer in the game data document, and the
 * tests read that document back. The stored dates then decide which popup the slot button opens.
 * The last two tests cover the device clock, used when no service is set up, and the real service
 * program run as a child process.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "overlays/anim-slot.hpp"
#include "persistence/gameData.hpp"
#include "shell/gameHarness.hpp"
#include "support/loopbackServer.hpp"

extern char** environ;

using namespace bingle;

namespace {

struct DateRefreshTest : ::testing::Test {
    LoopbackServer server;
    // Declared after server, so it is destroyed first and the server outlives the game.
    std::unique_ptr<GameHarness> h;
    void SetUp() override {
        GameHarness::Options o;
        o.probeUrl = server.url("/probe.png");
        o.dateServiceUrl = server.url("/datetb.php");
        h = std::make_unique<GameHarness>(o);
        h->launch();
        settle();
        ASSERT_EQ(h->g().internet, 1);
    }
    // Lets every date request answer.
    void settle() {
        // Answers arrive over a real socket, so game frames alone are not enough and real time has
        // to pass too. The wait is capped at 300 rounds of 5 ms, about 1.5 s, and ends without an
        // error if requests are still open.
        for (int i = 0; i < 300 && h->game().http.inFlight() > 0; ++i) {
            h->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h->frame();
    }
    // Reads the file anew on each call; the document must exist, because the result is
    // dereferenced unchecked.
    json doc() { return *readGameData(h->game().files, kGameDataFile); }
    void refresh() {
        anim::loadXml(h->game());
        settle();
    }
};

TEST_F(DateRefreshTest, ServerDateBecomesCurrentAndDatesAnOfflinePull) {
    // Building the menu's button already asked once.
    EXPECT_EQ(doc()["currDate"], "2026-12-23 10:00:00");

    // A slotDate of 1 stands for a pull made without a server date; the next valid answer replaces
    // it.
    updateGameData(h->game().files, [](json& d) { d["slotDate"] = 1; });
    server.setDate("2027-01-05 08:07:06");
    refresh();
    EXPECT_EQ(doc()["currDate"], "2027-01-05 08:07:06");
    EXPECT_EQ(doc()["slotDate"], "2027-01-05 08:07:06");

    // A dated pull keeps its own stamp.
    server.setDate("2027-01-06 09:00:00");
    refresh();
    EXPECT_EQ(doc()["currDate"], "2027-01-06 09:00:00");
    EXPECT_EQ(doc()["slotDate"], "2027-01-05 08:07:06");
}

TEST_F(DateRefreshTest, AnswerThatIsNotADateChangesNothing) {
    updateGameData(h->game().files, [](json& d) { d["slotDate"] = 1; });
    json before = doc();
    // Covers an empty body, a month and a day that don't exist, missing seconds, a wrong
    // separator, a JSON fragment and trailing text. Comparing whole documents shows that no other
    // key moved either.
    for (const char* body :
         {"", "not a date", "2027-13-01 10:00:00", "2027-02-30 10:00:00", "2027-01-05 08:07",
          "2027-01-05T08:07:06", "\"}, {\"totalCoin\": 9", "2027-01-05 08:07:06 and more"}) {
        server.setDate(body);
        refresh();
        EXPECT_EQ(doc(), before) << body;
    }
    // A dead service changes nothing either.
    h->game().settings.dateServiceUrl = "http://127.0.0.1:9/datetb.php";
    refresh();
    EXPECT_EQ(doc(), before);
}

TEST_F(DateRefreshTest, GateWaitsForTheServersAnswerBeforeDeciding) {
    // Both stored dates are equal, so a decision based on the stored currDate would see no time
    // passed and refuse both cases.
    updateGameData(h->game().files, [](json& d) {
        d["slotDate"] = "2027-01-05 10:00:00";
        d["currDate"] = "2027-01-05 10:00:00";
    });
    struct Case {
        const char* serverNow;
        const char* opens;
    } cases[] = {{"2027-01-06 09:59:59", "slots-remTime"}, {"2027-01-06 10:00:00", "slots"}};
    // The gate opens exactly 24 hours after the last pull: 09:59:59 the next day is one second
    // short and shows the remaining time, 10:00:00 opens the slots.
    for (const auto& c : cases) {
        server.setDate(c.serverNow);
        h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
        settle();
        EXPECT_EQ(h->rt().scenes().popupName(), "");
        h->advance(3000);
        EXPECT_EQ(h->rt().scenes().popupName(), c.opens) << c.serverNow;
        h->rt().scenes().closePopup();
        h->frame();
    }
}

TEST(DateRefreshOffline, DeviceClockIsWrittenWithLeadingZeros) {
    GameHarness h;
    h.launch();
    // Month, day, hour, minute and second are all single digits, so each needs its zero.
    h.deviceClock().set({2027, 4, 3, 9, 5, 2});
    anim::loadXml(h.game());
    EXPECT_EQ(readGameData(h.game().files, kGameDataFile)->value("currDate", ""),
              "2027-04-03 09:05:02");
}

// The date service program, run as it is deployed.
TEST(DateServiceTool, AnswersTheDateOnLoopback) {
    std::string tool = std::string(BINGLE_TOOLS_DIR) + "/date-service";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // posix_spawn takes pointers to non-const char, so the arguments are arrays rather than
    // literals. Port 0 lets the system pick a free port, which the tool then prints.
    char arg0[] = "date-service", arg1[] = "0";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the read below meets end of file if the tool dies before
    // printing, instead of blocking forever.
    close(out[1]);
    ASSERT_EQ(spawned, 0) << tool;

    FILE* f = fdopen(out[0], "r");
    int port = 0;
    bool ready = std::fscanf(f, "listening on %d", &port) == 1;
    std::fclose(f);
    // Results are kept in locals and asserted only after the child is stopped and reaped, since a
    // failing ASSERT returns at once and would leave it running.
    int dateStatus = 0, otherStatus = 0;
    std::string body;
    if (ready) {
        httplib::Client client("127.0.0.1", port);
        if (auto r = client.Get("/datetb.php")) {
            dateStatus = r->status;
            body = r->body;
        }
        if (auto r = client.Get("/other")) otherStatus = r->status;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    ASSERT_TRUE(ready);
    EXPECT_EQ(dateStatus, 200);
    EXPECT_TRUE(engine::parseDateTime(body)) << body;
    EXPECT_EQ(otherStatus, 404);
}

}  // namespace
