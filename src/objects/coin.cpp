#include "game/events.hpp"
#include "services/sound_rules.hpp"

#include "objects/props.hpp"

#include <cmath>
#include <cstdint>

namespace bingle {

namespace {

// The frame a coin starts its turn on, fixed by where it stands: a field of coins
// spinning in step turns edge-on all at once, and a phase drawn at random would
// differ between two starts of a level and between screenshots.
int spinPhase(float x, float y, int frames) {
    auto h = static_cast<std::uint32_t>(std::lround(x * 4)) * 0x9E3779B1u ^
             static_cast<std::uint32_t>(std::lround(y * 4)) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<int>(h % static_cast<std::uint32_t>(frames)) + 1;
}

}  // namespace

std::shared_ptr<Coin> createCoin(LevelContext& level, const nlohmann::json& record) {
    auto coin = std::make_shared<Coin>();
    auto sheet = std::make_shared<const engine::ImageSheet>(
        engine::ImageSheet{"images/coin/coin.png", 19, 19, 8, 3});
    coin->sprite = level.rt.newSprite(level.view.get(), sheet,
                                      {engine::SpriteSequence{"coinAnimation", {}, 1, 8, 500, 0}});
    coin->sprite->name = "coin";
    coin->sprite->setPosition(recordNumber(record, "x", 0), recordNumber(record, "y", 0));
    coin->sprite->setFrame(spinPhase(coin->sprite->x, coin->sprite->y, 8));
    coin->sprite->play();

    engine::BodyDef def;
    def.type = engine::BodyType::Static;
    def.name = "coin";
    def.elements = {engine::Element::circle(8).sensor()};
    coin->body = level.physics.addBody(coin->sprite, std::move(def));

    LevelContext* lv = &level;
    coin->body->onCollision = [lv](const engine::Collision& c) {
        if (c.phase != engine::ContactPhase::Began || c.otherName() != "clown") return;
        // A character struck by a rim collects nothing until the attempt ends.
        if (lv->game.g.rimHit) return;
        if (lv->character) ++lv->character->coinsCollected;
        if (c.object) c.object->removeSelf();
        c.self->remove();
        playSound(lv->game, lv->game.sounds.coinCollectingSound);
    };
    level.rt.events().subscribe<DestroyEvent>(coin->sprite, [coin](const DestroyEvent&) {
        coin->body->remove();
        coin->sprite->removeSelf();
    });
    return coin;
}

}  // namespace bingle
