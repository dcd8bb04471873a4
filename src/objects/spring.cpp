/*
 * Runs a spring that catches a falling character, holds it while the coil squashes, and throws it
 * off. The body's contact handler decides whether a catch counts and calls springAnimation, which
 * starts two separate tweens: one for the coil and one that carries the character to its base. The
 * throw happens when the second one ends. The DestroyEvent handler owns the spring and stops both
 * tweens before the body and group go.
 */
#include "game/events.hpp"
#include "objects/props.hpp"

namespace bingle {

namespace {

constexpr float kWidth = 48, kHeight = 68;
constexpr double kSquashMs = 200;
constexpr double kCatchMs = 200;

}  // namespace

void Spring::springAnimation(const std::shared_ptr<engine::Body>& character) {
    // A spring already at work ignores further contacts until the coil is back up, 200 + 200 = 400
    // ms after the catch.
    if (squashing || !level || !group || group->isRemoved() || !character) return;
    auto obj = character->object();
    if (!obj) return;
    squashing = true;

    engine::TweenParams down;
    down.time = kSquashMs;
    down.yScale = 0.2f;
    down.easing = engine::Easing::OutQuad;
    down.onComplete = [w = self] {
        auto s = w.lock();
        if (!s) return;
        engine::TweenParams up;
        up.time = kSquashMs;
        up.yScale = 1.0f;
        up.easing = engine::Easing::OutQuad;
        up.onComplete = [w] {
            if (auto s2 = w.lock()) s2->squashing = false;
        };
        // Replaces the handle of the finished downward tween, so that cancelling squash also stops
        // the way up.
        s->squash = s->level->rt.tween(s->group, std::move(up));
    };
    squash = level->rt.tween(group, std::move(down));

    // Held still on the squashed spring: half the character above its base.
    character->setType(engine::BodyType::Static);
    engine::Vec2 base{group->x, group->y};
    // The two objects may have different parents. The base goes through content coordinates and
    // then into those of the character's parent, which the tween's x and y are measured in.
    if (group->parent()) base = group->parent()->localToContent(base);
    base.y -= obj->contentHeight() / 2;
    engine::Vec2 spot = obj->parent() ? obj->parent()->contentToLocal(base) : base;

    engine::TweenParams p;
    p.time = kCatchMs;
    p.x = spot.x;
    p.y = spot.y;
    // The impulse is copied at the catch and only the body is held, weakly, so a character removed
    // meanwhile is not thrown.
    p.onComplete = [weakBody = std::weak_ptr<engine::Body>(character), fx = xForce, fy = yForce] {
        auto b = weakBody.lock();
        if (!b) return;
        // Thrown from rest, whatever its speed before the catch.
        b->setType(engine::BodyType::Dynamic);
        b->setLinearVelocity(0, 0);
        // y grows downwards, so the default of 5 and -20 throws to the right and up.
        b->applyLinearImpulse({fx, fy});
    };
    hold = level->rt.tween(obj, std::move(p));
}

std::shared_ptr<Spring> createSpring(LevelContext& level, const nlohmann::json& record) {
    auto spring = std::make_shared<Spring>();
    spring->level = &level;
    spring->self = spring;
    spring->xForce = recordNumber(record, "xForce", 5);
    spring->yForce = recordNumber(record, "yForce", -20);

    // The group's point is the middle of the base, so a squash pulls the
    // coil down towards it.
    spring->group = engine::Group::create(level.view.get());
    spring->group->name = "spring";
    spring->group->setPosition(recordNumber(record, "x", 0), recordNumber(record, "y", 0));
    auto image =
        engine::Image::create(spring->group.get(), "images/spring/spring.png", kWidth, kHeight);
    // Lifts the centre by half the height, 34, which puts the lower edge on the group's point.
    image->y = -kHeight / 2;

    // A thin band just under the top of the coil.
    engine::BodyDef def;
    def.type = engine::BodyType::Static;
    def.name = "spring";
    // The band is 28.8 by 6.8 with its centre at -34 - 23.8 = -57.8, while the top of the coil is
    // at -68.
    def.elements = {
        engine::Element::box(0.6f * kWidth, 0.1f * kHeight, {0, -kHeight / 2 - 0.35f * kHeight})
            .sensor()};
    spring->body = level.physics.addBody(spring->group, std::move(def));
    LevelContext* lv = &level;
    spring->body->onCollision = [lv, w = spring->self](const engine::Collision& c) {
        if (c.phase != engine::ContactPhase::Began || c.otherName() != "clown") return;
        // A character that rises through the band, or any contact while rimHit is set, is left
        // alone.
        if (lv->game.g.rimHit || !(c.other->linearVelocity().y > 0)) return;
        if (auto s = w.lock()) s->springAnimation(c.other);
    };
    level.rt.events().subscribe<DestroyEvent>(spring->group, [spring](const DestroyEvent&) {
        spring->squash.cancel();
        spring->hold.cancel();
        spring->body->remove();
        spring->group->removeSelf();
    });
    return spring;
}

}  // namespace bingle
