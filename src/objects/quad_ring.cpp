/*
 * Builds, once on first use, the table for the "quad" ring: two still halves with a running spark
 * sprite drawn over each.
 */
#include "objects/ring.hpp"

namespace bingle {

const RingKind& quadRing() {
    static const RingKind kind = [] {
        constexpr float H = 152;  // drawn height of the halves
        // The right side runs half a loop behind the left.
        engine::SpriteSequence left{"sparkAnimation", {}, 1, 12, 2000, 0};
        engine::SpriteSequence right{
            "sparkAnimation", {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}, 1, 12, 2000, 0};
        RingKind k;
        k.type = "quad";
        k.back = RingPicture::image("images/ring/ele-left.png", 108, 152);
        k.front = RingPicture::image("images/ring/ele-right.png", 108, 152);
        k.decorations = {
            {"images/ring/eleSpriteNew.png", 108, 152, 12, 4, left, {0, 0}, 0, true},
            {"images/ring/quadRightSpright.png", 108, 152, 12, 4, right, {0, 0}, 0, true},
        };
        // At scale 1 the pass zone reaches 0.25 * 152 = 38 either side of the centre and the rims
        // span 53.2 to 62.32, so 15.2 stays free between them.
        k.body = {true, true, 0.25f * H, 3, 0.35f * H, 0.41f * H, 3};
        k.copy = k.front;
        k.copyFallingSquare = k.back;
        k.copyAlwaysFollows = true;
        k.copyOutlivesContact = true;
        return k;
    }();
    return kind;
}

}  // namespace bingle
