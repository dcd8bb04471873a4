#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_harness.hpp"
#include "economy/daily_prize_button.hpp"
#include "persistence/game_documents.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;

namespace {

struct DateRefreshTest : ::testing::Test {
    LoopbackServer server;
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
        for (int i = 0; i < 300 && h->game().http.inFlight() > 0; ++i) {
            h->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        h->frame();
    }
    json doc() { return *readGameData(h->game().files, kGameDataFile); }
    void refresh() {
        anim::refreshCurrentDate(h->game());
        settle();
    }
};

TEST_F(DateRefreshTest, ServerDateBecomesCurrentAndDatesAnOfflinePull) {
    // Building the menu's button already asked once.
    EXPECT_EQ(doc()["currDate"], "2026-12-23 10:00:00");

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
    for (const char* body :
         {"", "not a date", "2027-13-01 10:00:00", "2027-02-30 10:00:00", "2027-01-05 08:07",
          "2027-01-05T08:07:06", "\"}, {\"totalCoin\": 9", "2027-01-05 08:07:06 and more"}) {
        server.setDate(body);
        refresh();
        EXPECT_EQ(doc(), before) << body;
    }
    // A dead service changes nothing either.
    h->game().settings.dateServiceUrl = "http://127.0.0.1:0/datetb.php";
    refresh();
    EXPECT_EQ(doc(), before);
}

TEST_F(DateRefreshTest, GateWaitsForTheServersAnswerBeforeDeciding) {
    updateGameData(h->game().files, [](json& d) {
        d["slotDate"] = "2027-01-05 10:00:00";
        d["currDate"] = "2027-01-05 10:00:00";
    });
    struct Case {
        const char* serverNow;
        const char* opens;
    } cases[] = {{"2027-01-06 09:59:59", "slots-remTime"}, {"2027-01-06 10:00:00", "slots"}};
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

// On a slow connection the date comes after the gate has decided: that late
// answer is still taken, so the next press finds the prize due.
TEST_F(DateRefreshTest, ALateAnswerIsStillTakenAndMakesThePrizeDue) {
    updateGameData(h->game().files, [](json& d) {
        d["slotDate"] = "2027-01-05 10:00:00";
        d["currDate"] = "2027-01-05 10:00:00";
    });
    server.setDate("2027-01-06 10:00:00");
    server.setDateDelay(std::chrono::milliseconds(4000));
    h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
    h->advance(3000);
    EXPECT_EQ(h->rt().scenes().popupName(), "slots-remTime") << "decided on the old date";
    h->rt().scenes().closePopup();
    h->frame();

    // The answer arrives about four seconds after the press.
    for (int i = 0; i < 300 && doc()["currDate"] != "2027-01-06 10:00:00"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        h->frame();
    }
    EXPECT_EQ(doc()["currDate"], "2027-01-06 10:00:00");
    h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
    h->advance(3000);
    EXPECT_EQ(h->rt().scenes().popupName(), "slots");
}

TEST(DateRefreshOffline, DeviceClockIsWrittenWithLeadingZeros) {
    GameHarness h;
    h.launch();
    h.deviceClock().set({2027, 4, 3, 9, 5, 2});
    anim::refreshCurrentDate(h.game());
    EXPECT_EQ(readGameData(h.game().files, kGameDataFile)->value("currDate", ""),
              "2027-04-03 09:05:02");
}

}  // namespace
