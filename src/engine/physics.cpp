/*
 * Runs a Box2D world in fixed steps and keeps display objects and their bodies in agreement. Each
 * step carries moved objects into Box2D, simulates, looks for sensors that bullets crossed, runs
 * deferred calls, writes the results back to the objects and only then tells the collision
 * handlers. Box2D must not be changed while it steps, so contact callbacks queue records, and Body
 * calls made meanwhile are queued through defer(). A Body is a shared handle that may outlive its
 * Box2D body and even the world; null pointers mark those states. Callers use units and degrees,
 * Box2D metres and radians.
 */
#include "engine/physics.hpp"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/scheduler.hpp"

namespace engine {

namespace {

constexpr float kRadPerDeg = 3.14159265358979f / 180.0f;
// Every step simulates this span whatever the frame rate. advance() spends kStepMs for each step,
// so the two must describe the same length of time.
constexpr float kStepSeconds = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Frame times arrive as sums of doubles (12 frames of 1/144 s fall a hair
// short of 5 steps); without the slack a step would slip to the next frame.
constexpr double kSlackMs = 1e-6;
// Handlers that keep retyping or removing bodies raise new contact ends;
// after this many rounds the rest waits for the next step.
constexpr int kMaxDeliveryRounds = 8;

// A plain scale without an offset, so it serves velocities and gravity as well as positions.
b2Vec2 toMetres(Vec2 p) {
    return {p.x / kUnitsPerMetre, p.y / kUnitsPerMetre};
}
Vec2 toUnits(const b2Vec2& p) {
    return {p.x * kUnitsPerMetre, p.y * kUnitsPerMetre};
}

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
        default:
            return b2_dynamicBody;
    }
}

// Position and angle in content coordinates. The exact comparison works because syncIn() compares
// numbers produced by the same arithmetic; an object nobody touched gives identical values.
struct Pose {
    Vec2 pos;
    float angle = 0;  // degrees clockwise
    bool operator==(const Pose& o) const {
        return pos.x == o.pos.x && pos.y == o.pos.y && angle == o.angle;
    }
};

// The direction in which the transform turns the x axis, between -180 and 180 degrees: a = 0 and b
// = 1 give 90.
float angleOf(const Affine& t) {
    return std::atan2(t.b, t.a) / kRadPerDeg;
}

Affine parentTransform(const DisplayObject& o) {
    return o.parent() ? o.parent()->worldTransform() : Affine{};
}

// Bodies mostly share a parent; within one pass over them the parent's
// transform is worked out once. A group moved in the pass has a body, whose
// own lookup (through the group's parent) replaces the one kept before.
class ParentTransforms {
  public:
    // The result refers to the cached transform, which is overwritten when an object with another
    // parent is looked up.
    const Affine& of(const DisplayObject& o) {
        if (!valid_ || o.parent() != parent_) {
            parent_ = o.parent();
            world_ = parentTransform(o);
            angle_ = angleOf(world_);
            hasInverse_ = false;
            valid_ = true;
        }
        return world_;
    }
    float angle(const DisplayObject& o) {
        of(o);
        return angle_;
    }
    const Affine& inverse(const DisplayObject& o) {
        of(o);
        // Worked out on first demand, since syncOut() needs the inverse only for bodies that
        // changed position and syncIn() never does.
        if (!hasInverse_) {
            inverse_ = world_.inverse();
            hasInverse_ = true;
        }
        return inverse_;
    }

  private:
    const Group* parent_ = nullptr;
    bool valid_ = false;
    bool hasInverse_ = false;
    Affine world_, inverse_;
    float angle_ = 0;
};

// The object's place with its parents applied: a rotation of 30 inside a group turned by 90 gives
// 120.
Pose contentPose(const DisplayObject& o, const Affine& parent) {
    return {parent.apply({o.x, o.y}), o.rotation + angleOf(parent)};
}

// realise() stores the Body's address in the Box2D body. It stays valid because prune() keeps a
// Body in bodies_ until its Box2D body has been destroyed.
Body* bodyOf(b2Fixture* f) {
    return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer);
}
// Elements are numbered from 1, in the order of the definition.
int elementOf(b2Fixture* f) {
    return static_cast<int>(f->GetUserData().pointer);
}

bool finite(float v) {
    return std::isfinite(v);
}

