/*
 * Runs timers, tweens, sprite animations and frame listeners against one clock. advanceTo() steps
 * the clock from event to event, firing timers, tween ends and sprite pass ends in order of time,
 * then sets tweened values and sprite frames for the target time. runFrameListeners() calls the
 * listeners and then prunes the lists. An entry shares a small state with the handle given out;
 * cancelling or finishing only sets a flag there, and the entry itself is dropped later.
 */
#include "engine/scheduler.hpp"

#include <algorithm>
#include <limits>

namespace engine {

// Progress outside 0 to 1 is held at the ends. OutQuad starts fast and slows down: 0.5 gives 0.75.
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

namespace {

// The owners live on this thread and are held by the tree: a weak pointer
// that has not expired still points at them, without locking it.
// (A template: converting a weak_ptr<Sprite> to weak_ptr<DisplayObject> locks it.)
template <class T>
bool alive(const std::weak_ptr<T>& w, const DisplayObject* raw) {
    // The order of the tests matters: once the weak pointer has expired, `raw` points at a
    // destroyed object and must not be read.
    return !w.expired() && !raw->isRemoved();
}

// Heap orders: the earliest on top, the older of two at the same time.
template <class T>
bool laterTimer(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    // The standard heap functions keep the greatest element in front, so "later" serves as "less"
    // to bring the earliest there.
    return a->due > b->due || (a->due == b->due && a->seq > b->seq);
}
template <class T>
bool laterEnd(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a->end > b->end || (a->end == b->end && a->seq > b->seq);
}

}  // namespace

Scheduler::Scheduler(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

// The delay counts from the clock, which during a callback stands at that event's time. A 50 ms
// timer armed by an event at 100 is due at 150, and still fires in the same advanceTo() if the
// target is 200. With `iterations` of 0 or less it repeats until cancelled or its owner is gone.
TimerHandle Scheduler::timer(const Owner& owner, double delayMs,
                             std::function<void(const TimerEvent&)> fn, int iterations) {
    auto t = std::make_shared<Timer>();
    t->state = std::make_shared<HandleState>();
    t->owner = owner;
    t->ownerRaw = owner.get();
    t->delay = std::max(0.0, delayMs);
    t->due = clock_->now() + t->delay;
    t->iterations = iterations;
    t->seq = seq_++;
    t->fn = std::move(fn);
    TimerHandle handle(t->state);
    armTimer(std::move(t));
    return handle;
}

// The due time must be final before this call: changing it inside the heap would break the heap's
// order.
void Scheduler::armTimer(std::shared_ptr<Timer> t) {
    // A zero delay waits for the next frame instead of spinning here.
    if (t->delay <= 0) {
        nextFrame_.push_back(std::move(t));
        return;
    }
    timers_.push_back(std::move(t));
    std::push_heap(timers_.begin(), timers_.end(), laterTimer<Timer>);
}

// Needs a non-empty heap; pop_heap moves the earliest timer to the back, where it can be taken
// off.
std::shared_ptr<Scheduler::Timer> Scheduler::popTimer() {
    std::pop_heap(timers_.begin(), timers_.end(), laterTimer<Timer>);
    auto t = std::move(timers_.back());
    timers_.pop_back();
    return t;
}

std::shared_ptr<Scheduler::Tween> Scheduler::popTweenEnd() {
    std::pop_heap(tweenEnds_.begin(), tweenEnds_.end(), laterEnd<Tween>);
    auto tw = std::move(tweenEnds_.back());
    tweenEnds_.pop_back();
    return tw;
}

// Each tween goes into two lists: tweens_ for its values every frame and the heap tweenEnds_ for
// its completion. With the clock at 1000, a delay of 100 and a time of 300, it begins at 1100 and
// ends at 1400. Its start values are read only once it begins, so it picks up changes made during
// the delay.
TweenHandle Scheduler::tween(const Owner& target, TweenParams params) {
    auto tw = std::make_shared<Tween>();
    tw->state = std::make_shared<HandleState>();
    tw->target = target;
    tw->targetRaw = target.get();
    tw->p = std::move(params);
    tw->p.time = std::max(0.0, tw->p.time);
    tw->begin = clock_->now() + std::max(0.0, tw->p.delay);
    tw->end = tw->begin + tw->p.time;
    tw->seq = seq_++;
    tweens_.push_back(tw);
    tweenEnds_.push_back(tw);
    std::push_heap(tweenEnds_.begin(), tweenEnds_.end(), laterEnd<Tween>);
    return TweenHandle(tw->state);
}

Subscription Scheduler::onFrame(const Owner& owner, std::function<void(double)> fn) {
    auto l = std::make_shared<FrameListener>();
    l->state = std::make_shared<HandleState>();
    l->owner = owner;
    l->ownerRaw = owner.get();
    l->fn = std::move(fn);
    frameListeners_.push_back(l);
    return Subscription(l->state);
}

void Scheduler::animate(const std::shared_ptr<Sprite>& sprite) {
    sprites_.push_back({sprite, sprite.get()});
}

// The order of `from` must match the indices used in applyTween().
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

// Values are worked out from the stored start, not from the last frame, so errors do not add up.
// Only properties set in the parameters are written, which lets tweens of different properties
// share an object. Alpha from 1 to 0 with OutQuad is 0.25 at half time.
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
    tw.state->finished = true;
    // A tween whose target is gone or removed ends without calling onComplete.
    if (!obj || obj->isRemoved()) return;
    // A tween can begin and end within one frame, before any frame has read its start values.
    if (!tw.started) startTween(tw, *obj);
    applyTween(tw, *obj, 1.0f);
    if (tw.p.onComplete) {
        auto fn = tw.p.onComplete;  // the callback may cancel or replace this tween
        fn();
    }
}

void Scheduler::advanceTo(double target) {
    // Zero-delay timers armed since the last frame may fire now.
    for (auto& t : nextFrame_) {
        // Each fires at most once per call, as a repeating one goes back to nextFrame_ when
        // rearmed.
        timers_.push_back(std::move(t));
        std::push_heap(timers_.begin(), timers_.end(), laterTimer<Timer>);
    }
    nextFrame_.clear();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (;;) {
        // The earliest pending event: timers first, then tweens, then sprites
        // when times are equal; by creation within a kind.
        while (!timers_.empty() &&
               (timers_.front()->state->cancelled || timers_.front()->state->finished))
            spent_.push_back(popTimer());
        // These need no place in spent_: tweens_ still holds the tween until prune().
        while (!tweenEnds_.empty() &&
               (tweenEnds_.front()->state->cancelled || tweenEnds_.front()->state->finished))
            popTweenEnd();
        double best = inf;
        enum class Next { None, Timer, Tween, Sprite } next = Next::None;
        if (!timers_.empty() && timers_.front()->due <= target && timers_.front()->due < best) {
            best = timers_.front()->due;
            next = Next::Timer;
        }
        if (!tweenEnds_.empty()) {
            double end = tweenEnds_.front()->end;
            // Strictly earlier, so a tie stays with the timer; the sprite check below treats ties
            // the same way.
            if (end <= target && end < best) {
                best = end;
                next = Next::Tween;
            }
        }
        Sprite* sprite = nullptr;
        std::size_t spriteAt = 0;
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            const Animated& a = sprites_[i];
            if (!alive(a.sprite, a.raw)) continue;
            // Nobody listens to an endless loop: its frames follow from the time alone.
            Sprite* s = a.raw;
            if (!s->onSprite && s->loopsForever()) continue;
            double end = s->nextPassEnd();
            if (end <= target && end < best) {
                best = end;
                sprite = s;
                spriteAt = i;
                next = Next::Sprite;
            }
        }
        if (next == Next::None) break;
        // Set before the callback, so that what it reads or arms counts from the event's time and
        // not from the end of the frame.
        clock_->set(best);
        if (next == Next::Timer) {
            auto timer = popTimer();
            if (!alive(timer->owner, timer->ownerRaw)) {
                timer->state->finished = true;
                spent_.push_back(std::move(timer));
                continue;
            }
            ++timer->count;
            bool last = timer->iterations > 0 && timer->count >= timer->iterations;
            // The timer is finished or rearmed before its callback runs, so the callback finds the
            // lists complete and may arm or cancel timers itself.
            if (last) {
                timer->state->finished = true;
                spent_.push_back(timer);
            } else {
                // Counted from the last due time, so repeats do not drift with the frame length. A
                // 100 ms timer armed at 0 fires at 100, 200 and 300 in a frame ending at 350, and
                // is next due at 400.
                timer->due += std::max(timer->delay, 0.0);
                armTimer(timer);
            }
            TimerEvent ev{timer->count, best, TimerHandle(timer->state)};
            auto fn = timer->fn;
            fn(ev);
        } else if (next == Next::Tween) {
            auto tween = popTweenEnd();
            completeTween(*tween);
        } else {
            // Held for the call: its listener may drop the last reference.
            auto keep = sprites_[spriteAt].sprite.lock();
            // The loop relies on this moving the sprite's next pass end on; an unchanged end would
            // be picked again without end.
            sprite->reachPassEnd(best);
        }
    }
    clock_->set(target);
    double now = clock_->now();
    // Nothing below calls back into game code, so the lists hold still.
    for (auto& tw : tweens_) {
        if (tw->state->cancelled || tw->state->finished || now < tw->begin) continue;
        if (!alive(tw->target, tw->targetRaw)) {
            tw->state->finished = true;
            continue;
        }
        DisplayObject& obj = *tw->targetRaw;
        if (!tw->started) startTween(*tw, obj);
        // Beginning at 1100 with a time of 300, a tween is at 0.5 when the clock shows 1250. Those
        // due to end by now were completed in the loop above.
        float p = tw->p.time > 0 ? static_cast<float>((now - tw->begin) / tw->p.time) : 1.0f;
        applyTween(*tw, obj, p);
    }
    // Endless loops passed over in the event loop get their current frame here.
    for (auto& a : sprites_)
        if (alive(a.sprite, a.raw) && a.raw->isPlaying()) a.raw->update(now);
}

