/*
 * Exercises the daily prize from its date arithmetic up to the slot machine and the waiting
 * screen. Table tests check the rule on pairs of dates; fixture tests press the slot button or
 * open a pop-up directly, then compare pop-ups, sounds, powers and the stored document. There
 * slotDate is 0 before a pull, 1 after an offline one and a date after an online one, while
 * slotDateOs takes the device clock's time. A dailyPrize of 1 means a wait of one day, 2 a wait of
 * two hours. Scripted random numbers are queued in the order of use: stop delay, then draw.
 */
#include "economy/daily_prize.hpp"

#include <gtest/gtest.h>

#include "app/game_harness.hpp"
#include "economy/daily_prize_wait.hpp"
#include "persistence/game_documents.hpp"
#include "services/sound_rules.hpp"

using namespace bingle;
using engine::DateTime;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid date and time.
DateTime at(const char* text) {
    return *engine::parseDateTime(text);
}

// The limit itself counts as passed: after 23:00:00 the two-hour wait ends at 01:00:00, not at
// 00:59:59. With months of 30 days, 31 January to 1 February is 30 + 1 - 31 = 0 days, so not due,
// and 2 February gives 1. From 28 February to 1 March it is 30 + 1 - 28 = 3 days, due after only
// 23 real hours. The year-end rows agree with a year of 360 days: 360 - 330 - 30 = 0 on 1 January,
// 1 on the 2nd.
TEST(DailyPrizeRule, PullIsDueOnlyOnceTheWaitHasPassed) {
    struct Case {
        const char *stamp, *now;
        int dailyPrize;
        bool due;
    } cases[] = {
        {"2026-03-10 10:00:00", "2026-03-11 09:59:59", 1, false},
        {"2026-03-10 10:00:00", "2026-03-11 10:00:00", 1, true},
        {"2026-03-10 10:00:00", "2026-03-10 10:00:00", 1, false},
        {"2026-03-10 23:00:00", "2026-03-11 00:30:00", 2, false},
        {"2026-03-10 23:00:00", "2026-03-11 00:59:59", 2, false},
        {"2026-03-10 23:00:00", "2026-03-11 01:00:00", 2, true},
        {"2026-03-10 10:00:00", "2026-03-10 11:59:59", 2, false},
        {"2026-03-10 10:00:00", "2026-03-10 12:00:00", 2, true},
        // A month counts 30 days: over 31 January the wait is a day longer...
        {"2026-01-31 10:00:00", "2026-02-01 10:00:00", 1, false},
        {"2026-01-31 10:00:00", "2026-02-02 10:00:00", 1, true},
        // ...and over the end of February shorter.
        {"2026-02-28 10:00:00", "2026-03-01 09:00:00", 1, true},
        {"2026-12-31 23:00:00", "2027-01-01 23:00:00", 1, false},
        {"2026-12-31 23:00:00", "2027-01-02 23:00:00", 1, true},
        // A clock set back before the pull never makes it due on the long wait.
        {"2026-03-10 10:00:00", "2026-03-09 22:00:00", 1, false},
        {"2026-03-10 10:00:00", "2025-03-10 10:00:00", 1, false},
    };
    for (const auto& c : cases) {
        // The present time goes first and the stamp second; swapping them would turn each
        // difference round and make a fresh pull look like a clock set back.
        EXPECT_EQ(pullDue(dateDiff(at(c.now), at(c.stamp)), c.dailyPrize), c.due)
            << c.stamp << " -> " << c.now << " wait " << c.dailyPrize;
    }
}

