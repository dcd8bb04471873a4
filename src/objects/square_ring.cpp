/*
 * Describes the "square" ring and chains its sparks. Two side sprites run from creation; when the
 * first ends it starts the two end sprites, and the first of those starts the sides again. The
 * chain finds the sprites by their index in the decorations.
 */
#include "objects/ring.hpp"

namespace bingle {

namespace {

constexpr const char* kSideSheet = "images/ring/squareRightSprite.png";
constexpr const char* kEndSheet = "images/ring/squareLeftSprite.png";

// Decorations in drawing order.
enum { LeftSide, RightSide, CentreEnd, LowerEnd };

// Side sparks, then end sparks, then the sides again: 3000 ms a cycle.
void sparkAround(const std::shared_ptr<Ring>& ring) {
    std::weak_ptr<Ring> w = ring;
    auto then = [w](int first, int second) {
        return [w, first, second](const engine::SpriteEvent& e) {
            // Sprites report other phases too; acting on those would restart the next pair too
            // early.
            if (e.phase != engine::SpritePhase::Ended) return;
            auto r = w.lock();
            if (!r) return;
            playPass(r->decorations[first]);
            playPass(r->decorations[second]);
        };
    };
    // One handler is enough for a pair, because both sprites start together and last equally long.
    // The casts hold because these decorations have frames and so are made as sprites.
    static_cast<engine::Sprite&>(*ring->decorations[LeftSide]).onSprite = then(CentreEnd, LowerEnd);
    static_cast<engine::Sprite&>(*ring->decorations[CentreEnd]).onSprite =
        then(LeftSide, RightSide);
}

}  // namespace

const RingKind& squareRing() {
    static const RingKind kind = [] {
        // The closing 1 plays a sequence once, so it reaches the end the chain waits for.
        engine::SpriteSequence side{"sparkAnimation", {}, 1, 8, 2000, 1};
        engine::SpriteSequence end{"sparkAnimation", {}, 13, 6, 1000, 1};
        engine::SpriteSequence first{"still", {}, 1, 1, 500, 1};
        RingKind k;
        k.type = "square";
        k.back = RingPicture::image("images/ring/squareLeft.png", 110, 172);
        k.front = RingPicture::image("images/ring/squareRight.png", 110, 172);
        // The order must match the enum above, which the chain uses as indexes.
        k.decorations = {
            {kSideSheet, 110, 172, 8, 4, side, {-58, 0}, 0, true},
            {kSideSheet, 110, 172, 8, 4, side, {0, 0}, 0, true},
            {kEndSheet, 110, 172, 18, 9, end, {0, 0}, 0, false},
            {kEndSheet, 110, 172, 18, 9, end, {0, 135}, 0, false},
        };
        // The body keeps its size whatever the scale of the pictures.
        k.body = {true, false, 51.6f, 27.5f, 64.8f, 68.8f, 27.5f};
        k.oneAxisMotion = true;
        // The copy shows a single frame and is never started, so it stays still over the
        // character.
        k.copy = {kEndSheet, 110, 172, 18, 9, first, {0, 0}};
        k.copyFallingSquare = RingPicture{kSideSheet, 110, 172, 8, 4, first, {0, 0}};
        k.copyTurnsWhenFalling = true;
        k.copyAlwaysFollows = true;
        k.chain = sparkAround;
        return k;
    }();
    return kind;
}

}  // namespace bingle
