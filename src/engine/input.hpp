#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace engine {

// Turns raw touches (the mouse is touch 1) into touch and tap events for the
// display tree: hit-tested top to bottom over visible objects, delivered until
// a listener consumes them, then to the runtime-wide listeners.
class Input {
  public:
    explicit Input(std::shared_ptr<Group> root);

    void touch(TouchPhase phase, float x, float y, int id, double time);

    // While an object has the focus of a touch, every later phase of that
    // touch goes to it alone, wherever the finger is.
    void setFocus(const DisplayPtr& object, int id = 1);
    void clearFocus(int id = 1) { focus_.erase(id); }
    DisplayPtr focus(int id = 1) const;

    // Listeners for touches and taps that no object consumed.
    Subscription addTouchListener(const Owner& owner, TouchListener fn);
    Subscription addTapListener(const Owner& owner, TapListener fn);

    // The back key (Esc on the desktop, a phone's back button). It goes to the
    // listener of the topmost shown owner, in drawing order, so whatever lies
    // on top answers it: an alert, a pop-up, an overlay, then the scene. A
    // listener that returns false passes it to the next one beneath. False
    // when nobody answered.
    Subscription addBackListener(const Owner& owner, std::function<bool()> fn);
    bool back();

    // Objects under a content point, topmost first (groups after their children).
    std::vector<DisplayPtr> hitTest(Vec2 p) const;

    // The smallest area a finger can hit reliably, in content units (0 by 0
    // unless the platform sets it: the web on a phone, from its CSS pixels).
    // A button smaller than that is hit within that area around its picture,
    // unless the point is on another button's picture itself.
    void setMinTouchSize(Vec2 size) { minTouch_ = size; }
    Vec2 minTouchSize() const { return minTouch_; }
    // `box` (in `o`'s own units) grown about its centre to the smallest area.
    Box touchArea(const DisplayObject& o, Box box) const;

    static constexpr float kTapSlop = 10;        // units a tap may wander
    static constexpr double kTapTime = 500;      // ms a tap may last
    static constexpr double kMultiTapGap = 350;  // ms between taps of one series

  private:
    Vec2 minTouch_{0, 0};
    struct RuntimeListener {
        std::shared_ptr<HandleState> state;
        WeakOwner owner;
        TouchListener touch;
        TapListener tap;
        std::function<bool()> back;
    };
    struct Track {
        float xStart = 0, yStart = 0;
        double began = 0;
        bool tapCandidate = true;
        // What lay under the finger when it came down, down to the object
        // that took the touch: only these may hear the tap.
        std::vector<std::weak_ptr<DisplayObject>> tapTargets;
        bool taken = false;  // an object consumed the touch as it began
    };
    void collect(const DisplayPtr& obj, Vec2 p, std::vector<DisplayPtr>& out,
                 std::vector<const DisplayObject*>& grown) const;
    // Index of the listener that consumed the event, or -1.
    int deliverTouch(const std::vector<DisplayPtr>& targets, TouchEvent ev);
    void deliverTap(float x, float y, const std::vector<std::weak_ptr<DisplayObject>>& allowed,
                    bool taken);
    void runtimeTouch(const TouchEvent& ev);

    std::shared_ptr<Group> root_;
    std::map<int, std::weak_ptr<DisplayObject>> focus_;
    std::map<int, Track> tracks_;
    std::vector<std::shared_ptr<RuntimeListener>> listeners_;
    std::vector<std::shared_ptr<RuntimeListener>> backListeners_;
    double lastTapTime_ = -1e9;
    float lastTapX_ = 0, lastTapY_ = 0;
    int tapCount_ = 0;
    double now_ = 0;
};

}  // namespace engine