// The expected values are the wait in minutes, less the whole minutes passed, less one. From 10:00
// to 15:30 that is 1440 - 330 - 1 = 1109, or 18 hours 29 minutes. Across midnight, 23:00 to 00:30
// counts as 90 minutes, so the short wait leaves 120 - 90 - 1 = 29. Where more has passed than the
// wait is long, as with 330 of 120 minutes, the result stops at 0 and 0 instead of going negative.
TEST(DailyPrizeRule, RemainingTimeCountsTheTimeOfDayOnly) {
    struct Case {
        const char *stamp, *now;
        int dailyPrize, hours, minutes;
    } cases[] = {
        {"2026-03-10 10:00:00", "2026-03-10 15:30:00", 1, 18, 29},
        {"2026-03-10 23:00:00", "2026-03-11 00:30:00", 2, 0, 29},
        {"2026-03-10 10:00:30", "2026-03-10 10:01:10", 1, 23, 59},  // 40 s, not a minute
        {"2026-03-10 10:20:00", "2026-03-10 11:05:00", 1, 23, 14},
        // Bought the short wait long after the pull: nothing is left.
        {"2026-03-10 10:00:00", "2026-03-10 15:30:00", 2, 0, 0},
    };
    for (const auto& c : cases) {
        auto r = remainingTime(at(c.now), at(c.stamp), c.dailyPrize);
        EXPECT_EQ(r.hours, c.hours) << c.stamp << " -> " << c.now;
        EXPECT_EQ(r.minutes, c.minutes) << c.stamp << " -> " << c.now;
    }
}

// The menu with its daily prize button, offline unless a test says otherwise.
struct DailyPrizeTest : ::testing::Test {
    GameHarness h;
    void SetUp() override {
        h.launch();
        h.advance(400);
    }
    // Reads the document from the files at each call, so a check sees what was saved and not what
    // the game holds in memory.
    json doc() { return *readGameData(h.game().files, kGameDataFile); }
    void store(const std::function<void(json&)>& change) { updateGameData(h.game().files, change); }
    void tapSlotButton() { h.tap(engine::Harness::centreOf(*h.findButton("slotButton"))); }
    std::string popup() { return h.rt().scenes().popupName(); }
    // Over a plain scene: the menu draws random numbers of its own, and the
    // scripted ones are the machine's.
    void openMachine() {
        // A loop can call this again and again: the scene is changed only the first time, later
        // calls just open the pop-up.
        if (h.rt().scenes().currentName() != "engine-test") {
            h.rt().scenes().gotoScene("engine-test", engine::Effect::None);
            h.frame();
        }
        h.rt().scenes().showPopup("slots");
        h.frame();
    }
    void pullLever() { h.tap(428, 174); }
    // The cast is unchecked, so this may be called only while the open pop-up is the slot machine.
    Slots& machine() { return *static_cast<Slots*>(h.rt().scenes().popup()); }
    // Counts a play only when its path ends as given and its result is the channel asked for, so
    // the same sound on another channel does not count.
    int playsOn(const std::string& path, int channel) {
        int n = 0;
        for (auto& c : h.audio().plays())
            if (c.path.ends_with(path) && c.result == channel) ++n;
        return n;
    }
};

// The stored document still has no pull in it, so there is no date to wait for: one frame after
// the tap the machine is open, without the busy sign.
TEST_F(DailyPrizeTest, NeverPulledOpensTheMachineAtOnce) {
    tapSlotButton();
    h.frame();
    EXPECT_EQ(popup(), "slots");
    EXPECT_FALSE(h.rt().busy().isShown());
}

TEST_F(DailyPrizeTest, OfflineGateComparesTheDeviceClockWithItsStamp) {
    // Pulled offline at 10:00:00 on the 10th; the server stamp is still missing.
    store([](json& d) {
        d["slotDate"] = 1;
        d["slotDateOs"] = "2026-03-10 10:00:00";
    });
    struct Case {
        DateTime now;
        const char* opens;
    } cases[] = {
        {{2026, 3, 11, 9, 59, 59}, "slots-remTime"},
        {{2026, 3, 11, 10, 0, 0}, "slots"},
    };
    for (const auto& c : cases) {
        h.deviceClock().set(c.now);
        tapSlotButton();
        EXPECT_TRUE(h.rt().busy().isShown());
        // Offline the tap itself stores the device clock as currDate; only the decision waits for
        // kDateWaitMs.
        EXPECT_EQ(doc()["currDate"], engine::formatDateTime(c.now));
        // The two steps bracket the decision: nothing is open 100 ms before the wait ends, and the
        // pop-up is there 100 ms after it.
        h.advance(kDateWaitMs - 100);
        EXPECT_EQ(popup(), "");
        h.advance(200);
        EXPECT_EQ(popup(), c.opens);
        EXPECT_FALSE(h.rt().busy().isShown());
        // The pop-up has to be gone before the next row, which taps the menu's button underneath.
        h.rt().scenes().closePopup();
        h.frame();
    }
}