b2PolygonShape polygonShape(const std::vector<Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices)
        throw std::invalid_argument("a polygon element needs 3 to 8 points");
    // Box2D aborts on outlines without area, so refuse them here: after
    // merging points it would weld, some three must span a real triangle.
    std::vector<b2Vec2> v;
    for (auto p : pts) {
        if (!finite(p.x) || !finite(p.y))
            throw std::invalid_argument("a polygon point is not a number");
        b2Vec2 m = toMetres(p);
        // Points within half of Box2D's linear slop of each other count as one; the comparison
        // uses squared distances, hence the factor 0.25.
        bool welded = std::any_of(v.begin(), v.end(), [&](const b2Vec2& q) {
            return b2DistanceSquared(m, q) <= 0.25f * b2_linearSlop * b2_linearSlop;
        });
        if (!welded) v.push_back(m);
    }
    // The cross product is twice a triangle's area, so half the largest one is tested. Legs of
    // 0.01 m at a right angle give 0.0001 and an area of 0.00005, which is refused. Eight points
    // make only 56 triples to try.
    float best = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            for (std::size_t k = j + 1; k < v.size(); ++k)
                best = std::max(best, std::fabs(b2Cross(v[j] - v[i], v[k] - v[i])));
    if (best / 2 < 1e-4f) throw std::invalid_argument("a polygon element has no area");
    b2PolygonShape s;
    s.Set(v.data(), static_cast<int32>(v.size()));
    return s;
}

// Throws on the first bad value. Comparisons are written as !(x >= 0) because NaN fails every
// comparison and is refused that way too.
void validate(const Element& e) {
    if (!(e.density >= 0) || !(e.friction >= 0) || !(e.bounce >= 0))
        throw std::invalid_argument("density, friction and bounce must not be negative");
    switch (e.shape) {
        case ElementShape::Polygon:
            // Built only for the exceptions it may throw; realise() builds the shape again.
            polygonShape(e.points);
            break;
        case ElementShape::Box:
            // Smaller boxes have too little area for Box2D's mass computation.
            if (!(e.width >= 0.2f && e.height >= 0.2f) || !finite(e.width) || !finite(e.height) ||
                !finite(e.angle))
                throw std::invalid_argument(
                    "a box element needs a width and height of 0.2 or more");
            break;
        case ElementShape::Circle:
            if (!(e.radius > 0) || !finite(e.radius))
                throw std::invalid_argument("a circle element needs a positive radius");
            break;
    }
    if (!finite(e.offset.x) || !finite(e.offset.y))
        throw std::invalid_argument("an element offset is not a number");
}

}  // namespace

// ---- Element ---------------------------------------------------------------

Element Element::polygon(std::vector<Vec2> points) {
    // The factories check nothing. An impossible element can be made, but add() refuses it when it
    // is attached.
    Element e;
    e.shape = ElementShape::Polygon;
    e.points = std::move(points);
    return e;
}

Element Element::box(float width, float height, Vec2 offset, float angle) {
    Element e;
    e.shape = ElementShape::Box;
    e.width = width;
    e.height = height;
    e.offset = offset;
    e.angle = angle;
    return e;
}

Element Element::circle(float radius, Vec2 offset) {
    Element e;
    e.shape = ElementShape::Circle;
    e.radius = radius;
    e.offset = offset;
    return e;
}

const std::string& Collision::otherName() const {
    // Returned by reference when the other object is gone, so it has to outlive the call.
    static const std::string none;
    return other ? other->name : none;
}

// ---- The world ---------------------------------------------------------------

class PhysicsWorld : public b2ContactListener, public b2QueryCallback {
  public:
    explicit PhysicsWorld(Physics& api) : api_(api), world_(b2Vec2(0, kGravity / kUnitsPerMetre)) {
        // With sleep off here and in each body definition, a change of gravity acts on every
        // dynamic body at once; Box2D would not wake sleeping ones for it.
        world_.SetAllowSleeping(false);
        world_.SetContactListener(this);
    }

    // Queued calls and undelivered contacts are dropped, not run. Game code may still hold Body
    // handles, and clearing their pointers turns later calls on them into no-ops.
    ~PhysicsWorld() override {
        world_.SetContactListener(nullptr);
        pending_.clear();
        records_.clear();
        for (auto& b : bodies_) {
            b->b_ = nullptr;
            b->world_ = nullptr;
        }
        // b2World's destructor frees the Box2D bodies.
    }

    // A contact waiting for deliver(). The shared pointers keep both bodies in existence until
    // then, even if one is removed meanwhile; `ea` is the element of `a` and `eb` that of `b`.
    struct Record {
        std::shared_ptr<Body> a, b;
        int ea = 0, eb = 0;
        ContactPhase phase = ContactPhase::Began;
    };

    bool locked() const { return world_.IsLocked(); }
    void defer(std::function<void()> fn) { pending_.push_back(std::move(fn)); }

