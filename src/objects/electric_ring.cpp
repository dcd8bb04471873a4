#include "objects/ring.hpp"

namespace bingle {

namespace {

// The halves spark in turn: each one's pass starts the other's; the contact
// copy sparks with the front half.
void sparkInTurn(const std::shared_ptr<Ring>& ring) {
    std::weak_ptr<Ring> w = ring;
    auto onEnd = [w](bool backEnded) {
        return [w, backEnded](const engine::SpriteEvent& e) {
            if (e.phase != engine::SpritePhase::Ended) return;
            auto r = w.lock();
            if (!r) return;
            if (backEnded) {
                playPass(r->frontRing);
                playPass(r->tmpPicture.lock());
            } else {
                playPass(r->backRing);
            }
        };
    };
    static_cast<engine::Sprite&>(*ring->backRing).onSprite = onEnd(true);
    static_cast<engine::Sprite&>(*ring->frontRing).onSprite = onEnd(false);
}

}  // namespace

const RingKind& electricalRing() {
    static const RingKind kind = [] {
        constexpr float W = 212;
        engine::SpriteSequence spark{"sparkAnimation", {}, 1, 14, 1500, 1};
        RingPicture half{"images/ring/front-sprite.png", 212, 48, 14, 1, spark, {0, 17}, 0, true};
        RingKind k;
        k.type = "electrical";
        k.back = half;
        k.front = half;  // the same sheet upside down, above the centre
        k.front.at = {0, -17};
        k.front.rotation = 180;
        k.front.playing = false;
        k.body = {false, true, 0.3f * W, 15, 0.37f * W, 0.4f * W, 3};
        k.copy = half;  // in the back half's place, still until the front sparks
        k.copy.playing = false;
        k.copyTurnsWhenFalling = true;
        k.chain = sparkInTurn;
        return k;
    }();
    return kind;
}

}  // namespace bingle