TEST_F(DailyPrizeTest, OnlineGateWithTheOfflineMarkerFallsBackToTheDeviceClock) {
    h.g().online = true;  // no date service answers in this harness
    store([](json& d) {
        d["slotDate"] = 1;
        d["slotDateOs"] = "2026-03-10 10:00:00";
        // This date is only an hour after the pull and no service replaces it, so it could not
        // make the prize due. That the machine opens after the device clock moves to 10:00 on the
        // 11th shows which clock was compared with slotDateOs.
        d["currDate"] = "2026-03-10 11:00:00";
    });
    h.deviceClock().set({2026, 3, 10, 12, 0, 0});
    tapSlotButton();
    h.advance(kDateWaitMs + 100);
    EXPECT_EQ(popup(), "slots-remTime");
    h.deviceClock().set({2026, 3, 11, 10, 0, 0});
    h.rt().scenes().closePopup();
    h.frame();
    tapSlotButton();
    h.advance(kDateWaitMs + 100);
    EXPECT_EQ(popup(), "slots");
}

// Follows a pull from the lever to the closed panel, once for each row. The rows share one
// harness, so powers add up from row to row and the checks compare gains with the values taken
// just before the pull, both in memory and in the document.
TEST_F(DailyPrizeTest, EachDrawStopsTheReelsOnItsSymbolAndPaysItsPrize) {
    struct Case {
        int draw;
        const char* picture;  // empty: the sorry panel
        int life, skip, navigator;
    } cases[] = {
        {1, "", 0, 0, 0},
        {3, "slot/extra-life-1.png", 1, 0, 0},
        {4, "slot/extra-life-2.png", 2, 0, 0},
        {6, "slot/skip-1.png", 0, 1, 0},
        {9, "slot/navigator-2.png", 0, 0, 2},
        {10, "slot/navigator-3.png", 0, 0, 3},
    };
    const std::string winner = "slot/SlotMachineWinner.mp3", loser = "slot/SlotMachineLoser.mp3";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        int before[3] = {h.g().powers[Power::ExtraLife], h.g().powers[Power::Skip],
                         h.g().powers[Power::Navigator]};
        json stored = doc();
        h.audio().clearCalls();
        // The queue is first in, first out: the delay must be pushed before the draw, or the
        // machine would take the draw as its delay.
        h.random().push(2000);  // the stop delay
        h.random().push(c.draw);
        openMachine();
        pullLever();
        EXPECT_TRUE(h.audio().isPlaying(kSlotChannel));
        EXPECT_EQ(playsOn("slot/SlotMachineRolling.mp3", kSlotChannel), 1);
        // Covers the delay of 2000 ms and three reel stops of kStopMs each, with 50 ms to spare,
        // but ends before the result panel appears.
        h.advance(2000 + 3 * Slots::kStopMs + 50);
        const auto& out = slotOutcome(c.draw);
        for (int r = 0; r < 3; ++r) {
            EXPECT_FLOAT_EQ(machine().reelOffset(r), out.stops[r] * Slots::kStep) << r;
            // The three reels may stop at different positions; what has to agree is the picture at
            // each stop, which is the drawn symbol on all of them.
            EXPECT_EQ(Slots::reelImage(r, out.stops[r]),
                      "slot/slide" + std::to_string(out.symbol) + ".png");
        }
        // Exactly one of the two closing sounds is played, and the next check tells which: the
        // winner for a row with a picture, the loser for the sorry panel.
        EXPECT_EQ(playsOn(winner, kSlotChannel) + playsOn(loser, kSlotChannel), 1);
        EXPECT_EQ(playsOn(winner, kSlotChannel), c.picture[0] != 0 ? 1 : 0);
        EXPECT_TRUE(h.findByName("resultPanel").empty());
        h.advance(1000);
        ASSERT_FALSE(h.findByName("resultPanel").empty());
        EXPECT_EQ(h.findByFile("slot/sorry-bg.png").size(), c.picture[0] == 0 ? 1u : 0u);
        if (c.picture[0] != 0) {
            EXPECT_EQ(h.findByFile(c.picture).size(), 1u);
        }
        // Once the panel is up the machine's own close button no longer reacts, so the pop-up is
        // left through the panel's mainmenuButton.
        EXPECT_FALSE(h.findButton("closeBtn")->isActive);

        int gained[3] = {c.life, c.skip, c.navigator};
        int now[3] = {h.g().powers[Power::ExtraLife], h.g().powers[Power::Skip],
                      h.g().powers[Power::Navigator]};
        const char* keys[3] = {"TarvoPower1", "TarvoPower2", "TarvoPower3"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(now[k], before[k] + gained[k]) << keys[k];
            EXPECT_EQ(doc()[keys[k]], stored[keys[k]].get<int>() + gained[k]) << keys[k];
        }
        // Leaving through the panel also clears the way for the next row, which opens a new
        // machine.
        h.tap(engine::Harness::centreOf(*h.findButton("mainmenuButton")));
        h.advance(Slots::kCloseMs + 50);
        EXPECT_EQ(popup(), "");
    }
}

