// Esc, the desktop's back button: on every screen it does what that screen's
// own back, close or pause control does, and nothing where there is none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "play/hud_fixture.hpp"

using namespace bingle;

namespace {

// The level complete board comes up in two timed steps; tests advance by their sum before looking
// for it.
constexpr double kResultDelay =
    ScoreboardGroup::kCompleteStepMs + ScoreboardGroup::kCompleteDelayMs;

// Short names for the questions and moves the table below repeats. Everything goes through the
// harness `h`, so the helpers keep no state of their own.
struct BackKey : HudFixture {
    // True when something took the key, even if it took it only to swallow it.
    bool back() { return h.rt().input().back(); }
    std::string scene() { return h.rt().scenes().currentName(); }
    std::string popup() { return h.rt().scenes().popupName(); }
    bool named(const std::string& name) { return !h.findByName(name).empty(); }
    // Empty when no alert is open, so a title comparison fails cleanly instead of reading through
    // null.
    std::string alertTitle() {
        auto* a = h.rt().alerts().current();
        return a ? a->title : "";
    }
    void go(const std::string& name) {
        // Without a transition effect, the one frame below is enough for the scene to be current.
        h.rt().scenes().gotoScene(name, engine::Effect::None);
        h.frame();
    }
    void showPopup(const std::string& name) {
        h.rt().scenes().showPopup(name);
        h.frame();
    }
    // Opens the waiting popup half an hour into a wait: the stored stamps run from 10:00 to 10:30
    // on the same day. The cases use 2 for the two-hour wait and 1 for the day-long one, so
    // neither has run out. The document is written before the popup opens, so that it starts from
    // these values.
    void slotWait(int dailyPrize) {
        updateGameData(h.game().files, [&](json& d) {
            d["dailyPrize"] = dailyPrize;
            d["slotDate"] = 1;
            d["slotDateOs"] = "2026-03-10 10:00:00";
            d["currDate"] = "2026-03-10 10:30:00";
        });
        showPopup("slots-remTime");
    }
};

// One row of the table: `open` leads from the menu to the state under test, the key is pressed
// once, and `check` looks at the result after `settleMs`. The name only labels failures.
struct Screen {
    const char* name;
    std::function<void(BackKey&)> open;
    bool answered;    // whether anything took the key
    double settleMs;  // what the screen's control takes to finish
    std::function<void(BackKey&)> check;
};

// Runs each row from a relaunched game, so an overlay or flag in memory left by one row cannot
// answer the key for the next. A new screen with a back, close or pause control needs a row here.
TEST_F(BackKey, EveryScreenAnswersAsItsOwnControl) {
    const Screen screens[] = {
        {"menu", [](BackKey&) {}, false, 400,
         [](BackKey& t) {
             EXPECT_EQ(t.scene(), "menu");
             EXPECT_EQ(t.popup(), "");
             EXPECT_FALSE(t.h.rt().alerts().isOpen());
         }},
        {"levelSelection", [](BackKey& t) { t.go("levelSelection"); }, true, 0,
         [](BackKey& t) { EXPECT_EQ(t.scene(), "menu"); }},
        {"help", [](BackKey& t) { t.go("help"); }, true, 0,
         [](BackKey& t) { EXPECT_EQ(t.scene(), "menu"); }},
        {"level play pauses", [](BackKey& t) { t.play(1); }, true, 0,
         [](BackKey& t) {
             // Both are checked, since an overlay over a running simulation would not be a pause.
             EXPECT_TRUE(t.named("pauseOverlay"));
             EXPECT_TRUE(t.levelStage()->physics().isPaused());
         }},
        {"pause board resumes",
         [](BackKey& t) {
             t.play(1);
             // The same key that pauses must resume, so this row starts from a board already
             // opened by its button.
             ASSERT_TRUE(t.tap("pause"));
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.named("pauseOverlay"));
             EXPECT_FALSE(t.levelStage()->physics().isPaused());
             EXPECT_EQ(t.scene(), "level-player");
         }},
        {"level complete board goes home",
         [](BackKey& t) {
             t.play(1);
             t.win();
             // The board is not up right after the win; without this wait the key would meet the
             // level itself.
             t.h.advance(kResultDelay);
             ASSERT_TRUE(t.shown("level_complete_gameover/level_complete.png"));
         },
         true, 0, [](BackKey& t) { EXPECT_EQ(t.scene(), "menu"); }},
        {"game over board goes home",
         [](BackKey& t) {
             t.play(1);
             t.lose();
             ASSERT_TRUE(t.shown("level_complete_gameover/game_over.png"));
         },
         true, 0, [](BackKey& t) { EXPECT_EQ(t.scene(), "menu"); }},
        {"game complete board goes home",
         [](BackKey& t) {
             t.play(1);
             // Changed after level 1 has started, so an easily won stage ends as number 50 and
             // brings up the board for the whole game.
             t.h.g().levelNo = 50;
             t.win();
             ASSERT_TRUE(t.shown("level_complete_gameover/lightSpright.png"));
         },
         true, 0, [](BackKey& t) { EXPECT_EQ(t.scene(), "menu"); }},
        {"an offer's alert closes, the board stays",
         [](BackKey& t) {
             t.play(1);
             t.win();
             t.h.advance(kResultDelay);
             // Emptied after the win, so that buying the pack ends in the alert and not in a
             // purchase.
             updateGameData(t.h.game().files, [](json& d) { d["totalCoin"] = 0; });
             ASSERT_TRUE(t.tap("buyPack"));
             ASSERT_EQ(t.alertTitle(), "Not Enough Coins!!");
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.h.rt().alerts().isOpen());
             // One press closes one layer: the alert goes, while the board and the level under it
             // stay.
             EXPECT_EQ(t.scene(), "level-player");
             EXPECT_TRUE(t.shown("level_complete_gameover/level_complete.png"));
         }},
        {"shop from the menu",
         [](BackKey& t) {
             t.h.g().shopFromMenu = true;
             t.go("shop");
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_EQ(t.scene(), "menu");
             // Leaving has to clear the flag as well, or a later visit would still count as opened
             // from the menu.
             EXPECT_FALSE(t.h.g().shopFromMenu);
         }},
        {"shop over the level selection",
         [](BackKey& t) {
             t.go("levelSelection");
             t.h.g().shopForPowers = false;
             // Here the shop is a popup over a scene, not a scene of its own, so back must uncover
             // the level selection rather than go to the menu.
             t.showPopup("shop");
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_EQ(t.popup(), "");
             EXPECT_EQ(t.scene(), "levelSelection");
         }},
        {"free coins over the shop",
         [](BackKey& t) {
             t.h.g().shopFromMenu = true;
             t.go("shop");
             ASSERT_TRUE(t.tap("shopFreeCoins"));
             ASSERT_TRUE(t.named("freeCoins"));
         },
         true, 300,
         [](BackKey& t) {
             // Looked at after 300 ms, the time the panel gets to close. The shop beneath must
             // still be current and modalOpen released.
             EXPECT_FALSE(t.named("freeCoins"));
             EXPECT_EQ(t.scene(), "shop");
             EXPECT_FALSE(t.h.g().modalOpen);
         }},
        {"share screen",
         [](BackKey& t) {
             ASSERT_TRUE(t.tap("share"));
             ASSERT_TRUE(t.named("shareScreen"));
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.named("shareScreen"));
             EXPECT_EQ(t.scene(), "menu");
         }},
        {"free coins over the menu",
         [](BackKey& t) {
             ASSERT_TRUE(t.tap("freeCoins"));
             ASSERT_TRUE(t.named("freeCoins"));
         },
         true, 300,
         [](BackKey& t) {
             EXPECT_FALSE(t.named("freeCoins"));
             // The panel over the menu is tracked by its own flag, which has to drop together with
             // the panel.
             EXPECT_FALSE(t.h.g().freeCoinsOpen);
         }},
        {"slots", [](BackKey& t) { t.showPopup("slots"); }, true, 600,
         [](BackKey& t) {
             EXPECT_EQ(t.popup(), "");
             EXPECT_EQ(t.scene(), "menu");
         }},
        {"slots-remTime, two hours", [](BackKey& t) { t.slotWait(2); }, true, 200,
         [](BackKey& t) { EXPECT_EQ(t.popup(), ""); }},
        {"slots-remTime, a day", [](BackKey& t) { t.slotWait(1); }, true, 200,
         [](BackKey& t) {
             EXPECT_EQ(t.popup(), "");
             EXPECT_FALSE(t.h.rt().alerts().isOpen()) << "no purchase either";
         }},
        {"rating prompt says Not Now",
         [](BackKey& t) {
             anim::rateUs(t.h.game());
             ASSERT_TRUE(t.h.rt().alerts().isOpen());
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.h.rt().alerts().isOpen());
             // A closed alert alone would not show which answer was taken; no opened address and a
             // flag still at 0 show that it was not the rating.
             EXPECT_TRUE(t.h.urls().opened().empty());
             EXPECT_EQ(gameDataInt(t.h.game().files, "rateUsFlag"), 0);
         }},
        {"connection alert takes its only answer",
         [](BackKey& t) {
             ASSERT_TRUE(t.tap("more"));
             // Has a single button, so back takes that one although it is no cancel.
             ASSERT_EQ(t.alertTitle(), "Connection Error!!");
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.h.rt().alerts().isOpen());
             EXPECT_EQ(t.scene(), "menu");
         }},
        {"two-button alert takes the cancel answer",
         [](BackKey& t) {
             updateGameData(t.h.game().files, [](json& d) {
                 d["totalCoin"] = 0;
                 d["levelUnlock_flag"] = 0;
             });
             // Not every level open yet, so the panel that sells them is up.
             updateLevelData(t.h.game().files, [](json& d) { d[0]["level"] = 2; });
             t.go("levelSelection");
             ASSERT_TRUE(t.tap("buyAll"));
             ASSERT_EQ(t.alertTitle(), "Not Enough Coins");
         },
         true, 0,
         [](BackKey& t) {
             EXPECT_FALSE(t.h.rt().alerts().isOpen());
             // Either answer would close the alert; the empty popup name is what tells them apart.
             EXPECT_EQ(t.popup(), "") << "Not Now, not Buy Now";
             EXPECT_EQ(t.scene(), "levelSelection");
         }},
        {"createLevel", [](BackKey& t) { t.go("createLevel"); }, false, 400,
         [](BackKey& t) { EXPECT_EQ(t.scene(), "createLevel"); }},
    };
    // A frame follows the key even when settleMs is 0. Rows that expect no answer wait 400 ms
    // instead, so that a late reaction would still be seen.
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        h.relaunch();
        h.advance(400);
        s.open(*this);
        // An ASSERT inside `open` leaves only that lambda, so the loop has to look for the failure
        // itself. It ends the whole test, and later rows do not run.
        if (HasFatalFailure()) return;
        EXPECT_EQ(back(), s.answered);
        h.frame();
        h.advance(s.settleMs);
        s.check(*this);
    }
}

// A held key, or one pressed again while a control is still finishing,
// never reaches the screen beneath.
TEST_F(BackKey, ASecondPressWhileClosingStaysOnTheScreenAbove) {
    // The level selection answers back by going to the menu, so a press that fell through the
    // popup would show up as a changed scene.
    go("levelSelection");
    slotWait(2);
    // No time passes between the two presses, so the second one meets a popup that is still
    // closing.
    EXPECT_TRUE(back());
    EXPECT_TRUE(back());  // the close button is already disabled: swallowed
    h.advance(200);
    EXPECT_EQ(popup(), "");
    EXPECT_EQ(scene(), "levelSelection");
}

}  // namespace
