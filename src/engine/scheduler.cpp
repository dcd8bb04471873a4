/*
 * Drives everything timed from one clock: timers, tweens, sprites and per-frame listeners sit in
 * lists, each entry tied to a display object by a weak reference. advanceTo moves the clock
 * through the frame, stopping at each due event, and then sets running tweens and sprites to the
 * frame's final time. runFrameListeners makes a separate pass over the listeners and clears out
 * dead entries afterwards. Cancelled or finished work is only flagged in the state shared with the
 * handle; the loops skip flagged entries until prune erases them.
 */
#include "engine/scheduler.hpp"

#include <algorithm>
#include <limits>

namespace engine {

float ease(Easing e, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    switch (e) {
        case Easing::OutQuad:
            return p * (2 - p);
        case Easing::Linear:
        default:
            return p;
    }
}

Scheduler::Scheduler(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

// Times are taken from the clock as it stands, which inside a callback is the time of the event
// being run. A 30 ms timer whose callback starts another 30 ms timer thus gives events at 30 and
// 60 even if the frame jumps from 0 to 100.
TimerHandle Scheduler::timer(const Owner& owner, double delayMs,
                             std::function<void(const TimerEvent&)> fn, int iterations) {
    auto t = std::make_shared<Timer>();
    t->state = std::make_shared<HandleState>();
    t->owner = owner;
    t->delay = std::max(0.0, delayMs);
    t->due = clock_->now() + t->delay;
    t->iterations = iterations;
    t->seq = seq_++;
    t->frameCreated = frame_;
    t->fn = std::move(fn);
    timers_.push_back(t);
    return TimerHandle(t->state);
}

TweenHandle Scheduler::tween(const Owner& target, TweenParams params) {
    auto tw = std::make_shared<Tween>();
    tw->state = std::make_shared<HandleState>();
    tw->target = target;
    tw->p = std::move(params);
    tw->p.time = std::max(0.0, tw->p.time);
    tw->begin = clock_->now() + std::max(0.0, tw->p.delay);
    tw->seq = seq_++;
    tweens_.push_back(tw);
    return TweenHandle(tw->state);
}

Subscription Scheduler::onFrame(const Owner& owner, std::function<void(double)> fn) {
    auto l = std::make_shared<FrameListener>();
    l->state = std::make_shared<HandleState>();
    l->owner = owner;
    l->fn = std::move(fn);
    frameListeners_.push_back(l);
    return Subscription(l->state);
}

void Scheduler::animate(const std::shared_ptr<Sprite>& sprite) {
    sprites_.push_back(sprite);
}

// Records the start values when the tween first runs, not when it is made, so a delayed tween
// leaves from wherever its object stands by then.
void Scheduler::startTween(Tween& tw, DisplayObject& o) {
    tw.started = true;
    tw.from[0] = o.x;
    tw.from[1] = o.y;
    tw.from[2] = o.xScale;
    tw.from[3] = o.yScale;
    tw.from[4] = o.rotation;
    tw.from[5] = o.alpha;
    tw.from[6] = o.maskX;
    tw.from[7] = o.maskY;
}

// Only the properties given in the params are written, so tweens on different properties of one
// object do not disturb each other. With OutQuad, x going from 0 to 80 stands at 35 when p is
// 0.25, since 0.25 * 1.75 is 0.4375.
void Scheduler::applyTween(Tween& tw, DisplayObject& o, float p) {
    float k = ease(tw.p.easing, p);
    auto lerp = [k](float a, float b) { return a + (b - a) * k; };
    if (tw.p.x) o.x = lerp(tw.from[0], *tw.p.x);
    if (tw.p.y) o.y = lerp(tw.from[1], *tw.p.y);
    if (tw.p.xScale) o.xScale = lerp(tw.from[2], *tw.p.xScale);
    if (tw.p.yScale) o.yScale = lerp(tw.from[3], *tw.p.yScale);
    if (tw.p.rotation) o.rotation = lerp(tw.from[4], *tw.p.rotation);
    if (tw.p.alpha) o.alpha = lerp(tw.from[5], *tw.p.alpha);
    if (tw.p.maskX) o.maskX = lerp(tw.from[6], *tw.p.maskX);
    if (tw.p.maskY) o.maskY = lerp(tw.from[7], *tw.p.maskY);
}

void Scheduler::completeTween(Tween& tw) {
    auto obj = tw.target.lock();
    // Marked finished before the callback, so the event loop will not pick it again, and also when
    // the target is gone, in which case onComplete is not called.
    tw.state->finished = true;
    if (!obj || obj->isRemoved()) return;
    // A tween whose begin and end fall within one frame has not been reached by the update pass
    // yet, so its start values are still missing.
    if (!tw.started) startTween(tw, *obj);
    applyTween(tw, *obj, 1.0f);
    if (tw.p.onComplete) {
        auto fn = tw.p.onComplete;  // the callback may cancel or replace this tween
        fn();
    }
}

void Scheduler::advanceTo(double target) {
    ++frame_;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // One event is run per turn and the search then starts afresh, since a callback may add or
    // cancel entries, and something it adds may be due before the rest.
    for (;;) {
        // The earliest pending event: timers first, then tweens, then sprites
        // when times are equal; by creation within a kind.
        double best = inf;
        std::shared_ptr<Timer> timer;
        std::shared_ptr<Tween> tween;
        std::shared_ptr<Sprite> sprite;
        for (auto& t : timers_) {
            if (t->state->cancelled || t->state->finished) continue;
            // A zero delay waits for the next frame instead of spinning here.
            if (t->delay <= 0 && t->frameCreated == frame_) continue;
            if (t->due <= target &&
                (t->due < best || (t->due == best && timer && t->seq < timer->seq))) {
                best = t->due;
                timer = t;
            }
        }
        for (auto& tw : tweens_) {
            if (tw->state->cancelled || tw->state->finished) continue;
            double end = tw->begin + tw->p.time;
            if (end <= target && end < best) {
                best = end;
                tween = tw;
                timer.reset();
            }
        }
        for (auto& w : sprites_) {
            auto s = w.lock();
            if (!s || s->isRemoved()) continue;
            // Nobody listens to an endless loop: its frames follow from the time alone.
            if (!s->onSprite && s->loopsForever()) continue;
            double end = s->nextPassEnd();
            if (end <= target && end < best) {
                best = end;
                sprite = s;
                timer.reset();
                tween.reset();
            }
        }
        if (best == inf) break;
        clock_->set(best);
        if (timer) {
            auto owner = timer->owner.lock();
            if (!owner || owner->isRemoved()) {
                timer->state->finished = true;
                continue;
            }
            ++timer->count;
            bool last = timer->iterations > 0 && timer->count >= timer->iterations;
            if (last) {
                timer->state->finished = true;
            } else {
                // Steps on from the due time, so a 100 ms timer fires at 100 and 200 in a frame
                // reaching 250 and is left due at 300.
                timer->due += std::max(timer->delay, 0.0);
                // Stamped with the current frame, a repeating zero-delay timer fires once per
                // frame and the loop can end.
                if (timer->delay <= 0) timer->frameCreated = frame_;
            }
            TimerEvent ev{timer->count, best, TimerHandle(timer->state)};
            auto fn = timer->fn;
            fn(ev);
        } else if (tween) {
            completeTween(*tween);
        } else if (sprite) {
            sprite->reachPassEnd(best);
        }
    }
    clock_->set(target);
    double now = clock_->now();
    auto tweens = tweens_;
    for (auto& tw : tweens) {
        if (tw->state->cancelled || tw->state->finished || now < tw->begin) continue;
        auto obj = tw->target.lock();
        if (!obj || obj->isRemoved()) {
            tw->state->finished = true;
            continue;
        }
        if (!tw->started) startTween(*tw, *obj);
        float p = tw->p.time > 0 ? static_cast<float>((now - tw->begin) / tw->p.time) : 1.0f;
        applyTween(*tw, *obj, p);
    }
    for (auto& w : sprites_) {
        auto s = w.lock();
        if (s && !s->isRemoved()) s->update(now);
    }
}

void Scheduler::runFrameListeners(double dtMs) {
    auto listeners = frameListeners_;  // listeners may add or cancel others
    for (auto& l : listeners) {
        // The state is shared with the copied list, so a listener cancelled by an earlier one is
        // skipped in this same pass; one added now is first called in the next.
        if (l->state->cancelled) continue;
        if (!isAlive(l->owner)) {
            l->state->finished = true;
            continue;
        }
        l->fn(dtMs);
    }
    prune();
}

void Scheduler::prune() {
    std::erase_if(timers_, [](auto& t) {
        return t->state->cancelled || t->state->finished || !isAlive(t->owner);
    });
    std::erase_if(tweens_, [](auto& t) {
        return t->state->cancelled || t->state->finished || !isAlive(t->target);
    });
    std::erase_if(frameListeners_,
                  [](auto& l) { return l->state->cancelled || !isAlive(l->owner); });
    std::erase_if(sprites_, [](auto& w) { return !isAlive(w); });
}

std::size_t Scheduler::liveTimers() {
    prune();
    return timers_.size();
}
std::size_t Scheduler::liveTweens() {
    prune();
    return tweens_.size();
}
std::size_t Scheduler::liveFrameListeners() {
    prune();
    return frameListeners_.size();
}
std::size_t Scheduler::liveSprites() {
    prune();
    return sprites_.size();
}

}  // namespace engine
