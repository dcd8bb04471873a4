/*
 * Swings a barrel to and fro around its recorded point. createBarrel() builds the picture and body
 * and starts the motion; leg() runs one tween and is called again when it completes, until move()
 * or the destroy event cancels it.
 */
#include "game/events.hpp"
#include "objects/props.hpp"

namespace bingle {

namespace {

constexpr double kLegMs = 2000;

}  // namespace

// Every leg takes the same time, so the first (from the centre) runs at half
// the speed of the later ones.
void Barrel::leg() {
    if (!level || !image || image->isRemoved()) return;
    // With xOrig 100 and xDistance 50 the barrel goes from 100 to 150, then to 50, then back to
    // 150. A positive xDistance wins over yDistance; with neither, it stays still.
    engine::TweenParams p;
    p.time = kLegMs;
    if (xDistance > 0)
        p.x = image->x > xOrig ? xOrig - xDistance : xOrig + xDistance;
    else if (yDistance > 0)
        p.y = image->y > yOrig ? yOrig - yDistance : yOrig + yDistance;
    else
        return;
    // Holds a weak pointer, so a running tween does not keep the barrel alive.
    p.onComplete = [w = self] {
        if (auto o = w.lock()) o->leg();
    };
    tween = level->rt.tween(image, std::move(p));
}

void Barrel::move(const MoveEvent& e) {
    if (e.phase == MovePhase::Stop || e.phase == MovePhase::End) {
        tween.cancel();
        return;
    }
    // A second start during a leg is ignored, so tweens never overlap.
    if (e.phase == MovePhase::Start && !tween.active()) leg();
}

std::shared_ptr<Barrel> createBarrel(LevelContext& level, const nlohmann::json& record) {
    auto ob = std::make_shared<Barrel>();
    ob->level = &level;
    ob->self = ob;
    ob->xOrig = recordNumber(record, "x", 0);
    ob->yOrig = recordNumber(record, "y", 0);
    ob->xDistance = recordNumber(record, "xDistance", 0);
    ob->yDistance = recordNumber(record, "yDistance", 0);

    ob->image = engine::Image::create(level.view.get(), "images/barrel/barrel.png", 54, 60);
    ob->image->name = "obstacle1";
    ob->image->setPosition(ob->xOrig, ob->yOrig);
    engine::BodyDef def;
    def.type = engine::BodyType::Static;
    def.name = "obstacle1";
    def.elements = {
        engine::Element::polygon({{-17, -24}, {18, -24}, {17, 22}, {-18, 22}}).withFriction(0)};
    ob->body = level.physics.addBody(ob->image, std::move(def));

    level.rt.events().subscribe<DestroyEvent>(ob->image, [ob](const DestroyEvent&) {
        ob->tween.cancel();
        ob->body->remove();
        ob->image->removeSelf();
    });
    ob->move(MoveEvent{MovePhase::Start});
    return ob;
}

}  // namespace bingle
