/*
 * Checks when tweens, timers, frame listeners and event bus subscriptions run, in what order, and
 * that they stop for good once cancelled or once their owner is removed. Each test arms them on an
 * owner, a rectangle on the stage, then moves the clock by hand through the harness or with
 * rt.frameAt, and compares what the callbacks counted or logged. Many callbacks write to the
 * test's locals by reference, so the clock must move only while those locals live.
 */
#include <gtest/gtest.h>

#include "engine/harness.hpp"

using namespace engine;

namespace {

// The members are built in this order because each needs the one before: rt refers into h, and box
// is put on the stage that rt owns. GoogleTest builds a new fixture for each test, so the clock
// and the box start afresh.
struct SchedulerTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    std::shared_ptr<Rect> box = Rect::create(rt.stage().get(), 10, 10);
};

TEST_F(SchedulerTest, LinearTweenIsHalfWayAtHalfTimeAndCompletesOnce) {
    int completed = 0;
    TweenParams p;
    p.time = 1000;
    p.x = 100.0f;
    p.onComplete = [&] { ++completed; };
    rt.tween(box, p);
    h.advance(500);
    EXPECT_NEAR(box->x, 50.0f, 1e-3);
    // 500 + 499 = 999 ms, one short of the end, must not complete it. The next millisecond does,
    // and the 2000 ms after that show that it happens once.
    h.advance(499);
    EXPECT_EQ(completed, 0);
    h.advance(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(box->x, 100.0f);
    h.advance(2000);
    EXPECT_EQ(completed, 1);
}

TEST_F(SchedulerTest, CancelledTweenNeverCompletes) {
    int completed = 0;
    TweenParams p;
    p.time = 1000;
    p.x = 100.0f;
    p.onComplete = [&] { ++completed; };
    auto handle = rt.tween(box, p);
    h.advance(400);
    handle.cancel();
    // Read rather than computed (about 40 here, at 400 of 1000 ms), since the claim is that the
    // box stays where the cancel found it, neither jumping to the end nor back to the start.
    float at = box->x;
    h.advance(1000);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(box->x, at);
    handle.cancel();  // twice is harmless
}

TEST_F(SchedulerTest, QuadraticEaseOutFollowsItsFormula) {
    box->y = 20;
    TweenParams p;
    p.time = 1000;
    p.y = 120.0f;
    p.easing = Easing::OutQuad;
    rt.tween(box, p);
    for (double t : {100.0, 250.0, 500.0, 800.0}) {
        // advance takes a step, not a time, so the steps are 100, 150, 250 and 300 ms.
        h.advance(t - rt.now());
        float q = static_cast<float>(t / 1000);
        // With q = 0.5 this is 20 + 100 * 0.5 * 1.5 = 95, well past the 70 that a linear tween
        // would give, so a wrong easing can't pass.
        EXPECT_NEAR(box->y, 20 + 100 * q * (2 - q), 1e-3) << "at " << t;
    }
}

TEST_F(SchedulerTest, TweenDrivesEveryPropertyAndStartsAfterItsDelay) {
    TweenParams p;
    p.time = 200;
    p.delay = 300;
    p.xScale = 2.0f;
    p.yScale = 3.0f;
    p.rotation = 90.0f;
    p.alpha = 0.0f;
    rt.tween(box, p);
    // Ends exactly at the delay, where the start values must still stand. 100 ms later the tween
    // is half through its 200, so yScale, going from 1 to 3, is at 2.
    h.advance(300);
    EXPECT_FLOAT_EQ(box->xScale, 1.0f);
    h.advance(100);
    EXPECT_NEAR(box->xScale, 1.5f, 1e-3);
    EXPECT_NEAR(box->yScale, 2.0f, 1e-3);
    EXPECT_NEAR(box->rotation, 45.0f, 1e-3);
    EXPECT_NEAR(box->alpha, 0.5f, 1e-3);
}

TEST_F(SchedulerTest, TimersFireAtTheirTimesForTheirIterations) {
    std::vector<double> fired;
    // The last argument is the number of runs: three, although the clock goes on to 1000.
    rt.timer(
        box, 100, [&](const TimerEvent& e) { fired.push_back(e.time); }, 3);
    h.advance(1000);
    EXPECT_EQ(fired, (std::vector<double>{100, 200, 300}));

    int forever = 0;
    // Zero iterations means until cancelled. 500 / 50 gives 10 runs, the one due exactly at the
    // end of the advance included.
    auto handle = rt.timer(
        box, 50, [&](const TimerEvent&) { ++forever; }, 0);
    h.advance(500);
    EXPECT_EQ(forever, 10);
    handle.cancel();
    h.advance(500);
    EXPECT_EQ(forever, 10);
}

TEST_F(SchedulerTest, ChainedTimersDoNotDriftWithTheFrameRate) {
    double second = 0;
    // The inner timer counts from the outer one's due time, not from the end of the frame that ran
    // it: 400 + 750 = 1150 exactly. now() inside a callback gives that due time too.
    rt.timer(box, 400, [&] { rt.timer(box, 750, [&] { second = rt.now(); }); });
    h.advance(2000);
    EXPECT_DOUBLE_EQ(second, 1150);
}

TEST_F(SchedulerTest, ZeroDelayTimerWaitsForTheNextFrame) {
    int n = 0;
    // A named std::function, since the callback has to pass itself on. Were the new timer to run
    // in the frame that armed it, this would never end; one run a frame gives 3.
    std::function<void()> again = [&] {
        ++n;
        rt.timer(box, 0, again);
    };
    rt.timer(box, 0, again);
    h.frame();
    h.frame();
    h.frame();
    EXPECT_EQ(n, 3);
}

// Every way of removing an owner from inside a callback leaves nothing
// that fires later.
TEST_F(SchedulerTest, RemovalInsideCallbacksStopsEverythingOfTheOwner) {
    struct Case {
        const char* name;
        // Arms one way of removing the victim at 100 ms. The third argument is a bystander, for
        // the case where somebody else's callback does the removing.
        std::function<void(Runtime&, const std::shared_ptr<Rect>&, const std::shared_ptr<Rect>&)>
            arm;
    };
    std::vector<Case> cases = {
        {"own tween completion",
         [](Runtime& rt, const std::shared_ptr<Rect>& victim, const std::shared_ptr<Rect>&) {
             TweenParams p;
             p.time = 100;
             p.x = 50.0f;
             // Held weakly, so that the callback does not itself keep the victim alive once the
             // test lets go of its pointer.
             std::weak_ptr<Rect> w = victim;
             p.onComplete = [w] {
                 if (auto v = w.lock()) v->removeSelf();
             };
             rt.tween(victim, p);
         }},
        {"own timer",
         [](Runtime& rt, const std::shared_ptr<Rect>& victim, const std::shared_ptr<Rect>&) {
             std::weak_ptr<Rect> w = victim;
             rt.timer(victim, 100, [w] {
                 if (auto v = w.lock()) v->removeSelf();
             });
         }},
        {"another object's timer",
         [](Runtime& rt, const std::shared_ptr<Rect>& victim, const std::shared_ptr<Rect>& other) {
             std::weak_ptr<Rect> w = victim;
             rt.timer(other, 100, [w] {
                 if (auto v = w.lock()) v->removeSelf();
             });
         }},
    };
    for (auto& c : cases) {
        // A harness for each case, so that the live counts at the end hold nothing left over from
        // the case before.
        Harness local;
        Runtime& r = local.rt();
        auto victim = Rect::create(r.stage().get(), 5, 5);
        auto other = Rect::create(r.stage().get(), 5, 5);
        int late = 0;
        // Everything the victim owns, due after the removal.
        r.timer(victim, 150, [&] { ++late; });
        r.timer(
            victim, 100, [&](const TimerEvent&) { ++late; }, 0);  // due at the same moment
        TweenParams p;
        p.time = 300;
        p.alpha = 0.0f;
        p.onComplete = [&] { ++late; };
        r.tween(victim, p);
        r.onFrame(victim, [&, victim = std::weak_ptr<Rect>(victim)](double) {
            // Runs before the removal are rightful and not counted; a run counts when the victim
            // still exists but is already removed.
            if (auto v = victim.lock(); v && v->isRemoved()) ++late;
        });
        r.events().subscribe<SystemEvent>(victim, [&](const SystemEvent&) { ++late; });
        victim->touch = [&](const TouchEvent&) {
            ++late;
            return true;
        };
        c.arm(r, victim, other);
        victim.reset();
        // The repeating timer fires once at 100 ms if it sorts before the removal.
        local.advance(1000);
        int afterRemoval = late;
        local.advance(1000);
        r.events().dispatch(SystemEvent{SystemEvent::Type::Resume});
        local.tap(0, 0);
        EXPECT_EQ(late, afterRemoval) << c.name;
        // The one run allowed is the repeating timer's at 100: it was armed before c.arm, and at
        // one time older timers go first. The timer at 150, the tween ending at 300 or a second
        // repeat would break the bound or the equality above.
        EXPECT_LE(afterRemoval, 1) << c.name;
        EXPECT_EQ(r.scheduler().liveTimers(), 0u) << c.name;
        EXPECT_EQ(r.scheduler().liveTweens(), 0u) << c.name;
        EXPECT_EQ(r.scheduler().liveFrameListeners(), 0u) << c.name;
        EXPECT_EQ(r.events().listenerCount<SystemEvent>(), 0u) << c.name;
    }
}

// One long frame holds events of every kind: they fire in the order of their
// times, timers before tweens before sprites at one time, older first within
// a kind, and each sees the clock at its own time.
TEST_F(SchedulerTest, EventsOfOneFrameFireInTimeOrderAcrossKinds) {
    std::vector<std::pair<std::string, double>> log;
    // Logs the clock as the callback sees it, so the expected list checks the times as well as the
    // order.
    auto note = [&](std::string what) { log.emplace_back(std::move(what), rt.now()); };
    auto tweenEnding = [&](double time, std::string what) {
        TweenParams p;
        p.time = time;
        p.x = 10.0f;
        // The label is copied, because the tween completes long after this helper has returned.
        p.onComplete = [&note, what] { note(what); };
        rt.tween(box, p);
    };
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"s.png", 10, 10, 4, 4});
    // Ends at 200, together with two timers and two tweens. It is armed before all of them, so its
    // last place among them comes from its kind and not from its age.
    auto sprite = rt.newSprite(rt.stage().get(), sheet, {SpriteSequence{"once", {}, 1, 4, 200, 1}});
    sprite->onSprite = [&](const SpriteEvent& e) {
        if (e.phase == SpritePhase::Ended) note("sprite ends");
    };
    sprite->play();
    tweenEnding(200, "older tween");
    rt.timer(box, 300, [&] { note("timer 300"); });
    rt.timer(box, 200, [&] { note("older timer 200"); });
    rt.timer(box, 200, [&] { note("younger timer 200"); });
    tweenEnding(200, "younger tween");
    rt.timer(
        box, 250, [&](const TimerEvent& e) { note("repeat " + std::to_string(e.count)); }, 0);
    rt.timer(box, 100, [&] {
        note("timer 100");
        // Due at 100 + 50 = 150, inside the frame being run, so it has to be slotted in before the
        // timers at 200.
        rt.timer(box, 50, [&] { note("armed inside, 150"); });
        rt.timer(box, 0, [&] { note("zero delay"); });
    });
    auto cancelled = rt.timer(box, 120, [&] { note("cancelled"); });
    cancelled.cancel();

    // One frame from 0 to 1000, not many small ones, so the repeat at 250 must run four times in
    // it, mixed with the others.
    rt.frameAt(1000);
    std::vector<std::pair<std::string, double>> expected = {
        {"timer 100", 100},         {"armed inside, 150", 150}, {"older timer 200", 200},
        {"younger timer 200", 200}, {"older tween", 200},       {"younger tween", 200},
        {"sprite ends", 200},       {"repeat 1", 250},          {"timer 300", 300},
        {"repeat 2", 500},          {"repeat 3", 750},          {"repeat 4", 1000},
    };
    EXPECT_EQ(log, expected);
    // Due since 100, it fires first thing in the next frame; the clock never runs back.
    log.clear();
    rt.frameAt(1100);
    // The repeating timer is next due at 1250, beyond this frame, so a single entry is left.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"zero delay", 1000}}));
}

