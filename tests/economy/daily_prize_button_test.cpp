/*
 * Checks that the date service's answer reaches the stored document and that the daily prize gate
 * goes by it. The fixture's tests script an answer, trigger a request by a refresh or a press of
 * the slot button, step the harness, and then look at the document or the pop-up. In the document
 * currDate is the last accepted date and slotDate the stamp of the pull, where 1 marks a pull that
 * has no server date yet. The last test runs offline, where the device clock gives the date.
 */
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
    std::unique_ptr<GameHarness> h;
    void SetUp() override {
        h = std::make_unique<GameHarness>(GameHarness::Options{.online = true});
        // Scripted before launch, because launching already sends the first request.
        setDate("2026-12-23 10:00:00");
        h->launch();
        settle();
        ASSERT_EQ(h->g().online, true);
    }
    // What the date service answers from now on, after `delayMs`.
    void setDate(std::string body, double delayMs = 0) {
        h->http().answer(h->game().settings.dateServiceUrl,
                         {.status = 200, .body = std::move(body), .delayMs = delayMs});
    }
    // The date answer, then its save.
    void settle() {
        h->frame();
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
    setDate("2027-01-05 08:07:06");
    refresh();
    EXPECT_EQ(doc()["currDate"], "2027-01-05 08:07:06");
    EXPECT_EQ(doc()["slotDate"], "2027-01-05 08:07:06");

    // A dated pull keeps its own stamp.
    setDate("2027-01-06 09:00:00");
    refresh();
    EXPECT_EQ(doc()["currDate"], "2027-01-06 09:00:00");
    EXPECT_EQ(doc()["slotDate"], "2027-01-05 08:07:06");
}

TEST_F(DateRefreshTest, AnswerThatIsNotADateChangesNothing) {
    // With the marker 1 in slotDate, a wrongly accepted answer would change that field as well as
    // currDate. Comparing whole documents also catches text that leaks into another field, which
    // the totalCoin body tries.
    updateGameData(h->game().files, [](json& d) { d["slotDate"] = 1; });
    json before = doc();
    for (const char* body :
         {"", "not a date", "2027-13-01 10:00:00", "2027-02-30 10:00:00", "2027-01-05 08:07",
          "2027-01-05T08:07:06", "\"}, {\"totalCoin\": 9", "2027-01-05 08:07:06 and more"}) {
        setDate(body);
        refresh();
        EXPECT_EQ(doc(), before) << body;
    }
    // A dead service, or one that fails, changes nothing either.
    for (const long status : {0L, 404L, 503L}) {
        // The body is a valid date here, so only the status can be the ground for refusing it.
        h->http().answer(h->game().settings.dateServiceUrl,
                         {.status = status, .body = "2027-01-05 08:07:06"});
        refresh();
        EXPECT_EQ(doc(), before) << status;
    }
}

TEST_F(DateRefreshTest, GateWaitsForTheServersAnswerBeforeDeciding) {
    // The stored dates alone do not make the prize due, only the new answer can. At 09:59:59 on
    // the next day one second of the 24 hours is left, at 10:00:00 none.
    updateGameData(h->game().files, [](json& d) {
        d["slotDate"] = "2027-01-05 10:00:00";
        d["currDate"] = "2027-01-05 10:00:00";
    });
    struct Case {
        const char* serverNow;
        const char* opens;
    } cases[] = {{.serverNow = "2027-01-06 09:59:59", .opens = "slots-remTime"},
                 {.serverNow = "2027-01-06 10:00:00", .opens = "slots"}};
    for (const auto& c : cases) {
        setDate(c.serverNow);
        h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
        settle();
        // The frames in settle() are enough to save the answer, yet nothing has opened: the gate
        // decides during the 3000 ms that follow.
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
    setDate("2027-01-06 10:00:00", 4000);
    h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
    h->advance(3000);
    EXPECT_EQ(h->rt().scenes().popupName(), "slots-remTime") << "decided on the old date";
    h->rt().scenes().closePopup();
    h->frame();
    EXPECT_EQ(doc()["currDate"], "2027-01-05 10:00:00");

    // The answer arrives four seconds after the press.
    h->advance(1000);
    settle();
    EXPECT_EQ(doc()["currDate"], "2027-01-06 10:00:00");
    // This press sends a request that again takes 4000 ms, so the decision within 3000 ms rests on
    // the date the first request saved.
    h->tap(engine::Harness::centreOf(*h->findButton("slotButton")));
    h->advance(3000);
    EXPECT_EQ(h->rt().scenes().popupName(), "slots");
}

TEST(DateRefreshOffline, DeviceClockIsWrittenWithLeadingZeros) {
    GameHarness h;
    h.launch();
    h.deviceClock().set({2027, 4, 3, 9, 5, 2});
    anim::refreshCurrentDate(h.game());
    // No frame runs between the call and this read: offline the date is written during the call
    // itself.
    EXPECT_EQ(readGameData(h.game().files, kGameDataFile)->value("currDate", ""),
              "2027-04-03 09:05:02");
}

}  // namespace
