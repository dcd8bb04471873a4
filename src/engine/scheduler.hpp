#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/clock.hpp"
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace engine {

struct TimerEvent {
    int count = 0;  // how many times this timer has fired, this one included
    double time = 0;
    TimerHandle handle;
};

enum class Easing { Linear, OutQuad };

// Quadratic ease-out: start + change * p * (2 - p).
float ease(Easing e, float p);

struct TweenParams {
    double time = 500;
    double delay = 0;
    std::optional<float> x, y, xScale, yScale, rotation, alpha;
    std::optional<float> maskX, maskY;  // moves a mask without moving its object
    Easing easing = Easing::Linear;
    std::function<void()> onComplete;
};

// Timers, tweens, sprite animation and per-frame listeners, all read from one
// clock and all bound to an owner. Timed events inside one frame fire in the
// order of their times, with the clock set to each event's own time, so that
// chains of timers do not drift with the frame rate.
class Scheduler {
  public:
    explicit Scheduler(std::shared_ptr<Clock> clock);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // iterations: 1 fires once; 0 or a negative number repeats until cancelled.
    TimerHandle timer(const Owner& owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                      int iterations = 1);
    TimerHandle timer(const Owner& owner, double delayMs, std::function<void()> fn) {
        return timer(owner, delayMs, [f = std::move(fn)](const TimerEvent&) { f(); });
    }
    // The tween is owned by its target.
    TweenHandle tween(const Owner& target, TweenParams params);
    Subscription onFrame(const Owner& owner, std::function<void(double dtMs)> fn);
    void animate(const std::shared_ptr<Sprite>& sprite);

    // Runs timed events up to `t`, then brings tweens and sprites to `t`.
    void advanceTo(double t);
    // Calls the frame listeners once.
    void runFrameListeners(double dtMs);

    // What is still scheduled (drops finished and orphaned entries first).
    std::size_t liveTimers();
    std::size_t liveTweens();
    std::size_t liveFrameListeners();
    std::size_t liveSprites();
    void prune();

    Clock& clock() { return *clock_; }

  private:
    struct Timer {
        std::shared_ptr<HandleState> state;
        WeakOwner owner;
        const DisplayObject* ownerRaw;
        double due;
        double delay;
        int iterations;
        int count = 0;
        std::uint64_t seq;
        std::function<void(const TimerEvent&)> fn;
    };
    struct Tween {
        std::shared_ptr<HandleState> state;
        std::weak_ptr<DisplayObject> target;
        DisplayObject* targetRaw;
        TweenParams p;
        double begin;  // after the delay
        double end;
        bool started = false;
        float from[8] = {};
        std::uint64_t seq;
    };
    struct FrameListener {
        std::shared_ptr<HandleState> state;
        WeakOwner owner;
        const DisplayObject* ownerRaw;
        std::function<void(double)> fn;
    };
    struct Animated {
        std::weak_ptr<Sprite> sprite;
        Sprite* raw;
    };

    void startTween(Tween& tw, DisplayObject& obj);
    void applyTween(Tween& tw, DisplayObject& obj, float p);
    void completeTween(Tween& tw);
    void armTimer(std::shared_ptr<Timer> t);
    std::shared_ptr<Timer> popTimer();
    std::shared_ptr<Tween> popTweenEnd();

    std::shared_ptr<Clock> clock_;
    // Timers due after a delay, a min-heap on (due, creation). Zero-delay
    // timers wait in nextFrame_ so they never fire in the frame that armed
    // them; spent_ keeps popped ones until the frame's prune, as the heap would.
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Timer>> nextFrame_;
    std::vector<std::shared_ptr<Timer>> spent_;
    // Tweens in creation order (later ones win on a shared property), and the
    // same tweens as a min-heap on (end, creation) for their completions.
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> tweenEnds_;
    std::vector<std::shared_ptr<FrameListener>> frameListeners_;
    std::vector<Animated> sprites_;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