    std::shared_ptr<Body> add(const DisplayPtr& object, BodyDef def) {
        if (!object) throw std::invalid_argument("a body needs a display object");
        // Checked before anything changes, so a refused definition leaves the object's present
        // body in place.
        for (auto& e : def.elements) validate(e);
        // An object has one body at a time. During a step this removal is queued ahead of the new
        // body's creation, so the order holds there too.
        if (auto old = find(*object)) old->remove();

        auto body = std::shared_ptr<Body>(new Body());
        body->world_ = this;
        body->object_ = object;
        // Kept for comparing addresses and for quick access; it may be followed only while object_
        // has not expired.
        body->objectRaw_ = object.get();
        body->name = def.name.empty() ? object->name : def.name;
        body->type_ = def.type;
        body->bullet_ = def.bullet;
        body->numElements_ = static_cast<int>(def.elements.size());
        bodies_.push_back(body);
        // The caller still gets a handle, but a dead one that never enters Box2D; the next prune()
        // drops it.
        if (object->isRemoved()) {
            body->removed_ = true;
            return body;
        }
        // Box2D cannot create bodies while it steps. Until the queued call runs, the handle exists
        // without a Box2D body, and it may be removed in that time, hence the check inside.
        if (locked()) {
            defer([this, body, d = std::move(def)] {
                if (!body->removed_) realise(*body, d);
            });
        } else {
            realise(*body, def);
        }
        return body;
    }

    void realise(Body& body, const BodyDef& def) {
        auto obj = body.object_.lock();
        if (!obj) return;
        Pose pose = contentPose(*obj, parentTransform(*obj));
        b2BodyDef bd;
        // Type and enabled state are taken from the body, not the definition, because setType() or
        // setEnabled() may have changed them while creation was waiting.
        bd.type = toB2(body.type_);
        bd.position = toMetres(pose.pos);
        bd.angle = pose.angle * kRadPerDeg;
        bd.fixedRotation = def.fixedRotation;
        bd.bullet = def.bullet;
        bd.allowSleep = false;
        bd.awake = true;
        bd.enabled = body.enabled_;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(&body);
        b2Body* b = world_.CreateBody(&bd);
        for (std::size_t i = 0; i < def.elements.size(); ++i) {
            const Element& e = def.elements[i];
            // Local shapes are enough, since CreateFixture() makes its own copy.
            b2PolygonShape poly;
            b2CircleShape circle;
            b2FixtureDef fd;
            switch (e.shape) {
                case ElementShape::Polygon:
                    poly = polygonShape(e.points);
                    fd.shape = &poly;
                    break;
                case ElementShape::Box:
                    // SetAsBox() takes half the width and half the height, both in metres.
                    poly.SetAsBox(e.width / 2 / kUnitsPerMetre, e.height / 2 / kUnitsPerMetre,
                                  toMetres(e.offset), e.angle * kRadPerDeg);
                    fd.shape = &poly;
                    break;
                case ElementShape::Circle:
                    circle.m_p = toMetres(e.offset);
                    circle.m_radius = e.radius / kUnitsPerMetre;
                    fd.shape = &circle;
                    break;
            }
            fd.density = e.density;
            fd.friction = e.friction;
            fd.restitution = e.bounce;
            fd.isSensor = e.isSensor;
            // Box2D lets fixtures with the same positive group collide and never those with the
            // same negative one; 0 leaves the decision to the category filters.
            fd.filter.groupIndex = static_cast<int16>(def.group);
            fd.userData.pointer = i + 1;
            b->CreateFixture(&fd);
        }
        body.b_ = b;
        // Two reference poses are kept, the object's in units and Box2D's in metres. syncIn()
        // compares with the first and syncOut() with the second, so rounding between the two
        // systems never looks like movement.
        body.syncedPos_ = pose.pos;
        body.syncedAngle_ = pose.angle;
        body.bodyPos_ = {b->GetPosition().x, b->GetPosition().y};
        body.bodyAngle_ = b->GetAngle();
        body.hasPrev_ = false;
    }

    void destroy(Body& body) {
        // Does nothing when there is no Box2D body, so a queued second call is harmless. b_ is
        // cleared first because DestroyBody() calls back into EndContact().
        b2Body* b = body.b_;
        if (!b) return;
        body.b_ = nullptr;
        world_.DestroyBody(b);  // raises the ends of its contacts
    }

    std::shared_ptr<Body> find(const DisplayObject& o) const {
        for (auto& b : bodies_)
            if (b->objectRaw_ == &o && !b->removed_) return b;
        return nullptr;
    }

