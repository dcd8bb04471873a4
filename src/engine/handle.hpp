#pragma once
#include <memory>

namespace engine {

class DisplayObject;

// Shared state of a timer, tween or subscription. The runtime keeps one
// reference, the caller may keep another through a Handle.
struct HandleState {
    bool cancelled = false;
    bool finished = false;
};

// Cancels a timer, tween or subscription. Safe to cancel twice, after the
// thing has finished, or when it was never started (empty handle).
class Handle {
  public:
    Handle() = default;
    explicit Handle(std::shared_ptr<HandleState> s) : s_(std::move(s)) {}
    void cancel() {
        if (s_) s_->cancelled = true;
    }
    bool active() const { return s_ && !s_->cancelled && !s_->finished; }
    explicit operator bool() const { return static_cast<bool>(s_); }

  private:
    std::shared_ptr<HandleState> s_;
};

using TimerHandle = Handle;
using TweenHandle = Handle;
using Subscription = Handle;

// Every callback is bound to an owner: it runs only while the owner exists
// and has not been removed from the display tree.
using Owner = std::shared_ptr<DisplayObject>;
using WeakOwner = std::weak_ptr<DisplayObject>;

bool isAlive(const WeakOwner& owner);

}  // namespace engine
