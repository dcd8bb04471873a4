#include "game/events.hpp"
#include "objects/props.hpp"

namespace bingle {

namespace {
constexpr int kMonkeyGroup = -1;
}  // namespace

void Cannon::monkeyAnimation() {
    if (!level || !sprite || sprite->isRemoved()) return;
    engine::Group* parent = sprite->parent();
    if (!parent) return;
    auto sheet = std::make_shared<const engine::ImageSheet>(
        engine::ImageSheet{"images/cannon/monkey.png", 34, 36, 2, 1});
    auto m = level->rt.newSprite(nullptr, sheet,
                                 {engine::SpriteSequence{"monkeyAnimation", {}, 1, 2, 200, 0}});
    m->name = "monkey";
    m->setPosition(sprite->x, sprite->y);
    // Under the two topmost objects of the stage (the character and what
    // is drawn over it).
    std::size_t n = parent->numChildren();
    parent->insert(n >= 2 ? n - 2 : 0, m);
    m->play();

    engine::BodyDef def;
    def.type = engine::BodyType::Dynamic;
    def.name = "monkey";
    def.elements = {engine::Element::box(34, 36).withDensity(1)};
    // Monkeys pass through one another: only the performer and the props feel
    // them. On a stage of many cannons their touches among themselves grew
    // with the square of the cannons' number.
    def.group = kMonkeyGroup;
    auto body = level->physics.addBody(m, std::move(def));
    body->applyLinearImpulse({0, -20});
    monkey = m;
    monkeyBody = body;
}

void Cannon::destroy() {
    if (auto b = monkeyBody.lock()) b->remove();
    if (auto m = monkey.lock()) m->removeSelf();
    if (sprite) sprite->removeSelf();
}

std::shared_ptr<Cannon> createCannon(LevelContext& level, const nlohmann::json& record) {
    auto cannon = std::make_shared<Cannon>();
    cannon->level = &level;
    auto sheet = std::make_shared<const engine::ImageSheet>(
        engine::ImageSheet{"images/cannon/cannon_sprite.png", 68, 80, 8, 3});
    engine::SpriteSequence shot{"cannonAnimation", {1, 3, 4, 3, 1, 5, 6, 7, 8, 1}, 1, 10, 500, 1};
    cannon->sprite = level.rt.newSprite(level.view.get(), sheet, {shot});
    cannon->sprite->name = "cannon";
    cannon->sprite->setPosition(recordNumber(record, "x", 0), recordNumber(record, "y", 0));
    // Each shot replaces the monkey in flight: one monkey at a time.
    cannon->sprite->onSprite = [w = std::weak_ptr<Cannon>(cannon)](const engine::SpriteEvent& e) {
        if (e.phase != engine::SpritePhase::Ended) return;
        auto c = w.lock();
        if (!c) return;
        if (auto b = c->monkeyBody.lock()) b->remove();
        if (auto m = c->monkey.lock()) m->removeSelf();
        c->monkeyAnimation();
        c->sprite->setSequence("cannonAnimation");
        c->sprite->play();
    };
    cannon->sprite->play();
    level.rt.events().subscribe<DestroyEvent>(cannon->sprite,
                                              [cannon](const DestroyEvent&) { cannon->destroy(); });
    return cannon;
}

}  // namespace bingle
