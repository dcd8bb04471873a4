/*
 * Runs the scene manager, alerts and busy indicator inside a Harness and checks what each leaves
 * behind. Scene switches and pop-up changes are only requests until a frame runs, so the scene
 * tests call h.frame() between asking and checking. The scenes they open write to one shared log,
 * whose order shows what was unloaded, created or still ticking. The alert and busy tests use no
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/harness.hpp"

using namespace engine;

namespace {

struct Log {
    std::vector<std::string> lines;
};

// Keeps references to the runtime and the log, so both must outlive it.
class TestScene : public Scene {
  public:
    TestScene(Runtime& rt, Log& log, std::string name)
        : rt_(rt), log_(log), name_(std::move(name)) {}
    std::shared_ptr<Group> create() override {
        log_.lines.push_back("create " + name_);
        auto g = Group::create();
        g->name = name_;
        auto r = Rect::create(g.get(), kContentWidth, kContentHeight);
        r->anchorX = r->anchorY = 0;
        // Returns true for every phase, but runs onTouch only on Ended and only if one is set.
        r->touch = [this](const TouchEvent& e) {
            if (e.phase == TouchPhase::Ended && onTouch) onTouch();
            return true;
        };
        // The timer belongs to the group, not to the scene object, so removing the group is what
        // has to stop it.
        rt_.timer(
            g, 100, [this](const TimerEvent&) { log_.lines.push_back("timer " + name_); }, 0);
        return g;
    }
    void unloadMe() override { log_.lines.push_back("unload " + name_); }
    std::function<void()> onTouch;

  private:
    Runtime& rt_;
    Log& log_;
    std::string name_;
};

struct SceneTest : ::testing::Test {
    Harness h;
    // Bound to h, which must therefore be declared first.
    Runtime& rt = h.rt();
    Log log;
    // Not an owner: the factory hands the scene itself to the manager. Null until "a" is first
    // created, and usable only while that scene lives.
    TestScene* lastA = nullptr;
    void SetUp() override {
        rt.scenes().registerScene("a", [this] {
            auto s = std::make_unique<TestScene>(rt, log, "a");
            lastA = s.get();
            return s;
        });
        rt.scenes().registerScene("b",
                                  [this] { return std::make_unique<TestScene>(rt, log, "b"); });
        rt.scenes().registerScene("pop",
                                  [this] { return std::make_unique<TestScene>(rt, log, "pop"); });
    }
};

TEST_F(SceneTest, FadeSwitchRemovesTheOldGroupAndCallsItsUnload) {
    rt.scenes().gotoScene("a", Effect::None);
    h.frame();
    auto oldGroup = rt.scenes().currentGroup();
    ASSERT_TRUE(oldGroup);
    rt.scenes().gotoScene("b", Effect::Fade);
    h.frame();
    EXPECT_TRUE(oldGroup->isRemoved());
    EXPECT_EQ(rt.scenes().currentName(), "b");
    // Entry 0 is "create a". The fixed indexes hold because the frames so far are too short for
    // a's 100 ms timer to log in between.
    EXPECT_EQ(log.lines[1], "unload a");
    EXPECT_EQ(log.lines[2], "create b");
    // The fade covers the new scene and then clears away.
    ASSERT_EQ(rt.fadeLayer()->numChildren(), 1u);
    h.advance(SceneManager::kFadeMs + 20);
    EXPECT_EQ(rt.fadeLayer()->numChildren(), 0u);
    // The old scene's timers died with its group.
    log.lines.clear();
    // Three periods of a's timer, so one that survived would have logged.
    h.advance(300);
    for (auto& l : log.lines) EXPECT_NE(l, "timer a");
}

TEST_F(SceneTest, ASwitchAskedForInACallbackWaitsForTheEndOfTheFrame) {
    rt.scenes().gotoScene("a", Effect::None);
    h.frame();
    bool sceneStillThere = false;
    lastA->onTouch = [&] {
        rt.scenes().gotoScene("b", Effect::None);
        // Sampled inside the callback, straight after the request, to show that the switch does
        // not happen under the running handler.
        sceneStillThere = rt.scenes().currentName() == "a";
    };
    h.touch(TouchPhase::Began, 10, 10);
    h.touch(TouchPhase::Ended, 10, 10);
    EXPECT_TRUE(sceneStillThere);
    EXPECT_EQ(rt.scenes().currentName(), "a");
    h.frame();
    EXPECT_EQ(rt.scenes().currentName(), "b");
}

TEST_F(SceneTest, PopupOpensOverTheSceneAndItsCloseCallbackRunsOnce) {
    rt.scenes().gotoScene("a", Effect::None);
    int closed = 0;
    rt.scenes().showPopup("pop", [&] { ++closed; });
    h.frame();
    EXPECT_EQ(rt.scenes().popupName(), "pop");
    EXPECT_EQ(rt.scenes().currentName(), "a");
    auto popGroup = rt.scenes().popupGroup();
    rt.scenes().closePopup();
    // A second request before the frame must not run the callback again: closed ends at 1, not 2.
    rt.scenes().closePopup();
    h.frame();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(popGroup->isRemoved());
    // Leaving the scene also closes a pop-up, once.
    rt.scenes().showPopup("pop", [&] { ++closed; });
    h.frame();
    rt.scenes().gotoScene("b", Effect::None);
    h.frame();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(rt.scenes().popupName(), "");
}

TEST(Alerts, BlockTouchesBeneathAndAnswerWithTheChosenButton) {
    Harness h;
    Runtime& rt = h.rt();
    auto under = Rect::create(rt.sceneLayer().get(), kContentWidth, kContentHeight);
    under->anchorX = under->anchorY = 0;
    int underHits = 0;
    under->touch = [&](const TouchEvent& e) {
        // The comma expression adds 1 for Began and 0 for other phases, then returns true.
        return underHits += e.phase == TouchPhase::Began, true;
    };
    std::vector<int> answers;
    rt.alerts().show(nullptr, "Not Enough Coins", "You need more coins.", {"Buy Now", "Cancel"},
                     [&](int i) { answers.push_back(i); });
    ASSERT_TRUE(rt.alerts().isOpen());
    h.tap(20, 20);
    h.tap(240, 160);
    EXPECT_EQ(underHits, 0);
    EXPECT_TRUE(answers.empty());
    // Buttons stand in the order given, affirmative first.
    auto buy = rt.alerts().buttonCentre("Buy Now");
    auto cancel = rt.alerts().buttonCentre("Cancel");
    ASSERT_TRUE(buy && cancel);
    EXPECT_LT(buy->x, cancel->x);
    int underTaps = 0;
    under->tap = [&](const TapEvent&) { return ++underTaps, true; };
    EXPECT_TRUE(h.answerAlert("Cancel"));
    // Answers count from 1 in the order given: "Buy Now" is 1, "Cancel" is 2.
    EXPECT_EQ(answers, (std::vector<int>{2}));
    EXPECT_EQ(underTaps, 0) << "the tap that answered must not fall through";
    EXPECT_FALSE(rt.alerts().isOpen());
    // The same spot now reaches the rectangle, so the earlier zero came from the alert and not
    // from a missed target.
    h.tap(20, 20);
    EXPECT_EQ(underHits, 1);
    EXPECT_FALSE(h.answerAlert("Cancel"));
}

TEST(Alerts, AnAnswerForAGoneOwnerIsDropped) {
    Harness h;
    auto owner = Rect::create(h.rt().stage().get(), 1, 1);
    int answered = 0;
    h.rt().alerts().show(owner, "Connection Error!!",
                         "There is a problem connecting to the internet.", {"OK"},
                         [&](int) { ++answered; });
    owner->removeSelf();
    // The alert outlives its owner and can still be answered; only the callback is skipped.
    EXPECT_TRUE(h.answerAlert("OK"));
    EXPECT_EQ(answered, 0);
}

TEST(Busy, IndicatorSwallowsTouchesWhileShown) {
    Harness h;
    auto under = Rect::create(h.rt().sceneLayer().get(), kContentWidth, kContentHeight);
    under->anchorX = under->anchorY = 0;
    int hits = 0;
    under->touch = [&](const TouchEvent& e) { return hits += e.phase == TouchPhase::Began, true; };
    h.rt().busy().set(true);
    h.tap(100, 100);
    h.advance(500);
    h.rt().busy().set(false);
    h.tap(100, 100);
    // Only the second tap counts; the first was swallowed, not held back until the indicator went.
    EXPECT_EQ(hits, 1);
}

}  // namespace
