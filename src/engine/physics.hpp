#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"

class b2Body;

namespace engine {

class Scheduler;
class PhysicsWorld;

// Box2D is tuned for things of 0.1 to 10 metres; our props are 10 to 200
// units across.
inline constexpr float kUnitsPerMetre = 30;
// The aiming preview scales the launch speed by 0.18 and uses a gravity of
// 9.8, so it traces the real flight under 9.8 / 0.18² = 302.47 units/s²
// (10.08 m/s²). Content y grows downwards, so gravity is (0, +kGravity).
inline constexpr float kGravity = 9.8f / (0.18f * 0.18f);
// The world always advances in steps of 1/60 s, whatever the frame rate.
inline constexpr double kStepMs = 1000.0 / 60.0;
// After a stall the world drops the time it cannot catch up on instead of
// spending the next frames catching up.
inline constexpr int kMaxStepsPerFrame = 4;

enum class BodyType { Static, Dynamic, Kinematic };

enum class ElementShape { Polygon, Box, Circle };

// One solid or sensor part of a body. Coordinates are content units relative
// to the display object's position, in its own unrotated frame.
struct Element {
    ElementShape shape = ElementShape::Box;
    std::vector<Vec2> points;     // polygon: 3 to 8 points; their convex hull is used
    float width = 0, height = 0;  // box
    float radius = 0;             // circle
    Vec2 offset;                  // centre of a box or circle
    float angle = 0;              // box, degrees clockwise
    float density = 1;            // mass per square metre (900 square units)
    float friction = 0.3f;
    float bounce = 0.2f;    // restitution
    bool isSensor = false;  // reports contacts, pushes nothing

    static Element polygon(std::vector<Vec2> points);
    static Element box(float width, float height, Vec2 offset = {}, float angle = 0);
    static Element circle(float radius, Vec2 offset = {});

    Element withDensity(float d) const {
        Element e = *this;
        e.density = d;
        return e;
    }
    Element withFriction(float f) const {
        Element e = *this;
        e.friction = f;
        return e;
    }
    Element withBounce(float b) const {
        Element e = *this;
        e.bounce = b;
        return e;
    }
    Element sensor() const {
        Element e = *this;
        e.isSensor = true;
        return e;
    }
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    std::string name;  // collision name; empty takes the display object's name
    std::vector<Element> elements;
    bool fixedRotation = false;
    bool bullet = false;  // continuous collision, sensors included
    // Bodies that share a negative group never touch one another (nor report
    // it); 0 is no group.
    int group = 0;
};

class Body;

enum class ContactPhase { Began, Ended, PreSolve };

// A contact seen from one of its bodies. Elements are numbered from 1 in the
// order they were given. A body hears a contact begin once, only while both
// bodies are alive, and end once, even when the other body has just gone.
struct Collision {
    ContactPhase phase = ContactPhase::Began;
    std::shared_ptr<Body> self, other;
    DisplayPtr object, otherObject;  // when Ended, otherObject may be removed or gone
    int element = 0;
    int otherElement = 0;
    const std::string& otherName() const;
};

using CollisionListener = std::function<void(const Collision&)>;

// A rigid body that moves a display object. Held by the world while alive;
// others may keep a shared or weak pointer, and every call on a removed body
// does nothing. Speeds are content units per second, angles degrees
// clockwise.
class Body : public std::enable_shared_from_this<Body> {
  public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    std::string name;
    // Contacts begun or ended in a step, called after the step. A handler may
    // do anything to any body: add, remove, retype, move.
    CollisionListener onCollision;
    // Called during the step, before a touching solid contact is solved;
    // return false to let the two pass through each other for this step.
    // Changes made to bodies from here wait until the step is over.
    std::function<bool(const Collision&)> onPreSolve;

    // In a world, not removed, and its display object is still on the tree.
    bool isAlive() const;
    DisplayPtr object() const { return object_.lock(); }
    int numElements() const { return numElements_; }

