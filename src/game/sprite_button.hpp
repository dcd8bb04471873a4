#pragma once
#include <memory>

#include "engine/display.hpp"
#include "engine/geometry.hpp"

namespace bingle {

// A picture that acts as a button through rectangles of its own: a press
// area, an area whose leaving releases the pressed look, an area whose
// entering presses again, and where a release fires.
struct SpriteButtonAreas {
    engine::Box press, leave, enter, fire;
    bool fireOnlyPressed = false;
    float pressedScale = 0.9f;
    // The shop sprite's areas (menu and free coins board alike).
    static SpriteButtonAreas shop(engine::Vec2 centre) {
        SpriteButtonAreas a;
        a.press = {centre.x - 53, centre.y - 21, 106, 42};
        a.leave = {centre.x - 85, centre.y - 34, 170, 68};
        a.enter = a.leave;
        a.fire = a.press;
        a.fireOnlyPressed = true;
        a.pressedScale = 0.8f;
        return a;
    }
};

class SpriteButton {
  public:
    SpriteButton(std::shared_ptr<engine::DisplayObject> look, SpriteButtonAreas areas)
        : look_(std::move(look)), a_(areas) {}
    // True when the touch was taken; `fire` runs on a release that counts.
    bool began(float x, float y);
    void moved(float x, float y);
    bool ended(float x, float y);  // true when it fires
    void cancel();
    bool tracking() const { return tracking_; }
    bool pressed() const { return pressed_; }

  private:
    void setPressed(bool p);
    std::weak_ptr<engine::DisplayObject> look_;
    SpriteButtonAreas a_;
    bool tracking_ = false, pressed_ = false;
};

}  // namespace bingle
