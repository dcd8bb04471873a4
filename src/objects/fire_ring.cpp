/*
 * Describes the burning ring as one shared record, built on the first call, whose two halves both
 * play from the start.
 */
#include "objects/ring.hpp"

namespace bingle {

const RingKind& fireRing() {
    static const RingKind kind = [] {
        constexpr float W = 168;  // drawn width of the halves
        engine::SpriteSequence fire{"fireAnimation", {}, 1, 5, 500, 0};
        RingKind k;
        k.type = "fire";
        k.back = {"images/ring/back-fire-sprite.png", 168, 68, 5, 5, fire, {0, -20}, 0, true};
        k.front = {"images/ring/front-fire-sprite.png", 164, 44, 5, 5, fire, {0, 0}, 0, true};
        // Scaled from the drawn width: 0.3, 0.45 and 0.5 of 168 give 50.4, 75.6 and 84.
        k.body = {false, true, 0.3f * W, 10, 0.45f * W, 0.5f * W, 3};
        k.copy = k.front;  // burning like the front half
        return k;
    }();
    return kind;
}

}  // namespace bingle