    std::size_t count() const {
        return static_cast<std::size_t>(
            std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return !b->removed_; }));
    }

    // Moves bodies whose display objects game code has moved; drops bodies
    // whose display objects have left the tree.
    void syncIn() {
        ParentTransforms parents;  // nothing here moves a display object
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            Body& body = *bodies_[i];
            if (body.removed_ || !body.b_) continue;
            // The expiry test must come first, as the raw pointer may be followed only while the
            // object exists. The handle is dropped by prune() at the end of the step.
            if (body.object_.expired() || body.objectRaw_->isRemoved()) {
                body.removed_ = true;
                destroy(body);
                continue;
            }
            const DisplayObject& obj = *body.objectRaw_;
            // Parents are included, so moving or turning a group also moves the bodies of the
            // objects inside it.
            Pose pose{parents.of(obj).apply({obj.x, obj.y}), obj.rotation + parents.angle(obj)};
            if (pose == Pose{body.syncedPos_, body.syncedAngle_}) continue;
            teleport(body, pose);
        }
    }

    // Velocities are kept. The pose is read back from Box2D into the reference values, so the next
    // syncOut() does not take the jump for simulated movement.
    void teleport(Body& body, const Pose& pose) {
        body.b_->SetTransform(toMetres(pose.pos), pose.angle * kRadPerDeg);
        body.syncedPos_ = pose.pos;
        body.syncedAngle_ = pose.angle;
        body.bodyPos_ = {body.b_->GetPosition().x, body.b_->GetPosition().y};
        body.bodyAngle_ = body.b_->GetAngle();
    }

    // Display objects follow their bodies. Untouched coordinates are left
    // alone, so a resting or static body never drifts from its object.
    void syncOut() {
        ParentTransforms parents;
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            Body& body = *bodies_[i];
            if (body.removed_ || !body.b_) continue;
            b2Body* b = body.b_;
            const b2Vec2& p = b->GetPosition();
            float a = b->GetAngle();
            // Exact comparison with the pose last exchanged; a body that Box2D left where it was
            // is not written to its object.
            bool moved = p.x != body.bodyPos_.x || p.y != body.bodyPos_.y;
            if (!moved && a == body.bodyAngle_) continue;
            if (body.object_.expired()) continue;
            DisplayObject* obj = body.objectRaw_;
            const Affine& parent = parents.of(*obj);
            float parentAngle = parents.angle(*obj);
            if (moved) {
                Vec2 local = parents.inverse(*obj).apply(toUnits(p));
                obj->x = local.x;
                obj->y = local.y;
            }
            // The object stores its rotation relative to its parent: a body at 90 degrees in a
            // group turned by 30 gives 60.
            if (a != body.bodyAngle_) obj->rotation = a / kRadPerDeg - parentAngle;
            // Worked out from the values just stored in the object, not from Box2D's. Going
            // through the inverse transform rounds, and with Box2D's figures the next syncIn()
            // could see a difference and teleport a body nobody had moved.
            Pose now{parent.apply({obj->x, obj->y}), obj->rotation + parentAngle};
            body.syncedPos_ = now.pos;
            body.syncedAngle_ = now.angle;
            body.bodyPos_ = {p.x, p.y};
            body.bodyAngle_ = a;
        }
    }

    // Notes where each body starts the step, for sweepBullets(). It has to run after syncIn(), or
    // a teleport by game code would be swept as if the body had flown there. The centre of mass is
    // kept because a b2Sweep turns about it.
    void keepPoses() {
        for (auto& bp : bodies_) {
            Body& body = *bp;
            if (body.removed_ || !body.b_) continue;
            const b2Vec2& c = body.b_->GetWorldCenter();
            body.prevCentre_ = {c.x, c.y};
            body.prevAngle_ = body.b_->GetAngle();
            body.hasPrev_ = true;
        }
    }

    static b2Sweep sweepOf(const Body& body) {
        const b2Body* b = body.b_;
        b2Sweep s;
        s.localCenter = b->GetLocalCenter();
        s.c = b->GetWorldCenter();
        s.a = b->GetAngle();
        // A body without an earlier pose is treated as standing still at its present one.
        s.c0 = body.hasPrev_ ? b2Vec2(body.prevCentre_.x, body.prevCentre_.y) : s.c;
        s.a0 = body.hasPrev_ ? body.prevAngle_ : s.a;
        s.alpha0 = 0;
        return s;
    }

    static b2Transform startOf(const b2Sweep& s) {
        b2Transform xf;
        s.GetTransform(&xf, 0);
        return xf;
    }

    bool ReportFixture(b2Fixture* f) override {
        // Collects the fixture; returning true tells Box2D to go on with the query.
        found_.push_back(f);
        return true;
    }

    bool recorded(const Body* a, int ea, const Body* b, int eb) const {
        // Compares both ways round, since Box2D may have reported the same pair with its bodies
        // swapped.
        for (auto& r : records_)
            if ((r.a.get() == a && r.b.get() == b && r.ea == ea && r.eb == eb) ||
                (r.a.get() == b && r.b.get() == a && r.ea == eb && r.eb == ea))
                return true;
        return false;
    }

    // Box2D leaves sensors out of continuous collision, so a small fast
    // bullet can cross a thin sensor between two steps without touching it at
    // either. Sweep each bullet over the step and report such crossings as a
    // contact that began and ended within the step.
    void sweepBullets() {
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            Body& body = *bodies_[i];
            if (!body.bullet_ || body.removed_ || !body.b_ || !body.hasPrev_) continue;
            b2Body* b = body.b_;
            if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
            b2Sweep sweep = sweepOf(body);
            b2Transform from = startOf(sweep), to = b->GetTransform();
            b2AABB box;
            bool first = true;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                // One box around the start and end of every fixture, so the query returns whatever
                // may lie on the way.
                b2AABB a0, a1;
                f->GetShape()->ComputeAABB(&a0, from, 0);
                f->GetShape()->ComputeAABB(&a1, to, 0);
                a0.Combine(a1);
                if (first)
                    box = a0;
                else
                    box.Combine(a0);
                first = false;
            }
            // A body without fixtures has no box to query with.
            if (first) continue;
            found_.clear();
            world_.QueryAABB(this, box);
            for (b2Fixture* g : found_) {
                b2Body* ob = g->GetBody();
                Body* other = engine::bodyOf(g);
                if (ob == b || !other || other->removed_) continue;
                b2Sweep otherSweep = sweepOf(*other);
                b2Transform otherFrom = startOf(otherSweep);
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                    if (!f->IsSensor() && !g->IsSensor()) continue;  // Box2D's own business
                    // Skips pairs already reported in this step, among them two bullets whose
                    // crossing was found while the other one was swept.
                    if (recorded(&body, elementOf(f), other, elementOf(g))) continue;
                    const b2Shape* sa = f->GetShape();
                    const b2Shape* sb = g->GetShape();
                    // Touching at either end of the step is Box2D's to report.
                    if (b2TestOverlap(sa, 0, sb, 0, from, otherFrom) ||
                        b2TestOverlap(sa, 0, sb, 0, to, ob->GetTransform()))
                        continue;
                    // Looks for the moment the shapes meet, with 0 as the start of the step and 1
                    // as its end, and with the movement of both bodies taken into account.
                    b2TOIInput in;
                    in.proxyA.Set(sa, 0);
                    in.proxyB.Set(sb, 0);
                    in.sweepA = sweep;
                    in.sweepB = otherSweep;
                    in.tMax = 1;
                    b2TOIOutput out;
                    b2TimeOfImpact(&out, &in);
                    if (out.state != b2TOIOutput::e_touching) continue;
                    auto self = body.shared_from_this();
                    auto them = other->shared_from_this();
                    // The begin goes in before its end, because open() accepts an end only after
                    // its begin.
                    records_.push_back(
                        {self, them, elementOf(f), elementOf(g), ContactPhase::Began});
                    records_.push_back(
                        {self, them, elementOf(f), elementOf(g), ContactPhase::Ended});
                }
            }
        }
    }

    void runPending() {
        // Deferred work may defer more (a body added by a deferred call).
        for (int round = 0; round < kMaxDeliveryRounds && !pending_.empty(); ++round) {
            // Swapped out first, since a call in the batch may add to pending_ while the loop
            // runs.
            std::vector<std::function<void()>> batch;
            batch.swap(pending_);
            for (auto& fn : batch) fn();
        }
    }

    // The order matters. Game code's moves go in before the simulation; deferred calls run before
    // syncOut(), so their effects reach the objects; handlers run after it, so they see the new
    // positions. Pruning comes last to catch what the handlers removed.
    void step() {
        syncIn();
        keepPoses();
        world_.Step(kStepSeconds, kVelocityIterations, kPositionIterations);
        sweepBullets();
        runPending();
        syncOut();
        ++steps_;
        deliver();
        prune();
    }

    // Saves up frame time and spends it in whole steps. At 60 steps a second, a frame of 25 ms
    // makes one step and leaves about 8.3 ms, so the next such frame makes two. Zero, negative and
    // NaN times do nothing.
    int advance(double dtMs) {
        if (paused_ || !(dtMs > 0)) return 0;
        acc_ += dtMs;
        int n = 0;
        // The pause is tested again before each step because a collision handler may have paused
        // the world.
        while (!paused_ && acc_ + kSlackMs >= kStepMs && n < kMaxStepsPerFrame) {
            step();
            acc_ -= kStepMs;
            ++n;
        }
        // When the step limit or a pause leaves whole steps unspent they are dropped and only the
        // fraction is kept, so a long stall is not caught up over later frames.
        if (acc_ + kSlackMs >= kStepMs) acc_ = std::fmod(acc_, kStepMs);
        return n;
    }

    // ---- contacts ----

    void record(b2Contact* c, ContactPhase phase) {
        // Only queues the contact: Box2D calls this in the middle of a step or while destroying a
        // body, when handlers could not change the world.
        Body* a = engine::bodyOf(c->GetFixtureA());
        Body* b = engine::bodyOf(c->GetFixtureB());
        if (!a || !b) return;
        records_.push_back({a->shared_from_this(), b->shared_from_this(),
                            elementOf(c->GetFixtureA()), elementOf(c->GetFixtureB()), phase});
    }
    void BeginContact(b2Contact* c) override { record(c, ContactPhase::Began); }
    void EndContact(b2Contact* c) override { record(c, ContactPhase::Ended); }

    // Handlers run inside the step here, because their answer is needed before Box2D resolves the
    // contact. Either body can refuse it by returning false. Box2D enables the contact again on
    // the next step, so the question is put each time.
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        Body* a = engine::bodyOf(c->GetFixtureA());
        Body* b = engine::bodyOf(c->GetFixtureB());
        if (!a || !b || (!a->onPreSolve && !b->onPreSolve)) return;
        if (!a->isAlive() || !b->isAlive()) return;
        int ea = elementOf(c->GetFixtureA()), eb = elementOf(c->GetFixtureB());
        auto sa = a->shared_from_this(), sb = b->shared_from_this();
        if (a->onPreSolve) {
            auto fn = a->onPreSolve;
            if (!fn(make(ContactPhase::PreSolve, sa, sb, ea, eb))) c->SetEnabled(false);
        }
        // Both bodies are checked again, since the first handler may have removed one of them.
        if (b->onPreSolve && b->isAlive() && a->isAlive()) {
            auto fn = b->onPreSolve;
            if (!fn(make(ContactPhase::PreSolve, sb, sa, eb, ea))) c->SetEnabled(false);
        }
    }

    static Collision make(ContactPhase phase, const std::shared_ptr<Body>& self,
                          const std::shared_ptr<Body>& other, int e, int oe) {
        return Collision{phase, self, other, self->object(), other->object(), e, oe};
    }

    // Begins and ends pair up for each listener: a begin is heard only while
    // both bodies are alive and not already touching there, an end only after
    // its begin. That also drops a contact Box2D reports twice in a step.
    static bool open(std::vector<Body::Open>& list, const std::shared_ptr<Body>& other, int e,
                     int oe, ContactPhase phase) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Body::Open& o) {
            // Entries are per pair of elements, so a body touching another with two of its
            // elements hears two begins and two ends.
            return o.element == e && o.otherElement == oe && o.other.lock() == other;
        });
        if (phase == ContactPhase::Began) {
            if (it != list.end()) return false;
            // Partners that no longer exist can never match an end, so their entries are cleared
            // whenever one is added.
            std::erase_if(list, [](const Body::Open& o) { return o.other.expired(); });
            list.push_back({other, e, oe});
            return true;
        }
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    void hear(const std::shared_ptr<Body>& self, const std::shared_ptr<Body>& other, int e, int oe,
              ContactPhase phase) {
        if (!self->isAlive()) return;
        // An end is still told when the other body is dead, so a listener learns that the contact
        // is over; a begin with a dead body is not.
        if (phase == ContactPhase::Began && !other->isAlive()) return;
        // Recorded even when there is no handler, so one attached during a contact still hears its
        // end.
        if (!open(self->open_, other, e, oe, phase)) return;
        if (!self->onCollision) return;
        auto fn = self->onCollision;  // the handler may replace itself
        fn(make(phase, self, other, e, oe));
    }

    // The world's open contacts, keyed by the pair of bodies and elements in
    // one order, so that a contact is found in constant time however many are
    // open (a stage full of monkeys keeps thousands).
    struct PairKey {
        const Body *a, *b;
        int ea, eb;
        bool operator==(const PairKey&) const = default;
    };
    // Puts the body with the lower address first and swaps the elements along with it: element 2
    // of B meeting element 1 of A, with A lower, becomes {A, B, 1, 2}. std::less is used because
    // it orders unrelated pointers reliably.
    static PairKey keyOf(const Record& r) {
        if (std::less<const Body*>{}(r.b.get(), r.a.get()))
            return {r.b.get(), r.a.get(), r.eb, r.ea};
        return {r.a.get(), r.b.get(), r.ea, r.eb};
    }
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            std::size_t h = std::hash<const void*>{}(k.a);
            // Folds in each part in turn, so the order counts and swapped element numbers
            // generally give another hash.
            auto mix = [&h](std::size_t v) {
                h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            };
            mix(std::hash<const void*>{}(k.b));
            mix(static_cast<std::size_t>(k.ea));
            mix(static_cast<std::size_t>(k.eb));
            return h;
        }
    };
    // The bodies themselves, to tell a pair from a later one whose bodies took
    // the same addresses.
    struct WorldOpen {
        std::weak_ptr<Body> a, b;
    };

    void hearInWorld(const Record& r) {
        bool aLive = r.a->isAlive(), bLive = r.b->isAlive();
        PairKey key = keyOf(r);
        auto it = worldOpen_.find(key);
        if (it != worldOpen_.end()) {
            auto a = it->second.a.lock(), b = it->second.b.lock();
            // The key holds bare addresses, which a later body may have reused. An entry for other
            // bodies is stale and is erased before the phase is judged.
            bool same = (a == r.a && b == r.b) || (a == r.b && b == r.a);
            if (!same) {
                worldOpen_.erase(it);
                it = worldOpen_.end();
            }
        }
        if (r.phase == ContactPhase::Began) {
            if (!aLive || !bLive || it != worldOpen_.end()) return;
            forgetGoneContacts();
            worldOpen_.emplace(key, WorldOpen{r.a, r.b});
        } else {
            // An end is reported while at least one of the two bodies is alive.
            if (it == worldOpen_.end() || (!aLive && !bLive)) return;
            worldOpen_.erase(it);
        }
        if (!api_.onCollision) return;
        auto fn = api_.onCollision;
        // A living body is presented as the event's own side, so the handler does not get a dead
        // one there when only the other survives.
        if (aLive)
            fn(make(r.phase, r.a, r.b, r.ea, r.eb));
        else
            fn(make(r.phase, r.b, r.a, r.eb, r.ea));
    }

    // Contacts whose bodies are gone never hear their end; they are dropped
    // whenever the map has doubled since the last sweep, which keeps the
    // sweeps' cost proportional to the contacts made.
    void forgetGoneContacts() {
        if (worldOpen_.size() < sweepAt_) return;
        std::erase_if(worldOpen_, [](const auto& kv) {
            return kv.second.a.expired() || kv.second.b.expired();
        });
        // If 100 contacts remain, the next sweep comes at 200; if 10 remain, at 64.
        sweepAt_ = std::max<std::size_t>(64, 2 * worldOpen_.size());
    }

    void deliver() {
        for (int round = 0; round < kMaxDeliveryRounds && !records_.empty(); ++round) {
            std::vector<Record> batch;
            // Handlers may remove or retype bodies, which adds new records, so each round works on
            // a batch of its own.
            batch.swap(records_);
            for (const Record& r : batch) {
                // The world's handler hears first, then each body from its own side. Whether a
                // body is alive is tested for every call, so one removed by an earlier handler
                // hears nothing more.
                hearInWorld(r);
                hear(r.a, r.b, r.ea, r.eb, r.phase);
                hear(r.b, r.a, r.eb, r.ea, r.phase);
            }
            runPending();
        }
    }

    void prune() {
        std::erase_if(bodies_, [](const std::shared_ptr<Body>& b) {
            // A removed body whose destruction is still queued stays in the list, because Box2D
            // holds its address.
            if (!b->removed_ || b->b_) return false;
            b->world_ = nullptr;
            return true;
        });
    }

    Physics& api_;
    b2World world_;
    std::vector<std::shared_ptr<Body>> bodies_;
    std::vector<Record> records_;
    std::vector<std::function<void()>> pending_;
    // Results of the latest ReportFixture() query, kept as a member so its memory is reused from
    // bullet to bullet.
    std::vector<b2Fixture*> found_;
    std::unordered_map<PairKey, WorldOpen, PairHash> worldOpen_;
    std::size_t sweepAt_ = 64;
    bool paused_ = false;
    // Milliseconds received by advance() and not yet simulated; less than a step once it returns.
    double acc_ = 0;
    std::uint64_t steps_ = 0;
};

