/*
 * Works the three power buttons of a running level: power1 gives an attempt, power2 skips the
 * level and power3 arms an aiming preview. Counts are kept both in the globals and in the stored
 * document, so setCounts writes the two together before play builds the buttons. A tap then spends
 * a power, asks a question through an alert or is refused, and the tests compare the label, the
 * stored count and the level's state. Tests that loop over cases dispatch DestroyEvent at the end
 * of a round, so that the next play starts without the old level.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "game/analytics.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"
#include "services/connectivity.hpp"
#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;
using engine::TouchPhase;

namespace {

constexpr const char* kNotEnough = "Not Enough Powers";

struct Powers : HudFixture {
    // The counts as stored and as the globals hold them, before a level starts.
    void setCounts(int life, int skip, int navigator) {
        // The numbers in the stored keys are also those of the button ids: 1 for the life, 2 for
        // the skip and 3 for the navigator.
        h.g().powers[Power::ExtraLife] = life;
        h.g().powers[Power::Skip] = skip;
        h.g().powers[Power::Navigator] = navigator;
        updateGameData(h.game().files, [&](json& d) {
            d["TarvoPower1"] = life;
            d["TarvoPower2"] = skip;
            d["TarvoPower3"] = navigator;
        });
    }
    // Sets the highest completed level. Entry 0 of the document is the one that levelReached reads
    // as 1.
    void setReached(int level) {
        updateLevelData(h.game().files, [level](json& d) { d[0]["level"] = level; });
    }
    int stored(const char* key) { return gameDataInt(h.game().files, key); }
    std::string countText(int kind) {
        auto found = h.findByName("power" + std::to_string(kind) + "Count");
        // Takes the last match, so a panel built later wins over an older one. With no match the
        // empty text makes a comparison fail instead of crashing.
        return found.empty() ? "" : static_cast<engine::Text&>(*found.back()).text();
    }
    std::string attemptsText() { return hud()->attemptsLeftText->text(); }
    const engine::AlertInfo* alert() { return h.rt().alerts().current(); }
    // Checks for an open alert first, as alert() is null when there is none.
    bool alertIs(const char* title) { return alert() && alert()->title == title; }
    int taps() { return plays(sounds().tapSound); }
    // Presses the performer and lets go where it was pressed: no fling.
    void touchWithoutMoving() {
        auto* c = character();
        h.touch(TouchPhase::Began, c->xOrig, c->yOrig + 10);
        h.touch(TouchPhase::Ended, c->xOrig, c->yOrig + 10);
        h.frame();
    }
};

TEST_F(Powers, TheButtonsShowTheStoredCountsLeftToRight) {
    // Three different counts, so that a label showing another power's count is noticed.
    setCounts(4, 2, 7);
    play(1);
    EXPECT_EQ(countText(1), "4");
    EXPECT_EQ(countText(2), "2");
    EXPECT_EQ(countText(3), "7");
    auto life = button("power1"), navigator = button("power3"), skip = button("power2");
    ASSERT_TRUE(life && navigator && skip);
    // The order on screen is life, navigator, skip, which is not the order of their numbers.
    EXPECT_LT(life->x, navigator->x);
    EXPECT_LT(navigator->x, skip->x);
    // Between the coin balance and the pause button.
    EXPECT_GT(life->x - 23, hud()->coinBalText->x + hud()->coinBalText->contentWidth());
    EXPECT_LT(skip->x + 23, hud()->pauseButton->x - 24);
}

TEST_F(Powers, AnExtraLifeAddsAnAttemptAtOnceAndIsStored) {
    setCounts(2, 1, 1);
    play(1);
    ASSERT_TRUE(tap("power1"));
    // Level 1 starts with three attempts, so the first life makes four and the second makes five.
    EXPECT_EQ(attemptsText(), "X 4");
    EXPECT_EQ(character()->retryCount, 4);
    EXPECT_EQ(countText(1), "1");
    EXPECT_EQ(stored("TarvoPower1"), 1);
    EXPECT_EQ(h.g().powers[Power::ExtraLife], 1);
    EXPECT_EQ(taps(), 1);
    ASSERT_TRUE(tap("power1"));
    EXPECT_EQ(attemptsText(), "X 5");
    EXPECT_EQ(stored("TarvoPower1"), 0);
    // Spending the last life does not offer the store. That takes a further tap with none left.
    EXPECT_FALSE(h.rt().alerts().isOpen());
}

TEST_F(Powers, AnExtraLifeInTheLastFlightPreventsTheGameOver) {
    play(1);
    // Two failures bring the three attempts down to one, so the next flight would end the game. No
    // counts are set here: the test relies on a new game holding at least one life.
    attempt(false);
    attempt(false);
    ASSERT_EQ(character()->retryCount, 1);
    fling(20, 5);
    ASSERT_TRUE(character()->flying());
    ASSERT_TRUE(tap("power1"));
    untilLanded();
    EXPECT_FALSE(shown("level_complete_gameover/game_over.png"));
    // The life raises one attempt to two in mid-flight, and the failed landing takes one away
    // again.
    EXPECT_EQ(attemptsText(), "X 1");
    EXPECT_FALSE(h.g().resultsShown);
}

TEST_F(Powers, AnExtraLifeRaisesTheStarsOfTheWin) {
    // One attempt lost, then won: two stars, or three with the life given back.
    struct Case {
        bool spendLife;
        int stars;
    };
    // The stars follow the attempts left. One failure leaves two attempts and two stars, while the
    // spent life brings both back to three.
    for (Case c : {Case{false, 2}, Case{true, 3}}) {
        SCOPED_TRACE(c.spendLife);
        setCounts(1, 1, 1);
        play(1);
        attempt(false);
        if (c.spendLife) {
            ASSERT_TRUE(tap("power1"));
        }
        win();
        EXPECT_EQ(anim::lastResult(h.game()).stars, c.stars);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Powers, WithNoneLeftTheStoreIsOffered) {
    setCounts(0, 0, 0);
    play(1);
    struct Case {
        const char* id;
        int tapSounds;  // a skip with none left is silent
    };
    for (Case c : {Case{"power1", 1}, Case{"power3", 1}, Case{"power2", 0}}) {
        SCOPED_TRACE(c.id);
        // The record of sounds runs on through the rounds, so each round counts only what its own
        // tap added.
        int before = taps();
        ASSERT_TRUE(tap(c.id));
        ASSERT_TRUE(alertIs(kNotEnough));
        EXPECT_EQ(alert()->text,
                  "You don't have enough powers. Would you like to buy powers from our store?");
        EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Buy Now", "Not Now"}));
        EXPECT_EQ(taps() - before, c.tapSounds);
        ASSERT_TRUE(h.answerAlert("Not Now"));
        h.frame();
    }
    // Checked after all three refusals: nothing was granted, and no count fell below zero.
    EXPECT_EQ(character()->retryCount, 3);
    EXPECT_FALSE(h.g().trajectoryArmed);
    EXPECT_EQ(h.g().levelNo, 1);
    EXPECT_EQ(stored("TarvoPower1"), 0);
    EXPECT_EQ(stored("TarvoPower2"), 0);
    EXPECT_EQ(stored("TarvoPower3"), 0);
    EXPECT_FALSE(h.g().shopForPowers);
}

// Stands in for the shop: sells three extra lives while it is open.
struct ShopStandIn : engine::Scene {
    explicit ShopStandIn(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override {
        // The sale happens while the shop is being created, before it closes. The global is raised
        // first and the document copies it, so the two agree.
        game_.g.powers[Power::ExtraLife] += 3;
        updateGameData(game_.files,
                       [this](json& d) { d["TarvoPower1"] = game_.g.powers[Power::ExtraLife]; });
        return engine::Group::create();
    }
    Game& game_;
};

TEST_F(Powers, BuyNowOpensTheShopOverTheLevelAndItsCloseRefreshesTheCounts) {
    // The factory runs later, when the shop is opened, so it holds a pointer to the game that the
    // harness owns.
    Game* gp = &h.game();
    h.rt().scenes().registerScene("shop", [gp] { return std::make_unique<ShopStandIn>(*gp); });
    setCounts(0, 1, 1);
    play(1);
    ASSERT_TRUE(tap("power1"));
    ASSERT_TRUE(h.answerAlert("Buy Now"));
    h.frame();
    EXPECT_TRUE(h.g().shopForPowers);
    EXPECT_EQ(h.rt().scenes().popupName(), "shop");
    EXPECT_EQ(h.rt().scenes().currentName(), "level-player");
    EXPECT_EQ(countText(1), "0");
    h.rt().scenes().closePopup();
    h.frame();
    EXPECT_EQ(countText(1), "3");
    ASSERT_TRUE(tap("power1"));
    EXPECT_EQ(attemptsText(), "X 4");
    // Three bought and one spent leave two.
    EXPECT_EQ(stored("TarvoPower1"), 2);
}

TEST_F(Powers, ANavigatorIsArmedOnceAndServesOneTouchOfThePerformer) {
    setCounts(1, 1, 2);
    play(1);
    ASSERT_TRUE(tap("power3"));
    EXPECT_TRUE(h.g().trajectoryArmed);
    ASSERT_TRUE(tap("power3"));  // already armed: spends nothing
    EXPECT_EQ(countText(3), "1");
    EXPECT_EQ(stored("TarvoPower3"), 1);
    // The second tap is heard although it spends nothing.
    EXPECT_EQ(taps(), 2);

    // The preview shows while aiming...
    auto* c = character();
    engine::Vec2 grab{c->xOrig, c->yOrig + 10};
    h.touch(TouchPhase::Began, grab.x, grab.y);
    // Drags in five steps of 6 units each way, ending at the 30 by 30 offset where the finger is
    // then lifted.
    for (int i = 1; i <= 5; ++i) {
        h.touch(TouchPhase::Moved, grab.x - 6 * i, grab.y + 6 * i);
        h.frame();
    }
    EXPECT_FALSE(h.findByName("trajectory").empty());
    h.touch(TouchPhase::Ended, grab.x - 30, grab.y + 30);
    h.frame();
    EXPECT_FALSE(h.g().trajectoryArmed);
    // ...and in flight nothing can be armed.
    ASSERT_TRUE(c->flying());
    ASSERT_TRUE(tap("power3"));
    EXPECT_FALSE(h.g().trajectoryArmed);
    EXPECT_EQ(stored("TarvoPower3"), 1);
    untilLanded();
    // The next aim has no preview.
    fling(20, 5, 3);
    EXPECT_TRUE(h.findByName("trajectory").empty());
}

TEST_F(Powers, ATouchWithoutAFlingUsesUpTheNavigatorAndBlocksAnotherUntilTheAttemptEnds) {
    setCounts(1, 1, 2);
    play(1);
    ASSERT_TRUE(tap("power3"));
    touchWithoutMoving();
    EXPECT_FALSE(h.g().trajectoryArmed);
    // The touch alone marks the shot as under way, even though nothing flew. This flag keeps the
    // next navigator from being armed.
    EXPECT_TRUE(h.g().shotUnderway);
    ASSERT_TRUE(tap("power3"));
    EXPECT_FALSE(h.g().trajectoryArmed);
    EXPECT_EQ(stored("TarvoPower3"), 1);
    // A full failed attempt ends the shot, after which arming works again.
    missingFling();
    ASSERT_TRUE(tap("power3"));
    EXPECT_TRUE(h.g().trajectoryArmed);
    // Two navigators, two armings: the blocked tap in between cost nothing.
    EXPECT_EQ(stored("TarvoPower3"), 0);
}

TEST_F(Powers, WithTheLastNavigatorArmedATapOffersTheStoreAndKeepsItArmed) {
    setCounts(1, 1, 1);
    play(1);
    ASSERT_TRUE(tap("power3"));
    // The count is now zero, so this tap meets the empty count before the armed state. With one
    // left, as in the test of a navigator armed once, the same tap would pass without an alert.
    ASSERT_TRUE(tap("power3"));
    ASSERT_TRUE(alertIs(kNotEnough));
    h.answerAlert("Not Now");
    EXPECT_TRUE(h.g().trajectoryArmed);
    EXPECT_EQ(stored("TarvoPower3"), 0);
}

TEST_F(Powers, SkippingCompletesTheLevelForUnlockingAndStartsTheNext) {
    struct Case {
        int level;
    };
    for (Case c : {Case{1}, Case{2}}) {
        SCOPED_TRACE(c.level);
        setCounts(1, 2, 1);
        // The level being played is the first one not yet completed, otherwise its skip button
        // would be dimmed.
        setReached(c.level - 1);
        play(c.level);
        // Set by hand to show that a skip clears it: the next level is not a replay.
        h.g().replaying = true;
        ASSERT_TRUE(tap("power2"));
        ASSERT_TRUE(alertIs("Alert"));
        EXPECT_EQ(alert()->text, "Do you want to skip this level?");
        EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Yes", "No"}));
        ASSERT_TRUE(h.answerAlert("Yes"));
        h.frame();
        EXPECT_EQ(h.g().levelNo, c.level + 1);
        EXPECT_FALSE(h.g().replaying);
        // Skipping moves the highest completed level up by one, from 0 to 1 in the first round and
        // from 1 to 2 in the second.
        EXPECT_EQ(levelReached(h.game().files, 1), c.level);
        EXPECT_EQ(stored("TarvoPower2"), 1);
        EXPECT_EQ(h.rt().scenes().currentName(), "level-player");
        ASSERT_NE(levelStage(), nullptr);
        // The skipped level earns nothing.
        auto row = h.game().db->row(c.level);
        // A level without a row counts as having earned nothing.
        EXPECT_EQ(row ? row->totalStar : 0, 0);
        EXPECT_EQ(row ? row->levelScore : 0, 0);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Powers, SkippingLeavesAnArmedNavigatorForTheNextLevel) {
    setCounts(1, 1, 1);
    play(1);
    ASSERT_TRUE(tap("power3"));
    ASSERT_TRUE(tap("power2"));
    ASSERT_TRUE(h.answerAlert("Yes"));
    h.advance(2200);  // the next level plays its intro
    ASSERT_EQ(h.g().levelNo, 2);
    EXPECT_TRUE(h.g().trajectoryArmed);
    // Zero because the last navigator was spent when it was armed on level 1. The armed state
    // carries over, not the count.
    EXPECT_EQ(countText(3), "0");
}

TEST_F(Powers, AnsweringNoKeepsTheSkipAndTheLevel) {
    setCounts(1, 1, 1);
    play(1);
    ASSERT_TRUE(tap("power2"));
    ASSERT_TRUE(h.answerAlert("No"));
    h.frame();
    EXPECT_EQ(h.g().levelNo, 1);
    // The skip is paid for on Yes, not when the question opens.
    EXPECT_EQ(stored("TarvoPower2"), 1);
    EXPECT_EQ(countText(2), "1");
    EXPECT_EQ(levelReached(h.game().files, 1), 0);
}

TEST_F(Powers, SkipIsDimmedAndDeafOnACompletedLevelAndOnTheLast) {
    struct Case {
        int level, reached;
        bool dimmed;
        int asLevel = 0;  // the panel built again as if this level were running
    };
    // Dimmed when the level is no higher than the highest completed one, or when it is level 50.
    // So level 3 is dimmed with 3 reached but not with 2, and level 50 is dimmed with only 49
    // reached.
    for (Case c : {Case{2, 3, true}, Case{3, 3, true}, Case{3, 2, false}, Case{1, 0, false},
                   Case{3, 49, true, 50}, Case{3, 48, false, 49}}) {
        SCOPED_TRACE(c.asLevel ? c.asLevel : c.level);
        setCounts(1, 1, 1);
        setReached(c.reached);
        play(c.level);
        std::shared_ptr<engine::Button> skip = button("power2");
        if (c.asLevel) {
            // The new panel is built from this global, so it has to change first. The stage itself
            // stays on the level that play started.
            h.g().levelNo = c.asLevel;
            auto panel = anim::powerScreen(levelStage()->level());
            hud()->insert(panel);
            // Looks inside the new panel only, because the button of the first panel has the same
            // id.
            for (std::size_t i = 0; i < panel->numChildren(); ++i)
                if (auto b = std::dynamic_pointer_cast<engine::Button>(panel->child(i));
                    b && b->id == "power2")
                    skip = b;
        }
        ASSERT_TRUE(skip);
        EXPECT_EQ(skip->alpha < 1, c.dimmed);
        int before = taps();
        // Tapped by position, so the press lands on the button picked above and not on one found
        // by id.
        h.tap(engine::Harness::centreOf(*skip));
        EXPECT_EQ(h.rt().alerts().isOpen(), !c.dimmed);
        EXPECT_EQ(taps() - before, c.dimmed ? 0 : 1);
        if (h.rt().alerts().isOpen()) h.answerAlert("No");
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Powers, NoButtonSpendsOnceTheResultIsDecided) {
    struct Case {
        const char* name;
        bool won;
    } cases[] = {
        {"over the game-over board", false},
        // The level-complete board comes a second after the win.
        {"between the win and its board", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCounts(1, 1, 1);
        play(1);
        if (c.won)
            win();
        else
            lose();
        // Read once the outcome is decided, since a loss has used up the attempts by then.
        int attempts = character()->retryCount;
        ASSERT_EQ(shown("level_complete_gameover/game_over.png"), !c.won);
        for (const char* id : {"power1", "power2", "power3"}) {
            // Beneath the board, and even if a tap got through.
            h.tap(engine::Harness::centreOf(*button(id)));
            // Calling the handler directly goes around whatever covers the button, so the handler
            // itself has to refuse.
            button(id)->options().onRelease(*button(id));
        }
        EXPECT_FALSE(h.rt().alerts().isOpen());
        EXPECT_FALSE(h.g().trajectoryArmed);
        EXPECT_EQ(character()->retryCount, attempts);
        EXPECT_EQ(stored("TarvoPower1"), 1);
        EXPECT_EQ(stored("TarvoPower2"), 1);
        EXPECT_EQ(stored("TarvoPower3"), 1);
        // Carries the won round past the one-second wait, to see that its board still comes and
        // that the level was not skipped.
        h.advance(1100);
        EXPECT_EQ(shown("level_complete_gameover/level_complete.png"), c.won);
        EXPECT_EQ(h.g().levelNo, 1);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Powers, ASkipQuestionOpenWhenTheLastAttemptFailsIsClosed) {
    setCounts(1, 1, 1);
    play(1);
    attempt(false);
    attempt(false);
    // The third and last attempt. The skip question is opened while it is in the air, and the
    // flight goes on behind it.
    fling(20, 5);
    ASSERT_TRUE(tap("power2"));
    ASSERT_TRUE(alertIs("Alert"));
    untilLanded();
    ASSERT_TRUE(shown("level_complete_gameover/game_over.png"));
    EXPECT_FALSE(h.rt().alerts().isOpen());
    // There is no alert left to answer, so a late Yes cannot skip a level that is already lost.
    EXPECT_FALSE(h.answerAlert("Yes"));
    h.frame();
    EXPECT_EQ(h.g().levelNo, 1);
    EXPECT_EQ(stored("TarvoPower2"), 1);
    EXPECT_EQ(levelReached(h.game().files, 1), 0);
}

// The powers of a level work however the level before it was left.
TEST_F(Powers, ANewLevelsButtonsWork) {
    struct Case {
        const char* name;
        bool skip;  // else the level before left its result's flag set
    } cases[] = {{"started by a skip", true}, {"started after a decided level", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCounts(1, 1, 1);
        play(1);
        if (c.skip) {
            ASSERT_TRUE(tap("power2"));
            ASSERT_TRUE(h.answerAlert("Yes"));
        } else {
            // This flag makes the buttons refuse, as after a decided result. Starting level 2 has
            // to clear it.
            h.g().resultsShown = true;
            play(2, false);
        }
        h.advance(2200);  // the next level plays its intro
        ASSERT_EQ(h.g().levelNo, 2);
        ASSERT_TRUE(tap("power1"));
        EXPECT_EQ(attemptsText(), "X 4");
        EXPECT_EQ(stored("TarvoPower1"), 0);
        ASSERT_TRUE(tap("power3"));
        EXPECT_TRUE(h.g().trajectoryArmed);
        // An armed navigator outlives its level, so it would carry over into the next round.
        h.g().trajectoryArmed = false;
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Powers, SpendingIsReportedOnline) {
    // The check has to finish with the game online before analytics starts, and analytics before
    // the powers are spent.
    h.setOnline(true);
    checkInternet(h.game());
    h.settleCheck();
    ASSERT_EQ(h.g().online, true);
    h.game().analytics->start(h.game().settings.analyticsKey, h.game().settings.analyticsUrl);
    setCounts(1, 1, 1);
    play(1);
    tap("power1");
    tap("power3");
    tap("power2");
    // The skip is reported only once it is confirmed, so its event comes last.
    h.answerAlert("Yes");
    EXPECT_EQ(eventsPosted(h),
              (std::vector<std::string>{"POWER_LIFE", "POWER_TRAJECTORY", "POWER_SKIP"}));
}

}  // namespace
