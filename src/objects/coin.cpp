#include "game/events.hpp"
#include "services/sound_rules.hpp"

#include "objects/props.hpp"

namespace bingle {

std::shared_ptr<Coin> createCoin(LevelContext& level, const nlohmann::json& record) {
    auto coin = std::make_shared<Coin>();
    auto sheet = std::make_shared<const engine::ImageSheet>(
        engine::ImageSheet{"images/coin/coin.png", 19, 19, 8, 3});
    coin->sprite = level.rt.newSprite(level.view.get(), sheet,
                                      {engine::SpriteSequence{"coinAnimation", {}, 1, 8, 500, 0}});
    coin->sprite->name = "coin";
    coin->sprite->setPosition(recordNumber(record, "x", 0), recordNumber(record, "y", 0));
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
