/*
 * Builds one game world, hands its shared clock and fonts to the objects that need them, and steps
 * it frame by frame. The world moves only through frameAt(), while post() just queues work for a
 * later step. That queue is the one piece of state here guarded by a mutex.
 */
#include "engine/runtime.hpp"

namespace engine {

Runtime::Runtime(std::string resourceDir)
    : resourceDir_(std::move(resourceDir)),
      clock_(std::make_shared<Clock>()),
      fonts_(std::make_shared<Fonts>(resourceDir_)),
      stage_(Group::create()),
      sceneLayer_(Group::create(stage_.get())),
      popupLayer_(Group::create(stage_.get())),
      fadeLayer_(Group::create(stage_.get())),
      alertLayer_(Group::create(stage_.get())),
      scheduler_(clock_),
      input_(stage_),
      scenes_(*this),
      alerts_(*this),
      busy_(*this) {
    stage_->name = "stage";
    sceneLayer_->name = "scenes";
    popupLayer_->name = "popups";
    fadeLayer_->name = "fade";
    alertLayer_->name = "alerts";
}

Runtime::~Runtime() {
    // Drop the tree first so nothing is called while members go.
    stage_->removeSelf();
}

std::shared_ptr<Sprite> Runtime::newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet,
                                           std::vector<SpriteSequence> sequences) {
    // Registering with the scheduler is what gets the sprite animated.
    auto s = Sprite::create(parent, clock_, std::move(sheet), std::move(sequences));
    scheduler_.animate(s);
    return s;
}

std::shared_ptr<Text> Runtime::newText(Group* parent, std::string text, float fontSize,
                                       std::string font, float wrapWidth) {
    return Text::create(parent, fonts_, std::move(text), fontSize, std::move(font), wrapWidth);
}

void Runtime::touch(TouchPhase phase, float x, float y, int id) {
    input_.touch(phase, x, y, id, clock_->now());
}

void Runtime::frameAt(double t) {
    ++frames_;
    scenes_.applyPending();
    // Taken before the clock moves. Time never runs backwards: at 100, a call for 90 gives a step
    // of 0 and stays at 100.
    double dtMs = std::max(0.0, t - clock_->now());
    scheduler_.advanceTo(std::max(t, clock_->now()));
    scheduler_.runFrameListeners(dtMs);
    drainPosted();
    // Switches asked for by timers, listeners or posted callbacks take effect within this same
    // frame.
    scenes_.applyPending();
}

void Runtime::post(const WeakOwner& owner, std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back({owner, std::move(fn)});
}

void Runtime::drainPosted() {
    std::vector<Posted> batch;
    {
        std::lock_guard lock(postedMutex_);
        // The callbacks run after the lock is released, so one may call post() without deadlock;
        // what it adds waits for the next drain.
        batch.swap(posted_);
    }
    for (auto& p : batch)
        if (isAlive(p.owner)) p.fn();
}

}  // namespace engine
