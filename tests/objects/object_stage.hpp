#pragma once
#include <memory>
#include <set>

#include "app/game_harness.hpp"
#include "engine/physics.hpp"
#include "game/events.hpp"
#include "game/level_context.hpp"
#include "services/connectivity.hpp"

namespace bingle::objects_test {

// A stage group and a physics world stepped by the frames, as the gameplay
// scene sets them up; dynamic bodies named "clown" stand in for the
// character.
struct ObjectStage {
    GameHarness h;
    std::shared_ptr<engine::Group> root = engine::Group::create(h.rt().sceneLayer().get());
    std::shared_ptr<engine::Group> view = engine::Group::create(root.get());
    engine::Physics physics{h.rt().scheduler(), root};
    CharacterState character;
    LevelContext level{h.game(), h.rt(), physics, view, &character};

    ObjectStage() { view->name = "TarvoGroup"; }

    // A flying character: a bullet like the real one.
    std::shared_ptr<engine::Body> clown(float x, float y, engine::Vec2 velocity = {},
                                        float radius = 3) {
        auto c = engine::Circle::create(view.get(), radius);
        c->name = "clown";
        c->setPosition(x, y);
        engine::BodyDef d;
        d.name = "clown";
        d.bullet = true;
        d.elements = {engine::Element::circle(radius)};
        auto b = physics.addBody(c, d);
        b->setLinearVelocity(velocity);
        return b;
    }

    // The elements of `target` that a speck at content point p overlaps.
    std::set<int> elementsAt(const std::shared_ptr<engine::Body>& target, engine::Vec2 p) {
        auto speck = engine::Circle::create(view.get(), 0.25f);
        speck->setPosition(p.x, p.y);
        engine::BodyDef d;
        d.name = "speck";
        d.elements = {engine::Element::circle(0.25f)};
        auto b = physics.addBody(speck, d);
        std::set<int> hit;
        b->onCollision = [&](const engine::Collision& c) {
            if (c.phase == engine::ContactPhase::Began && c.other == target)
                hit.insert(c.otherElement);
        };
        auto g = physics.gravity();
        physics.setGravity({0, 0});
        physics.step();
        physics.setGravity(g);
        b->onCollision = nullptr;
        b->remove();
        speck->removeSelf();
        return hit;
    }

    void destroyLevel() { h.rt().events().dispatch(DestroyEvent{}); }
};

}  // namespace bingle::objects_test