// ---- Body ------------------------------------------------------------------

Body::~Body() = default;

template <class F>
void Body::apply(F&& f) {
    // Every change to the Box2D body goes through here. It is made at once when possible,
    // otherwise queued with a shared pointer that keeps the handle alive; calls on a removed body
    // are ignored.
    if (removed_ || !world_) return;
    if (b_ && !world_->locked()) {
        f(*b_);
        return;
    }
    // Mid-step, or created mid-step and not yet made: do it after the step.
    world_->defer(
        [self = shared_from_this(), fn = std::function<void(b2Body&)>(std::forward<F>(f))] {
            if (!self->removed_ && self->b_) fn(*self->b_);
        });
}

bool Body::isAlive() const {
    // Turns false as soon as the object leaves the tree, before the next syncIn() has noticed and
    // removed the body.
    if (removed_ || !world_) return false;
    return !object_.expired() && !objectRaw_->isRemoved();
}

void Body::setType(BodyType t) {
    if (removed_ || !world_) return;
    type_ = t;
    apply([t](b2Body& b) { b.SetType(toB2(t)); });
}

// Disabling makes Box2D drop the body's contacts, so their ends are queued and heard at the next
// deliver().
void Body::setEnabled(bool on) {
    if (removed_ || !world_) return;
    enabled_ = on;
    apply([on](b2Body& b) { b.SetEnabled(on); });
}

