/*
 * Follows one touch through a picture's rectangles: began() has to take the touch before moved()
 * or ended() do anything, and ended() or cancel() closes it again.
 */
#include "game/sprite_button.hpp"

namespace bingle {

using namespace engine;

void SpriteButton::setPressed(bool p) {
    pressed_ = p;
    if (auto l = look_.lock()) l->xScale = l->yScale = p ? a_.pressedScale : 1.0f;
}

// A point exactly on an edge counts as outside.
static bool strictlyInside(const Box& b, float x, float y) {
    return x > b.x && x < b.x + b.w && y > b.y && y < b.y + b.h;
}

bool SpriteButton::began(float x, float y) {
    if (!strictlyInside(a_.press, x, y)) return false;
    tracking_ = true;
    setPressed(true);
    return true;
}

void SpriteButton::moved(float x, float y) {
    if (!tracking_) return;
    if (pressed_ && !strictlyInside(a_.leave, x, y))
        setPressed(false);
    else if (!pressed_ && strictlyInside(a_.enter, x, y))
        setPressed(true);
}

bool SpriteButton::ended(float x, float y) {
    if (!tracking_) return false;
    // Worked out before setPressed(false) below clears pressed_, which fireOnlyPressed depends on.
    bool fire = strictlyInside(a_.fire, x, y) && (!a_.fireOnlyPressed || pressed_);
    tracking_ = false;
    setPressed(false);
    return fire;
}

void SpriteButton::cancel() {
    tracking_ = false;
    setPressed(false);
}

}  // namespace bingle