// What the player sees over the result: the panel's own close button, and neither the
// machine's (it would be a second, dead one) nor the call to pull under the panel.
TEST_F(DailyPrizeTest, TheResultShowsOneCloseButtonAndNoCallToPull) {
    // Tells whether an image of the given file is among the objects hit at a point. The kind is
    // tested before the cast, since a hit may also be something other than an image.
    auto shownAt = [&](engine::Vec2 p, const std::string& file) {
        for (auto& o : h.rt().input().hitTest(p))
            if (o->kind() == engine::Kind::Image && static_cast<engine::Image&>(*o).file == file)
                return true;
        return false;
    };
    const std::string close = "slot/close.png", call = "slot/pull-lever.png";
    const engine::Vec2 callAt{226, 260};
    for (int draw : {1, 7}) {  // the sorry panel and a prize
        SCOPED_TRACE(draw);
        h.random().push(2000);
        h.random().push(draw);
        openMachine();
        const engine::Vec2 machineClose = engine::Harness::centreOf(*h.findButton("closeBtn"));
        EXPECT_TRUE(shownAt(machineClose, close));
        EXPECT_TRUE(shownAt(callAt, call));
        pullLever();
        // The panel is due kResultPanelMs after the stop, not after the pull. This step ends 50 ms
        // before that moment and the next one 50 ms after it, so the change from one state to the
        // other is pinned down within 100 ms.
        h.advance(2000 + Slots::kResultPanelMs - 50);
        EXPECT_TRUE(shownAt(machineClose, close));
        EXPECT_TRUE(shownAt(callAt, call));
        h.advance(100);
        ASSERT_FALSE(h.findByName("resultPanel").empty());
        EXPECT_FALSE(shownAt(machineClose, close));
        EXPECT_FALSE(shownAt(callAt, call));
        EXPECT_EQ(h.findAll([&](const engine::DisplayObject& o) {
                       if (o.kind() != engine::Kind::Image ||
                           static_cast<const engine::Image&>(o).file != close)
                           return false;
                       // An object may be marked visible while a parent is hidden, so the whole
                       // chain up to the root has to be visible for the image to count.
                       for (const engine::DisplayObject* p = &o; p; p = p->parent())
                           if (!p->isVisible) return false;
                       return true;
                   }).size(),
                  1u);
        // Tapping the old place must not close the pop-up, so a full closing time is allowed to
        // pass before looking.
        h.tap(machineClose);  // nothing there any more
        h.advance(Slots::kCloseMs + 50);
        EXPECT_EQ(popup(), "slots");
        h.tap(engine::Harness::centreOf(*h.findButton("mainmenuButton")));
        h.advance(Slots::kCloseMs + 50);
        EXPECT_EQ(popup(), "");
    }
}

// The pull is stamped when the stop delay ends, not when the result shows: 20 ms after the stop
// the document already has it. Offline slotDate becomes the marker 1 and slotDateOs the device
// time.
TEST_F(DailyPrizeTest, StopRecordsThePullOfflineAndOnline) {
    h.deviceClock().set({2026, 4, 2, 9, 5, 7});
    h.random().push(1500);
    openMachine();
    pullLever();
    h.advance(1500 + 20);
    EXPECT_EQ(doc()["slotDate"], 1);
    EXPECT_EQ(doc()["slotDateOs"], "2026-04-02 09:05:07");
    h.rt().scenes().closePopup();
    h.frame();

    // Online the server's time of the pull is the last refreshed one.
    h.g().online = true;
    // Set after the first pull, so that the second stamp can come only from currDate and not from
    // the device clock, which still stands at 2 April.
    store([](json& d) { d["currDate"] = "2026-04-03 11:00:00"; });
    h.random().push(1500);
    openMachine();
    pullLever();
    h.advance(1500 + 20);
    EXPECT_EQ(doc()["slotDate"], "2026-04-03 11:00:00");
}