// Read straight from Box2D: zero while there is no Box2D body, and a velocity set during a step
// shows only once the deferred calls have run.
Vec2 Body::linearVelocity() const {
    return b_ ? toUnits(b_->GetLinearVelocity()) : Vec2{};
}

void Body::setLinearVelocity(Vec2 v) {
    apply([m = toMetres(v)](b2Body& b) { b.SetLinearVelocity(m); });
}

float Body::angularVelocity() const {
    return b_ ? b_->GetAngularVelocity() / kRadPerDeg : 0;
}

void Body::setAngularVelocity(float degreesPerSecond) {
    apply([w = degreesPerSecond * kRadPerDeg](b2Body& b) { b.SetAngularVelocity(w); });
}

// The impulse is not converted and stays in kilogram metres per second. An impulse of 2 on a mass
// of 4 adds 0.5 metres per second, which linearVelocity() reports as 0.5 * kUnitsPerMetre.
void Body::applyLinearImpulse(Vec2 impulse) {
    apply([impulse](b2Body& b) { b.ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true); });
}

float Body::mass() const {
    return b_ ? b_->GetMass() : 0;
}

void Body::resetMassData() {
    apply([](b2Body& b) { b.ResetMassData(); });
}

// Relative to the object's parent, like the object's own x and y. Once the object is gone the
// answer comes from Box2D and is in content coordinates.
Vec2 Body::position() const {
    if (auto o = object_.lock()) return {o->x, o->y};
    return b_ ? toUnits(b_->GetPosition()) : Vec2{};
}

