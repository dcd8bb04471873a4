#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/display.hpp"
#include "engine/events.hpp"
#include "engine/fonts.hpp"
#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "engine/scheduler.hpp"
#include "engine/widgets.hpp"

namespace engine {

// The content area: 480 by 320 units, landscape, origin top left, y down.
inline constexpr float kContentWidth = 480;
inline constexpr float kContentHeight = 320;

// One game world: display tree, clock, scheduler, input, scenes, alerts.
// It holds no global state, so several can run side by side.
class Runtime {
  public:
    explicit Runtime(std::string resourceDir);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Layers of the stage, bottom to top.
    const std::shared_ptr<Group>& stage() const { return stage_; }
    const std::shared_ptr<Group>& sceneLayer() const { return sceneLayer_; }
    const std::shared_ptr<Group>& popupLayer() const { return popupLayer_; }
    const std::shared_ptr<Group>& fadeLayer() const { return fadeLayer_; }
    const std::shared_ptr<Group>& alertLayer() const { return alertLayer_; }

    const std::string& resourceDir() const { return resourceDir_; }
    double now() const { return clock_->now(); }
    const std::shared_ptr<Clock>& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    EventBus& events() { return events_; }
    Alerts& alerts() { return alerts_; }
    BusyIndicator& busy() { return busy_; }
    const std::shared_ptr<Fonts>& fonts() const { return fonts_; }

    // Shorthands for the scheduler.
    TimerHandle timer(const Owner& owner, double delayMs, std::function<void()> fn) {
        return scheduler_.timer(owner, delayMs, std::move(fn));
    }
    TimerHandle timer(const Owner& owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                      int iterations) {
        return scheduler_.timer(owner, delayMs, std::move(fn), iterations);
    }
    TweenHandle tween(const Owner& target, TweenParams p) {
        return scheduler_.tween(target, std::move(p));
    }
    Subscription onFrame(const Owner& owner, std::function<void(double)> fn) {
        return scheduler_.onFrame(owner, std::move(fn));
    }

    // Factories for objects that need the runtime's clock or fonts.
    std::shared_ptr<Sprite> newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet,
                                      std::vector<SpriteSequence> sequences = {});
    std::shared_ptr<Text> newText(Group* parent, std::string text, float fontSize,
                                  std::string font = "native.systemFontBold", float wrapWidth = 0);

    // Raw touch input in content coordinates (the mouse is touch 1).
    void touch(TouchPhase phase, float x, float y, int id = 1);

    // One frame of `dtMs`: scene switches, timed events, tweens and sprites,
    // frame listeners (physics among them), replies from other threads,
    // scene switches again.
    void frame(double dtMs) { frameAt(clock_->now() + std::max(0.0, dtMs)); }
    // The same, ending exactly at clock time `t` (so that sums of frames do
    // not drift from the times tests and tools ask for).
    void frameAt(double t);
    std::uint64_t frameCount() const { return frames_; }

    // Runs `fn` on the event thread during the next frame, unless `owner` is
    // gone by then. May be called from any thread.
    void post(const WeakOwner& owner, std::function<void()> fn);

    // Debug output; silent unless set (the desktop build prints to stderr).
    std::function<void(const std::string&)> debugSink;
    void debug(const std::string& msg) const {
        if (debugSink) debugSink(msg);
    }

  private:
    void drainPosted();

    std::string resourceDir_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Fonts> fonts_;
    std::shared_ptr<Group> stage_, sceneLayer_, popupLayer_, fadeLayer_, alertLayer_;
    Scheduler scheduler_;
    Input input_;
    EventBus events_;
    SceneManager scenes_;
    Alerts alerts_;
    BusyIndicator busy_;
    std::uint64_t frames_ = 0;

    struct Posted {
        WeakOwner owner;
        std::function<void()> fn;
    };
    std::mutex postedMutex_;
    std::vector<Posted> posted_;
};

}  // namespace engine