// The close comes 1000 ms into a delay of 3500 ms. The rolling sound ends at once, the pop-up goes
// after kCloseMs, and the music is back by then. The further 5000 ms run well past the moment of
// the stop, and both stamps still have their value of 0, so the player keeps the pull.
TEST_F(DailyPrizeTest, ClosingBeforeTheStopLeavesNoStampAndBringsTheMusicBack) {
    h.random().push(3500);
    openMachine();
    EXPECT_FALSE(h.g().menuMusicPlaying);
    pullLever();
    pullLever();  // a second pull in the same opening does nothing more
    EXPECT_EQ(playsOn("slot/SlotMachineRolling.mp3", kSlotChannel), 1);
    h.advance(1000);
    h.tap(engine::Harness::centreOf(*h.findButton("closeBtn")));
    EXPECT_FALSE(h.audio().isPlaying(kSlotChannel));
    h.advance(Slots::kCloseMs + 50);
    EXPECT_EQ(popup(), "");
    EXPECT_TRUE(h.g().menuMusicPlaying);
    EXPECT_TRUE(h.audio().isPlaying(kMenuMusicChannel));
    h.advance(5000);  // the cancelled stop never comes
    EXPECT_EQ(doc()["slotDate"], 0);
    EXPECT_EQ(doc()["slotDateOs"], 0);
}

// Here the stop at 1500 ms has passed and the close comes 2000 ms later, before the result panel.
// The pull is therefore used up, while draw 10, worth three navigators, adds nothing in memory or
// in the document.
TEST_F(DailyPrizeTest, ClosingAfterTheStopKeepsTheStampButGivesNoPrize) {
    h.random().push(1500);
    h.random().push(10);
    openMachine();
    int navigators = h.g().powers[Power::Navigator];
    pullLever();
    h.advance(1500 + 2000);
    h.tap(engine::Harness::centreOf(*h.findButton("closeBtn")));
    h.advance(5000);
    EXPECT_EQ(popup(), "");
    EXPECT_EQ(doc()["slotDate"], 1);
    // Still equal after more than 5000 ms, because advancing the harness leaves the device clock
    // where it stands.
    EXPECT_EQ(doc()["slotDateOs"], h.deviceClock().now());
    EXPECT_EQ(h.g().powers[Power::Navigator], navigators);
    EXPECT_EQ(doc()["TarvoPower3"], navigators);
}

TEST_F(DailyPrizeTest, NoMachineSoundWhileTheSoundIsOff) {
    h.g().soundOff = true;
    h.random().push(1500);
    h.random().push(10);
    openMachine();
    // Cleared only after opening, so the check covers the pull and what follows it.
    h.audio().clearCalls();
    pullLever();
    h.advance(6000);
    EXPECT_TRUE(h.audio().plays().empty());
}

// ---- The waiting screen ---------------------------------------------------------

struct WaitingScreenTest : DailyPrizeTest {
    // Opens the waiting screen on a pull made at 10:00:00 with `now` as the stored present. The
    // balance in memory is set to 0 on purpose: a purchase that succeeds must have taken its coins
    // from the document.
    void openWaiting(int coins, int dailyPrize, const char* now = "2026-03-10 15:30:00") {
        h.g().totalCoin = 0;
        store([&](json& d) {
            d["totalCoin"] = coins;
            d["dailyPrize"] = dailyPrize;
            d["slotDate"] = 1;
            d["slotDateOs"] = "2026-03-10 10:00:00";
            d["currDate"] = now;
        });
        h.rt().scenes().showPopup("slots-remTime");
        h.frame();
    }
    std::string waitText() {
        auto t = h.findByName("waitText");
        // An empty text stands for a screen without the label, so a failed check shows the missing
        // text instead of throwing from at().
        return t.empty() ? "" : std::static_pointer_cast<engine::Text>(t.at(0))->text();
    }
    void tapButton(const char* id) { h.tap(engine::Harness::centreOf(*h.findButton(id))); }
};