float Body::angle() const {
    if (auto o = object_.lock()) return o->rotation;
    return b_ ? b_->GetAngle() / kRadPerDeg : 0;
}

// The object moves at once, even during a step; the Box2D body follows now or when the deferred
// calls run.
void Body::setPosition(float x, float y) {
    if (removed_ || !world_) return;
    if (auto o = object_.lock()) o->setPosition(x, y);
    teleportToObject();
}

void Body::setAngle(float degrees) {
    if (removed_ || !world_) return;
    if (auto o = object_.lock()) o->rotation = degrees;
    teleportToObject();
}

void Body::teleportToObject() {
    // The pose is read when the call runs, not when it is queued, so after several moves during
    // one step the last one counts.
    apply([this](b2Body&) {
        auto o = object_.lock();
        if (!o) return;
        world_->teleport(*this, contentPose(*o, parentTransform(*o)));
    });
}

void Body::remove() {
    if (removed_ || !world_) return;
    // Set at once, so the body stops hearing contacts and find() no longer returns it even when
    // destruction has to wait. A creation still in the queue sees the flag and makes nothing.
    removed_ = true;
    if (b_ && !world_->locked()) {
        world_->destroy(*this);
    } else {
        world_->defer([self = shared_from_this()] {
            if (self->world_) self->world_->destroy(*self);
        });
    }
}

