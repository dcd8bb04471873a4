/*
 * Builds a ring from a level record and runs it until it leaves the stage. The kind's table
 * supplies pictures, sensor sizes and flags, so the shared code branches on those flags and not on
 * the type. createRing hangs the pictures and the static body on one group and then starts fly,
 * whose tween restarts itself at the end of each leg. Body contacts arrive in contact, which opens
 * or drops a temporary picture over the character. Tween and body callbacks hold the ring weakly;
 * the DestroyEvent subscription is what owns it, until destroy cancels it.
 */
#include "objects/ring.hpp"

#include <algorithm>
#include <cmath>

#include "game/events.hpp"

namespace bingle {

using engine::BodyType;
using engine::Collision;
using engine::ContactPhase;
using engine::DisplayObject;
using engine::Element;
using engine::Group;

namespace {

// Box2D refuses boxes thinner than this; a ring scaled to nothing keeps a
// sliver of a body instead of failing the level.
constexpr float kMinSide = 0.2f;
// In degrees; absorbs the rounding left by fmod and by rotations that are not exact in a float.
constexpr float kAngleSlack = 1e-3f;

// fmod keeps the sign of its input, so -90 stays -90 and is lifted to 270. A tiny negative angle
// can round up to 360 itself, which is why levelRotation also tests for 360.
float degrees360(float rotation) {
    float r = std::fmod(rotation, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

bool near(float a, float b) {
    return std::fabs(a - b) < kAngleSlack;
}

// 0 or 180 degrees: a flat ring lies flat, an upright one stands.
bool levelRotation(float rotation) {
    float r = degrees360(rotation);
    return near(r, 0) || near(r, 180) || near(r, 360);
}

// The remainder can land on either side of a multiple: 270 leaves 0, while 89.9995 stays just
// under 90, so both ends count.
bool rightAngle(float rotation) {
    float r = std::fmod(degrees360(rotation), 90.0f);
    return near(r, 0) || near(r, 90);
}

std::shared_ptr<DisplayObject> makePicture(LevelContext& level, Group* parent,
                                           const RingPicture& pic) {
    std::shared_ptr<DisplayObject> obj;
    if (pic.frames > 0) {
        auto sheet = std::make_shared<const engine::ImageSheet>(
            engine::ImageSheet{pic.file, pic.width, pic.height, pic.frames, pic.columns});
        auto sprite = level.rt.newSprite(parent, sheet, {pic.sequence});
        // A sprite left unstarted here rests until playPass is called on it, as the square ring's
        // chain does.
        if (pic.playing) sprite->play();
        obj = sprite;
    } else {
        obj = engine::Image::create(parent, pic.file, pic.width, pic.height);
    }
    obj->setPosition(pic.at.x, pic.at.y);
    obj->rotation = pic.rotation;
    return obj;
}

}  // namespace

// The pointer leads to a function's static table, so a ring can keep it for its whole life without
// owning it.
const RingKind* ringKind(const std::string& type) {
    for (const RingKind* k : {&fireRing(), &electricalRing(), &quadRing(), &squareRing()})
        if (k->type == type) return k;
    return nullptr;
}

std::vector<Element> ringElements(const RingBodyShape& s, float xScale, float yScale) {
    // Physics never scales shapes, so the scale is baked into the sizes here.
    float k = s.scaled ? std::fabs(s.upright ? yScale : xScale) : 1.0f;
    auto band = [&](float from, float to, float halfAcross) {
        // For the quad ring at yScale 0.5 the pass zone becomes 76 * 0.5 = 38 long, and the
        // negative rim, -62.32 to -53.2, becomes 4.56 long with its middle at -28.88.
        float length = std::max(kMinSide, (to - from) * k);
        float thick = std::max(kMinSide, 2 * halfAcross);
        float mid = (from + to) / 2 * k;
        Element e = s.upright ? Element::box(thick, length, {0, mid})
                              : Element::box(length, thick, {mid, 0});
        // Sensors report contacts without pushing the character, so it can pass through the ring.
        return e.sensor();
    };
    return {band(-s.passHalf, s.passHalf, s.passAcross), band(-s.rimTo, -s.rimFrom, s.rimAcross),
            band(s.rimFrom, s.rimTo, s.rimAcross)};
}

void playPass(const std::shared_ptr<DisplayObject>& object) {
    // The kind test must come before the cast below, which does no checking of its own.
    if (!object || object->isRemoved() || object->kind() != engine::Kind::Sprite) return;
    auto& sprite = static_cast<engine::Sprite&>(*object);
    // Back to the first frame: a stopped pass would otherwise resume on its last.
    sprite.setSequence(sprite.sequence());
    sprite.play();
}

// ---- motion ------------------------------------------------------------------

void Ring::fly() {
    if (!level || leaving_ || destroyed_ || !group || group->isRemoved()) return;
    // Written as a negation so that NaN is turned away too; zero would divide the leg's time
    // below.
    if (!(velocity > 0)) return;
    engine::TweenParams p;
    std::string next;
    float d = 0;
    if (flyDirection == "right" || flyDirection == "left") {
        d = xDistance;
        bool right = flyDirection == "right";
        p.x = right ? xOrig + d : xOrig - d;
        next = right ? "left" : "right";
    } else if (flyDirection == "up" || flyDirection == "down") {
        d = yDistance;
        bool up = flyDirection == "up";
        p.y = up ? yOrig - d : yOrig + d;
        next = up ? "down" : "up";
    }
    // A leg along an axis without a track leaves the ring where it is.
    if (!(d > 0)) return;
    // The time is that of a full swing between the two ends, in milliseconds: a distance of 100 at
    // velocity 50 takes 2 * 100 / 50 * 1000 = 4000. The first leg starts from the middle and has
    // the same time for half the way.
    p.time = 2 * d / velocity * 1000;
    // Each leg hands over to the opposite one, so the ring swings until the tween is cancelled. A
    // strong pointer here would make a cycle, as the ring holds the tween's handle.
    p.onComplete = [w = self_, next] {
        auto r = w.lock();
        if (!r) return;
        r->flyDirection = next;
        r->fly();
    };
    tween.cancel();
    tween = level->rt.tween(group, std::move(p));
}

void Ring::move(const MoveEvent& e) {
    if (e.phase != MovePhase::MoveUp || leaving_ || destroyed_ || !level || !group) return;
    // Set before anything else changes: from here on fly and contact return at once, and a second
    // MoveUp is ignored.
    leaving_ = true;
    removeCopy();
    tween.cancel();
    // Keeps the character from touching the ring while it rises.
    if (body) body->setEnabled(false);
    engine::TweenParams p;
    p.time = 1200;
    // A point above the stage by the ring's own height plus 300, so even a tall ring has left the
    // screen before it is destroyed.
    p.y = -(group->contentHeight() + 300);
    p.onComplete = [w = self_] {
        if (auto r = w.lock()) r->destroy();
    };
    tween = level->rt.tween(group, std::move(p));
}

void Ring::destroy() {
    // Reached both from the end of the leaving tween and from a DestroyEvent, so a second call
    // must do nothing.
    if (destroyed_) return;
    destroyed_ = true;
    tween.cancel();
    destroySub_.cancel();
    removeCopy();
    if (body) {
        // Cleared before the body goes, so that removing it cannot call back into a ring that is
        // half taken down.
        body->onCollision = nullptr;
        body->remove();
    }
    if (group) group->removeSelf();
}

// ---- contact copy --------------------------------------------------------------

void Ring::contact(const Collision& c) {
    if (leaving_ || destroyed_ || c.otherName() != "clown") return;
    if (c.phase == ContactPhase::Began) {
        // Counts open contacts over the three elements: entering a rim and then the pass zone
        // gives 1, 2, and leaving them gives 1, 0. Only the step to 0 may drop the copy.
        ++inside_;
        showCopy(c);
    } else if (c.phase == ContactPhase::Ended) {
        // Each element ends its own contacts; the copy goes once the
        // character has left all of them.
        inside_ = std::max(0, inside_ - 1);
        if (inside_ == 0 && !kind->copyOutlivesContact) removeCopy();
    } else {
        return;
    }
    if (onContact) onContact(*this, c);
}

void Ring::showCopy(const Collision& c) {
    // At most one copy exists. Each new element touched builds it afresh, with the character's
    // direction at that moment.
    removeCopy();
    if (!level || !level->view || !c.other) return;
    // y grows downwards, so a positive speed means falling.
    bool falling = c.other->linearVelocity().y > 0;
    float rotation = group->rotation;
    const RingPicture& pic = falling && kind->copyFallingSquare && rightAngle(rotation)
                                 ? *kind->copyFallingSquare
                                 : kind->copy;
    // Picture and turn are chosen apart. A square ring under a falling character takes the falling
    // picture at both 0 and 90 degrees, but turns it only at 0.
    bool turned = kind->copyTurnsWhenFalling && falling && levelRotation(rotation);

    // On top of the stage group, so it is drawn over the character.
    auto copy = Group::create(level->view.get());
    copy->name = "tmpFrontRing";
    copy->setPosition(group->x, group->y);
    copy->rotation = rotation + (turned ? 180.0f : 0.0f);
    copy->setScale(group->xScale, group->yScale);
    tmpPicture = makePicture(*level, copy.get(), pic);
    tmpFrontRing = copy;

    // The copy of a resting ring is already in place and needs no work per frame.
    if (!kind->copyAlwaysFollows && flyDirection == "none") return;
    std::weak_ptr<DisplayObject> weakCopy = copy;
    std::weak_ptr<Group> weakRing = group;
    std::weak_ptr<engine::Body> weakClown = c.other;
    level->rt.onFrame(copy, [weakCopy, weakRing, weakClown](double) {
        auto cp = weakCopy.lock();
        if (!cp) return;
        auto ring = weakRing.lock();
        auto clown = weakClown.lock();
        // The copy hangs on the stage and not on the ring, so it has to remove itself once the
        // ring or the character's body is gone.
        if (!ring || ring->isRemoved() || !clown || !clown->isAlive()) {
            cp->removeSelf();
            return;
        }
        // Only the position is followed; rotation and scale stay as they were when the copy was
        // made.
        cp->setPosition(ring->x, ring->y);
    });
}

void Ring::removeCopy() {
    // The pointer is weak because the stage owns the copy, which may already have removed itself.
    if (auto c = tmpFrontRing.lock()) c->removeSelf();
    tmpFrontRing.reset();
    tmpPicture.reset();
}

// ---- construction ---------------------------------------------------------------

std::shared_ptr<Ring> createRing(LevelContext& level, const nlohmann::json& record) {
    const RingKind* kind = ringKind(recordString(record, "type", ""));
    if (!kind) return nullptr;

    auto ring = std::make_shared<Ring>();
    ring->self_ = ring;
    ring->level = &level;
    ring->kind = kind;
    ring->type = kind->type;
    ring->xOrig = recordNumber(record, "x", 0);
    ring->yOrig = recordNumber(record, "y", 0);
    ring->xDistance = recordNumber(record, "xDistance", 0);
    ring->yDistance = recordNumber(record, "yDistance", 0);
    ring->velocity = recordNumber(record, "velocity", 50);
    ring->flyDirection = recordString(record, "flyDirection", "none");
    if (kind->oneAxisMotion && (ring->xDistance > 0 || ring->yDistance > 0)) {
        // The longer track wins and replaces the recorded direction. With 120 across and 40 down
        // the ring starts left and yDistance becomes 0; equal tracks go to the vertical one.
        if (ring->xDistance > ring->yDistance) {
            ring->flyDirection = "left";
            ring->yDistance = 0;
        } else {
            ring->flyDirection = "down";
            ring->xDistance = 0;
        }
    }

    float xScale = recordNumber(record, "xScale", 1);
    float yScale = recordNumber(record, "yScale", 1);
    auto g = Group::create(level.view.get());
    g->name = "ring";
    g->setPosition(ring->xOrig, ring->yOrig);
    g->rotation = recordNumber(record, "rotation", 0);
    g->setScale(xScale, yScale);
    ring->group = g;

    ring->backRing = makePicture(level, g.get(), kind->back);
    ring->frontRing = makePicture(level, g.get(), kind->front);
    for (const RingPicture& d : kind->decorations)
        ring->decorations.push_back(makePicture(level, g.get(), d));
    // Has to follow the decorations, since a chain reaches them by index.
    if (kind->chain) kind->chain(ring);

    engine::BodyDef def;
    def.type = BodyType::Static;
    def.name = "ring";
    // The scale is read once here, so changing the group's scale later leaves the sensors at their
    // first size.
    def.elements = ringElements(kind->body, xScale, yScale);
    ring->body = level.physics.addBody(g, std::move(def));
    ring->body->onCollision = [w = std::weak_ptr<Ring>(ring)](const Collision& c) {
        if (auto r = w.lock()) r->contact(c);
    };

    // The subscription keeps the ring alive while it is on the stage, even
    // after the character has let go of it (a leaving ring).
    ring->destroySub_ = level.rt.events().subscribe<DestroyEvent>(
        g, [ring](const DestroyEvent&) { ring->destroy(); });
    // Comes last because the tween needs the group, the track and the self pointer set above.
    ring->fly();
    return ring;
}

}  // namespace bingle