TEST_F(WaitingScreenTest, ShowsTheWaitLeftInItsForm) {
    openWaiting(0, 1);
    EXPECT_EQ(waitText(), "18 HRS & 29 MINS");
    EXPECT_TRUE(h.findText("150,000"));
    ASSERT_TRUE(h.findButton("yesButton"));
    tapButton("noThanksButton");
    h.advance(SlotsRemTime::kCloseMs + 20);
    EXPECT_EQ(popup(), "");

    openWaiting(0, 2, "2026-03-10 10:20:00");
    // After 20 minutes of the short wait, 120 - 20 - 1 = 99 minutes are left. One hour takes the
    // singular HR, and the short form has nothing to sell, hence no yesButton.
    EXPECT_EQ(waitText(), "1 HR & 39 MINS");
    EXPECT_FALSE(h.findButton("yesButton"));
}

TEST_F(WaitingScreenTest, BuyingTheShortWaitCostsItsPriceOnce) {
    struct Case {
        int coins;
        bool buys;
    } cases[] = {{150000, true}, {150001, true}, {149999, false}};
    // The rows sit at the price, one coin above and one below. The refused row leaves the waiting
    // screen open, so it stands last: a row after it would begin over an open pop-up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        openWaiting(c.coins, 1);
        tapButton("yesButton");
        ASSERT_TRUE(h.rt().alerts().isOpen());
        if (!c.buys) {
            EXPECT_EQ(h.rt().alerts().current()->title, "Not Enough Coins");
            ASSERT_TRUE(h.answerAlert("Not Now"));
            EXPECT_EQ(doc()["totalCoin"], c.coins);
            EXPECT_EQ(doc()["dailyPrize"], 1);
            EXPECT_EQ(popup(), "slots-remTime");
            continue;
        }
        EXPECT_EQ(h.rt().alerts().current()->title, "Congratulations");
        EXPECT_EQ(h.g().totalCoin, c.coins - SlotsRemTime::kTwoHourPrice);
        EXPECT_EQ(doc()["totalCoin"], c.coins - SlotsRemTime::kTwoHourPrice);
        EXPECT_EQ(doc()["dailyPrize"], 2);
        // The space at the end belongs to the button's label.
        ASSERT_TRUE(h.answerAlert("Ok "));
        h.advance(SlotsRemTime::kCloseMs + 20);
        EXPECT_EQ(popup(), "slots-remTime");
        EXPECT_FALSE(h.findButton("yesButton"));  // reopened in its 2-hour form
        EXPECT_TRUE(h.findText("  2 HR "));
        h.rt().scenes().closePopup();
        h.frame();
    }
}

TEST_F(WaitingScreenTest, SecondPurchaseIsRefusedAndBuyNowLeadsToTheShop) {
    openWaiting(500000, 1);
    // The open screen still offers the purchase while the document already has the short wait. The
    // press has to go by the document: it answers with a note and takes no coins.
    store([](json& d) { d["dailyPrize"] = 2; });  // bought meanwhile
    tapButton("yesButton");
    EXPECT_EQ(h.rt().alerts().current()->title, "Note");
    ASSERT_TRUE(h.answerAlert("OK"));
    EXPECT_EQ(doc()["totalCoin"], 500000);

    openWaiting(10, 1);
    // Set by hand to show that going to the shop clears it. The flag shopFromPrizeWait set on the
    // way is what later brings the waiting screen back when the shop closes.
    h.g().modalOpen = true;
    tapButton("yesButton");
    ASSERT_TRUE(h.answerAlert("Buy Now"));
    h.frame();
    EXPECT_FALSE(h.g().shopForPowers);
    EXPECT_TRUE(h.g().shopFromPrizeWait);
    EXPECT_FALSE(h.g().modalOpen);
    EXPECT_NE(popup(), "slots-remTime");
    ASSERT_TRUE(h.rt().scenes().has("shop"));
    EXPECT_EQ(popup(), "shop");
}

}  // namespace