// ---- Physics ---------------------------------------------------------------

Physics::Physics() : w_(std::make_unique<PhysicsWorld>(*this)) {}

Physics::Physics(Scheduler& scheduler, const Owner& owner) : Physics() {
    // The callback holds a bare pointer to this object, so the destructor cancels it before the
    // world is torn down.
    frame_ = scheduler.onFrame(owner, [this](double dtMs) { w_->advance(dtMs); });
}

Physics::~Physics() {
    frame_.cancel();
}

std::shared_ptr<Body> Physics::addBody(const DisplayPtr& object, BodyDef def) {
    return w_->add(object, std::move(def));
}

std::shared_ptr<Body> Physics::bodyOf(const DisplayObject& object) const {
    return w_->find(object);
}

std::size_t Physics::bodyCount() const {
    return w_->count();
}

void Physics::pause() {
    // advance() ignores time that passes while paused, so start() does not set off a burst of
    // steps. Time saved up before the pause is kept.
    w_->paused_ = true;
}
void Physics::start() {
    w_->paused_ = false;
}
bool Physics::isPaused() const {
    return w_->paused_;
}

Vec2 Physics::gravity() const {
    return toUnits(w_->world_.GetGravity());
}
void Physics::setGravity(Vec2 g) {
    w_->world_.SetGravity(toMetres(g));
}

int Physics::advance(double dtMs) {
    return w_->advance(dtMs);
}
void Physics::step() {
    // Makes one step even while paused and leaves the time saved up by advance() alone.
    w_->step();
}
std::uint64_t Physics::stepCount() const {
    return w_->steps_;
}

}  // namespace engine