TEST_F(SchedulerTest, FrameListenersRunEveryFrameUntilCancelled) {
    double total = 0;
    // Sums the steps instead of counting calls, so the result does not depend on how many frames
    // the harness makes of 100 ms.
    auto sub = rt.onFrame(box, [&](double dt) { total += dt; });
    h.advance(100);
    EXPECT_NEAR(total, 100, 1e-9);
    sub.cancel();
    h.advance(100);
    EXPECT_NEAR(total, 100, 1e-9);
}

TEST_F(SchedulerTest, EventBusDeliversByTypeToLiveOwnersOnly) {
    struct Destroy {};
    struct Other {
        int v;
    };
    auto a = Rect::create(rt.stage().get(), 1, 1);
    int destroyed = 0, other = 0;
    rt.events().subscribe<Destroy>(box, [&](const Destroy&) { ++destroyed; });
    rt.events().subscribe<Destroy>(a, [&, wa = std::weak_ptr<Rect>(a)](const Destroy&) {
        ++destroyed;
        if (auto p = wa.lock()) p->removeSelf();  // leaving inside the broadcast
    });
    rt.events().subscribe<Other>(box, [&](const Other& o) { other += o.v; });
    rt.events().dispatch(Destroy{});
    rt.events().dispatch(Destroy{});
    rt.events().dispatch(Other{5});
    // The first broadcast reaches both owners, the second only box, as the other owner has removed
    // itself: 2 + 1 = 3. The Other event adds nothing here, since delivery goes by type.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(other, 5);
}

}  // namespace