void Scheduler::runFrameListeners(double dtMs) {
    // The copy shares its entries with the list: one cancelled during the run is still skipped,
    // while one added waits for the next run.
    auto listeners = frameListeners_;  // listeners may add or cancel others
    for (auto& l : listeners) {
        if (l->state->cancelled) continue;
        if (!alive(l->owner, l->ownerRaw)) {
            l->state->finished = true;
            continue;
        }
        l->fn(dtMs);
    }
    prune();
}

void Scheduler::prune() {
    auto deadTimer = [](const std::shared_ptr<Timer>& t) {
        return t->state->cancelled || t->state->finished || !alive(t->owner, t->ownerRaw);
    };
    // Erasing from the middle breaks the heap's order, so it is rebuilt, but only if something
    // went.
    if (std::erase_if(timers_, deadTimer) > 0)
        std::make_heap(timers_.begin(), timers_.end(), laterTimer<Timer>);
    std::erase_if(nextFrame_, deadTimer);
    // Releases the fired and cancelled timers, along with whatever their callbacks captured.
    spent_.clear();
    // The same test clears both tween lists, so a tween leaves them together.
    auto deadTween = [](const std::shared_ptr<Tween>& t) {
        return t->state->cancelled || t->state->finished || !alive(t->target, t->targetRaw);
    };
    std::erase_if(tweens_, deadTween);
    if (std::erase_if(tweenEnds_, deadTween) > 0)
        std::make_heap(tweenEnds_.begin(), tweenEnds_.end(), laterEnd<Tween>);
    std::erase_if(frameListeners_, [](const std::shared_ptr<FrameListener>& l) {
        return l->state->cancelled || !alive(l->owner, l->ownerRaw);
    });
    std::erase_if(sprites_, [](const Animated& a) { return !alive(a.sprite, a.raw); });
}

// Prunes first, so cancelled timers and those of removed owners are not counted. Zero-delay timers
// wait outside the heap and are added in.
std::size_t Scheduler::liveTimers() {
    prune();
    return timers_.size() + nextFrame_.size();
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