    // The type reads back at once, even when the switch waits for the end of
    // a step. Dynamic to static stops the body dead.
    BodyType type() const { return type_; }
    void setType(BodyType t);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);  // a disabled body neither moves nor touches

    Vec2 linearVelocity() const;
    void setLinearVelocity(Vec2 v);
    void setLinearVelocity(float vx, float vy) { setLinearVelocity(Vec2{vx, vy}); }
    float angularVelocity() const;  // degrees per second, clockwise
    void setAngularVelocity(float degreesPerSecond);
    // At the centre of mass, in mass × metres per second: the speed changes
    // by impulse × kUnitsPerMetre / mass() units per second.
    void applyLinearImpulse(Vec2 impulse);
    // Density times area in square metres.
    float mass() const;
    void resetMassData();

    // The display object's position and rotation. Setting them moves the
    // body at once (a teleport: the speed is kept).
    Vec2 position() const;
    float angle() const;
    void setPosition(float x, float y);
    void setAngle(float degrees);

    // Destroys the body now (or at the end of the step); the display object stays.
    void remove();

  private:
    friend class PhysicsWorld;
    Body() = default;
    template <class F>
    void apply(F&& f);
    void teleportToObject();

    PhysicsWorld* world_ = nullptr;
    b2Body* b_ = nullptr;
    std::weak_ptr<DisplayObject> object_;
    DisplayObject* objectRaw_ = nullptr;  // valid while object_ has not expired
    BodyType type_ = BodyType::Dynamic;
    bool enabled_ = true;
    bool removed_ = false;
    bool bullet_ = false;
    int numElements_ = 0;
    // Where the display object was when last synced, in content coordinates,
    // to tell when game code has moved it.
    Vec2 syncedPos_;
    float syncedAngle_ = 0;
    // The Box2D pose written or read at that sync (metres, radians).
    Vec2 bodyPos_;
    float bodyAngle_ = 0;
    // Centre of mass (metres) and angle before the current step, for the
    // swept sensor test of bullets.
    Vec2 prevCentre_;
    float prevAngle_ = 0;
    bool hasPrev_ = false;
    // Contacts whose begin this body has heard and whose end it has not.
    struct Open {
        std::weak_ptr<Body> other;
        int element, otherElement;
    };
    std::vector<Open> open_;
};

// One physics world, made per level. Bodies follow their display objects'
// parents: positions and rotations convert through the parent's transform
// (scale is ignored; shapes never scale). No global state: worlds may run
// side by side on different threads (Box2D's only globals are statistics
// counters it bumps unguarded, which a thread sanitizer will flag).
class Physics {
  public:
    // Steps once per frame through a frame listener bound to `owner`; removing
    // the owner stops the world.
    Physics(Scheduler& scheduler, const Owner& owner);
    // Steps only through advance() or step() (tools, benchmarks).
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The body takes the display object's current position and rotation. A
    // second body for the same object replaces the first.
    std::shared_ptr<Body> addBody(const DisplayPtr& object, BodyDef def);
    std::shared_ptr<Body> bodyOf(const DisplayObject& object) const;
    std::size_t bodyCount() const;

    // While paused no step runs and no time is banked; timers and tweens go on.
    void pause();
    void start();
    bool isPaused() const;

    Vec2 gravity() const;  // units/s²
    void setGravity(Vec2 unitsPerSecondSquared);

    // Banks `dtMs` and runs the fixed steps now due, at most
    // kMaxStepsPerFrame. Returns how many ran.
    int advance(double dtMs);
    // One fixed step: display objects to bodies, the step, bodies to display
    // objects, then contact delivery.
    void step();
    std::uint64_t stepCount() const;

    // Every contact, once, before the bodies' own listeners; self is the
    // first body of the pair still alive.
    CollisionListener onCollision;

  private:
    std::unique_ptr<PhysicsWorld> w_;
    Subscription frame_;
};

}  // namespace engine
