/*
 * Runs bodies tied to display objects through a fixed-step world and checks their motion, their
 * contacts and what handlers may do to them. Most tests step a Stage's world by hand, 1/60 s at a
 * time; the runtime tests let frames drive it through the scheduler. Collision handlers write
 * events into lists that are compared with the expected sequence, with elements numbered from 1 in
 * the order given to the body. A step writes a body's place to its object, and an object moved by
 * a test takes its body along.
 */
#include "engine/physics.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/runtime.hpp"

using namespace engine;

namespace {

// One event as the listening body hears it: element is its own part, otherElement the partner's.
// The defaulted comparison lets whole lists be matched at once.
struct Seen {
    ContactPhase phase;
    std::string other;
    int element, otherElement;
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints events through this when a match fails, for example "Began ball 1/2".
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << (s.phase == ContactPhase::Began ? "Began " : "Ended ") << s.other << " "
              << s.element << "/" << s.otherElement;
}

// The listener's own element comes first, so the same contact reads began("ball", 2, 1) on a ring
// and began("ring", 1, 2) on the ball.
Seen began(std::string other, int e, int oe) {
    return {ContactPhase::Began, other, e, oe};
}
Seen ended(std::string other, int e, int oe) {
    return {ContactPhase::Ended, other, e, oe};
}

// A world on a bare stage at the content origin, stepped by hand.
struct Stage {
    // Declared before physics, so the world is destroyed first, while this group still holds the
    // objects.
    std::shared_ptr<Group> root = Group::create();
    Physics physics;

    std::shared_ptr<Circle> ball(float x, float y, float r = 3) {
        auto c = Circle::create(root.get(), r);
        c->setPosition(x, y);
        return c;
    }
    // The object is placed before addBody is called, since the body starts from where its object
    // is. The circle element matches the drawn radius.
    std::shared_ptr<Body> dynamicBall(float x, float y, float r = 3, std::string name = "ball") {
        BodyDef d;
        d.name = std::move(name);
        d.elements = {Element::circle(r)};
        return physics.addBody(ball(x, y, r), d);
    }
    // The 10 by 10 rectangle only gives the body an object and a place; what collides is the list
    // of elements, whatever their size.
    std::shared_ptr<Body> staticBody(float x, float y, std::string name,
                                     std::vector<Element> elements) {
        auto r = Rect::create(root.get(), 10, 10);
        r->setPosition(x, y);
        BodyDef d;
        d.type = BodyType::Static;
        d.name = std::move(name);
        d.elements = std::move(elements);
        return physics.addBody(r, d);
    }
    // A flat ring: pass zone across the middle, a rim at each end.
    std::shared_ptr<Body> ring(float x, float y) {
        // Around x 240 the pass zone spans 210 to 270 and the rims 190 to 198 and 282 to 290. The
        // 12-unit gaps keep a ball of radius 3 from touching two elements at once when it falls
        // straight through one.
        return staticBody(x, y, "ring",
                          {Element::box(60, 20).sensor(), Element::box(8, 6, {-46, 0}).sensor(),
                           Element::box(8, 6, {46, 0}).sensor()});
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) physics.step();
    }
};

// Replaces the handler the body had. The list is captured by reference, so it must stay alive for
// as long as the world may report to this body.
void record(const std::shared_ptr<Body>& body, std::vector<Seen>& into) {
    body->onCollision = [&into](const Collision& c) {
        into.push_back({c.phase, c.otherName(), c.element, c.otherElement});
    };
}

// ---- Flight ------------------------------------------------------------------

struct LaunchCase {
    const char* label;
    Vec2 velocity;
};
// Found by GoogleTest through the argument's namespace; it makes a failing case show its label
// instead of raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.label;
}

class PhysicsFlight : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(PhysicsFlight, FollowsTheFreeFallPath) {
    Stage s;
    Vec2 v0 = GetParam().velocity;
    auto body = s.dynamicBall(240, 100);
    body->setLinearVelocity(v0);
    auto obj = body->object();
    for (int n = 1; n <= 60; ++n) {
        s.physics.step();
        // Compares at steps 15, 30, 45 and 60, that is at 0.25, 0.5, 0.75 and 1 s.
        if (n % 15) continue;
        float t = n / 60.0f;
        float fall = 0.5f * kGravity * t * t;
        Vec2 d{v0.x * t, v0.y * t + fall};
        // The allowance grows with the distance covered, since float rounding does too: 0.01 near
        // the start, about 0.025 after a drop of 151 units.
        float slack = 0.01f + 1e-4f * std::fabs(d.y);
        EXPECT_NEAR(obj->x - 240, d.x, slack) << "after " << n;
        // Semi-implicit Euler runs ahead of the exact fall by 1/n after n steps.
        float fallen = obj->y - 100 - v0.y * t;
        // A range, so an exact integrator would pass as well. After 60 steps from rest the exact
        // fall is about 151.2 units and the upper bound about 153.8.
        EXPECT_GE(fallen, fall - slack) << "after " << n;
        EXPECT_LE(fallen, fall * (1 + 1.0f / n) + slack) << "after " << n;
        EXPECT_NEAR(body->linearVelocity().y, v0.y + kGravity * t, 0.01f) << "after " << n;
        EXPECT_EQ(obj->rotation, 0);
    }
    // Within 2 per cent of the exact path over one second.
    EXPECT_NEAR(obj->y - 100, v0.y + 0.5f * kGravity, 0.02f * std::fabs(v0.y + 0.5f * kGravity));
}

// The label becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so labels here have no spaces.
INSTANTIATE_TEST_SUITE_P(Launches, PhysicsFlight,
                         ::testing::Values(LaunchCase{"released", {0, 0}},
                                           LaunchCase{"thrownUpAndRight", {100, -400}},
                                           LaunchCase{"thrownLeft", {-250, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PhysicsWorld, GravityIsAboutThreeHundredUnitsPerSecondSquared) {
    Physics p;
    EXPECT_NEAR(p.gravity().x, 0, 1e-6);
    EXPECT_NEAR(p.gravity().y, 302.47, 0.01);
}

// A bouncing throw recorded every 1/6 s, a time every frame rate below hits.
struct Flight {
    // Contacts carry the step at which they were heard, so two flights are equal only if every
    // touch also falls on the same step.
    std::vector<Vec2> samples;
    std::vector<std::uint64_t> sampleSteps;
    std::vector<std::pair<std::uint64_t, ContactPhase>> contacts;
};

// Plays three seconds of the same throw with frames of 1000 / fps ms. The world is bound to the
// runtime's scheduler, so rt.frame alone moves it, and fps must be a multiple of 6 for the samples
// to fall on whole frames.
Flight fly(int fps) {
    Runtime rt{BINGLE_ASSET_DIR};
    auto level = Group::create(rt.sceneLayer().get());
    Physics physics(rt.scheduler(), level);
    auto floor = Rect::create(level.get(), 480, 20);
    floor->setPosition(240, 300);
    physics.addBody(floor, {BodyType::Static, "floor", {Element::box(480, 20).withBounce(0.6f)}});
    auto wall = Rect::create(level.get(), 20, 320);
    wall->setPosition(330, 160);
    physics.addBody(wall, {BodyType::Static, "wall", {Element::box(20, 320)}});
    auto clown = Rect::create(level.get(), 30, 40);
    clown->setPosition(60, 250);
    // The last flag makes the clown a bullet, which Box2D sweeps along its path so that it does
    // not jump through thin shapes.
    auto body =
        physics.addBody(clown, {BodyType::Dynamic, "clown", {Element::box(30, 40)}, false, true});
    body->setLinearVelocity(100, -250);

    Flight f;
    body->onCollision = [&](const Collision& c) {
        f.contacts.emplace_back(physics.stepCount(), c.phase);
    };
    // Gives 5, 10, 20 and 24 frames for 30, 60, 120 and 144 fps, each lasting 1/6 s.
    const int perSample = fps / 6;
    for (int i = 1; i <= fps * 3; ++i) {
        rt.frame(1000.0 / fps);
        if (i % perSample) continue;
        f.samples.push_back({clown->x, clown->y});
        f.sampleSteps.push_back(physics.stepCount());
    }
    return f;
}

TEST(PhysicsWorld, SameFlightAtEveryFrameRate) {
    Flight ref = fly(60);
    // Six samples a second for three seconds; each covers ten steps of 1/60 s, whatever the frame
    // rate.
    ASSERT_EQ(ref.samples.size(), 18u);
    ASSERT_FALSE(ref.contacts.empty());  // it does hit the wall and the floor
    for (std::size_t k = 0; k < ref.sampleSteps.size(); ++k)
        EXPECT_EQ(ref.sampleSteps[k], 10 * (k + 1));
    // At 30 fps a frame holds two steps; at 120 and 144 some frames hold none and only bank their
    // time.
    for (int fps : {30, 120, 144}) {
        SCOPED_TRACE(fps);
        Flight f = fly(fps);
        ASSERT_EQ(f.samples.size(), ref.samples.size());
        EXPECT_EQ(f.sampleSteps, ref.sampleSteps);
        for (std::size_t k = 0; k < ref.samples.size(); ++k) {
            // Exact equality is meant: the same whole steps from the same start must give the same
            // floats, and a tolerance would hide a step of another length.
            EXPECT_EQ(f.samples[k].x, ref.samples[k].x) << "sample " << k;
            EXPECT_EQ(f.samples[k].y, ref.samples[k].y) << "sample " << k;
        }
        EXPECT_EQ(f.contacts, ref.contacts);
    }
}

TEST(PhysicsWorld, RunsOnlyWholeStepsAndDropsAStall) {
    Physics p;
    // The rows share one world and each starts from the time left by the one before, so their
    // order matters. At the stall 1005.03 ms are banked, which is 60 steps and 5.03 ms: 4 run, 56
    // are dropped and the 5.03 ms stay. The total is 1 + 4 + 1 = 6.
    struct Row {
        double dt;
        int steps;
    } rows[] = {
        {8.0, 0},     // banked
        {8.7, 1},     // 16.7 banked: one step
        {1005.0, 4},  // a stall: four steps, the rest dropped but the odd 5 ms
        {11.7, 1},    // 5 + 11.7 makes a step, no backlog
        {0.0, 0},    {-5.0, 0},
    };
    for (auto& r : rows) EXPECT_EQ(p.advance(r.dt), r.steps) << "dt " << r.dt;
    EXPECT_EQ(p.stepCount(), 6u);
}

// ---- Bodies ------------------------------------------------------------------

TEST(PhysicsBody, MassComesFromShapeAndImpulseIsInMetres) {
    // Thirty units make a metre, so a 30 by 30 box is 1 square metre. The dense box is 2 square
    // metres at density 2, hence 4; the triangle is half a square metre at density 2, hence 1.
    struct Row {
        const char* label;
        Element element;
        float mass;  // density times square metres
    } rows[] = {
        {"box", Element::box(30, 30), 1},
        {"denseBox", Element::box(60, 30).withDensity(2), 4},
        {"circle", Element::circle(30), 3.14159f},
        {"triangle", Element::polygon({{0, 0}, {30, 0}, {0, 30}}).withDensity(2), 1},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.label);
        Stage s;
        auto body = s.physics.addBody(s.ball(100, 100), {BodyType::Dynamic, "thing", {r.element}});
        body->resetMassData();
        EXPECT_NEAR(body->mass(), r.mass, 1e-3f * r.mass);
        body->applyLinearImpulse({2, -10});
        // An impulse divided by mass gives metres per second, then scaled to units: for the box 2
        // / 1 * 30 = 60 units/s, for the dense box 15.
        EXPECT_NEAR(body->linearVelocity().x, 2 * kUnitsPerMetre / r.mass, 1e-3f);
        EXPECT_NEAR(body->linearVelocity().y, -10 * kUnitsPerMetre / r.mass, 1e-3f);
    }
}

TEST(PhysicsBody, RotationIsClockwiseDegreesForShapesAndDisplay) {
    // A probe element 40 to the right of the centre; after turning 90 degrees
    // clockwise it must lie 40 below (y grows downwards).
    Stage s;
    // Without gravity the probe's centre stays at (100, 100), so only turning can move its outer
    // element.
    s.physics.setGravity({0, 0});
    std::vector<Seen> below, right;
    record(s.staticBody(100, 140, "below", {Element::circle(4)}), below);
    record(s.staticBody(140, 100, "right", {Element::circle(4)}), right);
    auto obj = s.ball(100, 100);
    // Element 1 is the body's centre and element 2 the probe, which starts at (140, 100), right on
    // the "right" marker.
    auto body = s.physics.addBody(
        obj,
        {BodyType::Dynamic, "probe", {Element::circle(2), Element::box(4, 4, {40, 0}).sensor()}});
    s.steps(2);
    EXPECT_THAT(right, ::testing::ElementsAre(began("probe", 1, 2)));

    // Turning swings the probe from (140, 100) to (100, 140): one contact must end and the other
    // begin.
    body->setAngle(90);
    s.steps(2);
    EXPECT_THAT(below, ::testing::ElementsAre(began("probe", 1, 2)));
    EXPECT_EQ(right.back().phase, ContactPhase::Ended);

    // And the world turns the display object the same way.
    body->setAngle(0);
    // At 90 degrees a second, 60 steps make one second and a quarter turn.
    body->setAngularVelocity(90);
    s.steps(60);
    EXPECT_NEAR(obj->rotation, 90, 0.5f);
    EXPECT_NEAR(body->angularVelocity(), 90, 1e-3f);
    EXPECT_NEAR(body->angle(), obj->rotation, 1e-6f);
}

TEST(PhysicsBody, PositionsConvertThroughTheParent) {
    // A group at (100, 50) turned 90 degrees clockwise: local x runs down the
    // screen, so a falling child moves along its local +x.
    Stage s;
    auto g = Group::create(s.root.get());
    g->setPosition(100, 50);
    g->rotation = 90;
    auto obj = Circle::create(g.get(), 3);
    obj->setPosition(20, 0);  // on the content area: (100, 70)
    std::vector<Seen> seen;
    // The marker lies at the ball's content position. Had the body been placed at its local (20,
    // 0) instead, the two would never meet.
    record(s.staticBody(100, 70, "marker", {Element::circle(2).sensor()}), seen);
    auto body = s.physics.addBody(obj, {BodyType::Dynamic, "ball", {Element::circle(3)}});
    s.steps(60);
    EXPECT_THAT(seen, ::testing::ElementsAre(began("ball", 1, 1), ended("ball", 1, 1)));
    // The factor 61/60 is what stepwise integration adds over 60 steps: about 153.8 units instead
    // of 151.2, here along the group's local x.
    EXPECT_NEAR(obj->x, 20 + 0.5f * kGravity * (61.0f / 60), 0.5f);
    EXPECT_NEAR(obj->y, 0, 1e-3f);
    // The display rotation is relative to the parent, so the body's turn in the content area and
    // the group's 90 degrees must cancel out.
    EXPECT_NEAR(obj->rotation, 0, 1e-3f);
    Vec2 c = obj->localToContent({0, 0});
    EXPECT_NEAR(c.x, 100, 1e-3f);
    EXPECT_NEAR(c.y, 70 + 0.5f * kGravity * (61.0f / 60), 0.5f);
}

// A falling group carries a falling child of its own: the child's place in
// the group is worked out through where the group is after the step.
TEST(PhysicsBody, ABodyInsideAMovingBodysGroupKeepsItsPlaceInIt) {
    Stage s;
    auto g = Group::create(s.root.get());
    g->setPosition(100, 50);
    auto child = Circle::create(g.get(), 3);
    child->setPosition(-30, 0);
    s.physics.addBody(g, {BodyType::Dynamic, "group", {Element::circle(3)}});
    s.physics.addBody(child, {BodyType::Dynamic, "child", {Element::circle(3)}});
    // Both fall about 39 units in 30 steps. Using the group's place from before the last step
    // would put the child about 2.5 units off, far beyond the tolerance below.
    s.steps(30);
    EXPECT_GT(g->y, 60);
    EXPECT_NEAR(child->x, -30, 1e-2f);
    EXPECT_NEAR(child->y, 0, 1e-2f);
}

TEST(PhysicsBody, MovingTheObjectOrTheBodyTeleports) {
    // Runs the same jump twice, once by way of the bodies and once by way of their objects, and
    // expects the same result.
    for (bool throughBody : {false, true}) {
        SCOPED_TRACE(throughBody ? "body->setPosition" : "object x and y");
        Stage s;
        s.physics.setGravity({0, 0});
        std::vector<Seen> coin;
        auto coinBody = s.staticBody(100, 100, "coin", {Element::circle(8).sensor()});
        record(coinBody, coin);
        auto ball = s.dynamicBall(300, 200);
        ball->setLinearVelocity(60, 0);
        // One step first, so the world has already run with the old places and the jump is a real
        // change.
        s.steps(1);
        ASSERT_TRUE(coin.empty());

        // Move the static coin onto the ball's path, and the ball back to x 200.
        if (throughBody) {
            coinBody->setPosition(200, 200);
            ball->setPosition(200, 200);
        } else {
            coinBody->object()->setPosition(200, 200);
            ball->object()->setPosition(200, 200);
        }
        // Read before any step: the body must report its new place at once, also when only its
        // object was moved.
        EXPECT_EQ(ball->position().x, 200);
        s.steps(2);
        EXPECT_THAT(coin, ::testing::ElementsAre(began("ball", 1, 1)));
        // 60 units/s is 1 unit a step, so two steps after the jump to 200 the ball is at 202.
        EXPECT_NEAR(ball->object()->x, 202, 1e-3f);  // the speed survived the jump
        EXPECT_NEAR(ball->linearVelocity().x, 60, 1e-3f);
        EXPECT_EQ(coinBody->object()->x, 200);  // a static body never drifts from its object
    }
}

TEST(PhysicsBody, RejectsShapesBox2DCannotTake) {
    // Each row breaks one limit: Box2D polygons need three to eight distinct points that enclose
    // an area, and sizes and densities must be usable numbers.
    struct Row {
        const char* label;
        Element element;
    } rows[] = {
        {"two points", Element::polygon({{0, 0}, {10, 0}})},
        {"nine points",
         Element::polygon(
             {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}})},
        {"in a line", Element::polygon({{0, 0}, {10, 0}, {20, 0}})},
        {"points welded together", Element::polygon({{0, 0}, {0.01f, 0}, {0, 0.01f}})},
        {"flat box", Element::box(10, 0)},
        {"no radius", Element::circle(0)},
        {"not a number", Element::circle(NAN)},
        {"negative density", Element::box(10, 10).withDensity(-1)},
    };
    for (auto& r : rows) {
        Stage s;
        EXPECT_THROW(s.physics.addBody(s.ball(0, 0), {BodyType::Dynamic, "x", {r.element}}),
                     std::invalid_argument)
            << r.label;
        // The stage is new for each row, so a count of 0 shows that a refused shape leaves no
        // half-made body behind.
        EXPECT_EQ(s.physics.bodyCount(), 0u) << r.label;
    }
}

// ---- Contacts ----------------------------------------------------------------

struct RingCase {
    const char* label;
    float x;  // where the ball drops through the ring centred on 240
    int element;
};
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << c.label;
}

class PhysicsRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(PhysicsRing, SensorReportsBeginAndEndWithElementsOnBothSides) {
    Stage s;
    std::vector<Seen> ringSeen, ballSeen, worldSeen;
    auto ring = s.ring(240, 160);
    record(ring, ringSeen);
    auto ball = s.dynamicBall(GetParam().x, 100);
    record(ball, ballSeen);
    // The world's handler hears each event once, not once per body, hence two events below while
    // ring and ball together record four.
    s.physics.onCollision = [&](const Collision& c) {
        worldSeen.push_back({c.phase, c.otherName(), c.element, c.otherElement});
    };
    // In 90 steps the ball falls about 344 units from y 100, well past the zone that ends at 170,
    // so the end is heard too.
    s.steps(90);
    int e = GetParam().element;
    EXPECT_THAT(ringSeen, ::testing::ElementsAre(began("ball", e, 1), ended("ball", e, 1)));
    EXPECT_THAT(ballSeen, ::testing::ElementsAre(began("ring", 1, e), ended("ring", 1, e)));
    EXPECT_EQ(worldSeen.size(), 2u);
    EXPECT_GT(ball->object()->y, 200);  // sensors push nothing
}

INSTANTIATE_TEST_SUITE_P(Elements, PhysicsRing,
                         ::testing::Values(RingCase{"passZone", 240, 1},
                                           RingCase{"leftRim", 194, 2},
                                           RingCase{"rightRim", 286, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PhysicsContacts, WorldHearsEveryTouchOfManyPairsAgainAfterItsEnd) {
    // Forty balls fall through a wide sensor, twice: the world hears each
    // begin and end once per pass, however many contacts are open at once.
    Stage s;
    s.staticBody(240, 160, "band", {Element::box(460, 20).sensor()});
    std::vector<std::shared_ptr<Body>> balls;
    // Balls stand 11 units apart with radius 3, so they never touch each other, and from 20 to 449
    // all lie over the band's 10 to 470.
    for (int i = 0; i < 40; ++i) balls.push_back(s.dynamicBall(20 + 11.0f * i, 100));
    // These counters hide the began and ended helper functions inside this test.
    int began = 0, ended = 0;
    s.physics.onCollision = [&](const Collision& c) {
        ++(c.phase == ContactPhase::Began ? began : ended);
    };
    for (int pass = 1; pass <= 2; ++pass) {
        s.steps(90);
        EXPECT_EQ(began, 40 * pass);
        EXPECT_EQ(ended, 40 * pass);
        for (int i = 0; i < 40; ++i) {
            balls[i]->setPosition(20 + 11.0f * i, 100);
            // Moving a body keeps its speed, so it is cleared here to make the second pass the
            // same fall as the first.
            balls[i]->setLinearVelocity(0, 0);
        }
    }
}

TEST(PhysicsContacts, HandlerStopsTheOtherBodyAndLaterReleasesIt) {
    Stage s;
    auto ring = s.ring(240, 160);
    // An x of 194 is the middle of the left rim, so the first contact is with element 2.
    auto ball = s.dynamicBall(194, 100);
    std::vector<ContactPhase> phases;
    BodyType typeInHandler = BodyType::Dynamic;
    ring->onCollision = [&](const Collision& c) {
        phases.push_back(c.phase);
        // The size check stops the ball on the first event only. Without it a begin reported after
        // the release would freeze the ball again.
        if (c.phase == ContactPhase::Began && c.element == 2 && phases.size() == 1) {
            c.other->setType(BodyType::Static);
            // The type is read back inside the handler, since a change asked for during a step
            // must already show there.
            typeInHandler = c.other->type();
        }
    };
    s.steps(60);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(typeInHandler, BodyType::Static);
    Vec2 held = ball->position();
    s.steps(30);
    EXPECT_EQ(ball->position().x, held.x);
    EXPECT_EQ(ball->position().y, held.y);
    EXPECT_EQ(ball->linearVelocity().y, 0);

    ball->setType(BodyType::Dynamic);
    s.steps(60);
    EXPECT_GT(ball->position().y, held.y + 100);  // falls again
    // However often Box2D rebuilds the contact, begins and ends pair up.
    ASSERT_GE(phases.size(), 2u);
    // Strict alternation: even places hold begins and odd places ends, so a repeated begin or a
    // lone end fails here.
    for (std::size_t i = 0; i < phases.size(); ++i)
        EXPECT_EQ(phases[i], i % 2 ? ContactPhase::Ended : ContactPhase::Began) << i;
    EXPECT_EQ(phases.back(), ContactPhase::Ended);
}

struct HandlerCase {
    const char* label;
    // Runs in the first coin's handler when the ball begins to touch it.
    std::function<void(Stage&, const Collision&)> act;
    // Counted from three bodies, two coins and the ball. ballMovesOn tells whether the ball is
    // below y 200 after 60 steps; unhindered it falls from 120 to about 274.
    std::size_t bodiesAfter;
    bool ballMovesOn;
};
void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.label;
}

class PhysicsHandlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(PhysicsHandlers, MayChangeTheWorldSafely) {
    // The ball falls into two coins at once; the first one's handler acts.
    Stage s;
    // Both coins share one place, so the ball begins to touch them in the same step and the action
    // runs while the other coin's contact is also due.
    auto coin1 = s.staticBody(100, 150, "coin", {Element::circle(8).sensor()});
    auto coin2 = s.staticBody(100, 150, "coin", {Element::circle(8).sensor()});
    auto ball = s.dynamicBall(100, 120);
    // Held separately, because some actions remove the ball's body or object and the final
    // position is still read from it.
    auto ballObj = ball->object();
    // Per pair of bodies: never an end without its begin, never a begin twice.
    std::map<std::pair<const Body*, const Body*>, int> open;
    auto check = [&](const Collision& c) {
        // The key is ordered, so ball with coin and coin with ball are counted apart. All handlers
        // share the one map by reference: a begin adds 1, an end takes 1 away.
        int& n = open[{c.self.get(), c.other.get()}];
        n += c.phase == ContactPhase::Began ? 1 : -1;
        EXPECT_TRUE(n == 0 || n == 1) << c.self->name << " with " << c.otherName();
        // A begin is only ever delivered between two live bodies.
        if (c.phase == ContactPhase::Began) {
            EXPECT_TRUE(c.other->isAlive());
            EXPECT_FALSE(c.otherObject->isRemoved());
        }
    };
    ball->onCollision = check;
    coin2->onCollision = check;
    bool acted = false;
    coin1->onCollision = [&](const Collision& c) {
        check(c);
        // Later events are still checked, but the action runs once; otherwise an end or a new
        // begin would add a second floor or throw again.
        if (acted) return;
        acted = true;
        GetParam().act(s, c);
    };
    s.steps(60);
    EXPECT_TRUE(acted);
    EXPECT_EQ(s.physics.bodyCount(), GetParam().bodiesAfter);
    EXPECT_EQ(ballObj->y > 200, GetParam().ballMovesOn);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PhysicsHandlers,
    ::testing::Values(
        HandlerCase{"coinRemovesItself", [](Stage&, const Collision& c) { c.object->removeSelf(); },
                    2, true},
        HandlerCase{"removesTheBallsObject",
                    [](Stage&, const Collision& c) { c.otherObject->removeSelf(); }, 2, false},
        HandlerCase{"removesTheBallsBody", [](Stage&, const Collision& c) { c.other->remove(); }, 2,
                    false},
        HandlerCase{"makesTheBallStatic",
                    [](Stage&, const Collision& c) { c.other->setType(BodyType::Static); }, 3,
                    false},
        HandlerCase{"addsABodyInTheWay",
                    [](Stage& s, const Collision&) {
                        // The floor's top is at 165, so the ball comes to rest above 200 and the
                        // count rises to four.
                        s.staticBody(100, 170, "floor", {Element::box(100, 10)});
                    },
                    4, false},
        HandlerCase{"throwsTheBallUp",
                    [](Stage&, const Collision& c) {
                        // Cleared first, so the throw does not depend on how fast the ball was
                        // falling. The impulse of 300 * mass / units per metre then gives exactly
                        // 300 units/s upwards.
                        c.other->setLinearVelocity(0, 0);
                        c.other->applyLinearImpulse({0, -300 * c.other->mass() / kUnitsPerMetre});
                    },
                    3, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PhysicsContacts, RemovedObjectsHearNothingAndTheSurvivorHearsTheEnd) {
    for (bool removeBall : {true, false}) {
        SCOPED_TRACE(removeBall ? "ball removed" : "zone removed");
        Stage s;
        // With no gravity the overlapping bodies stay together, so only the removal can end the
        // contact.
        s.physics.setGravity({0, 0});
        std::vector<Seen> zoneSeen, ballSeen;
        auto zone = s.staticBody(100, 100, "zone", {Element::box(40, 40).sensor()});
        auto ball = s.dynamicBall(100, 100);
        record(zone, zoneSeen);
        record(ball, ballSeen);
        bool endSawRemovedObject = false;
        auto survivor = removeBall ? zone : ball;
        // Takes the place of the survivor's recording handler but fills the same list, and also
        // notes whether the partner's object is gone or marked removed at the end.
        survivor->onCollision = [&, into = removeBall ? &zoneSeen : &ballSeen](const Collision& c) {
            into->push_back({c.phase, c.otherName(), c.element, c.otherElement});
            if (c.phase == ContactPhase::Ended)
                endSawRemovedObject = !c.otherObject || c.otherObject->isRemoved();
        };
        s.steps(2);
        ASSERT_EQ(zoneSeen.size(), 1u);
        ASSERT_EQ(ballSeen.size(), 1u);

        (removeBall ? ball : zone)->object()->removeSelf();
        // Removing the object ends its body at once, without waiting for a step.
        EXPECT_FALSE((removeBall ? ball : zone)->isAlive());
        s.steps(2);
        EXPECT_EQ(s.physics.bodyCount(), 1u);
        auto& gone = removeBall ? ballSeen : zoneSeen;
        auto& kept = removeBall ? zoneSeen : ballSeen;
        // The removed side keeps only its begin; the end goes to the survivor alone.
        EXPECT_EQ(gone.size(), 1u);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[1].phase, ContactPhase::Ended);
        EXPECT_TRUE(endSawRemovedObject);
    }
}

struct BulletCase {
    const char* label;
    Vec2 start;
    Vec2 velocity;
};
void PrintTo(const BulletCase& c, std::ostream* os) {
    *os << c.label;
}

class PhysicsBullet : public ::testing::TestWithParam<BulletCase> {};

TEST_P(PhysicsBullet, DoesNotCrossAThinSensorUnseen) {
    // 500 units/s is 8.3 units a step: more than the 6 units of the sensor and
    // the bullet's own 1 together, so discrete steps alone would miss some.
    Stage s;
    s.physics.setGravity({0, 0});
    std::vector<Seen> seen;
    record(s.staticBody(300, 200, "rim", {Element::box(6, 6).sensor()}), seen);
    auto obj = s.ball(GetParam().start.x, GetParam().start.y, 0.5f);
    auto bullet = s.physics.addBody(
        obj, {BodyType::Dynamic, "clown", {Element::circle(0.5f)}, false, /*bullet*/ true});
    bullet->setLinearVelocity(GetParam().velocity);
    // Forty steps carry the bullet about 333 units, past the sensor from every start, so both
    // begin and end must be heard.
    s.steps(40);
    EXPECT_THAT(seen, ::testing::ElementsAre(began("clown", 1, 1), ended("clown", 1, 1)));
}

std::vector<BulletCase> bulletCases() {
    std::vector<BulletCase> cases;
    static const char* across[] = {"across0", "across1", "across2", "across3",
                                   "across4", "across5", "across6", "across7"};
    static const char* down[] = {"down0", "down1", "down2", "down3"};
    static const char* slant[] = {"slant0", "slant1", "slant2", "slant3"};
    // Starts shift by 1.04 units, and eight of them make 8.32, about one step of 8.33. Wherever
    // the steps fall relative to the sensor, one case comes close to it.
    for (int i = 0; i < 8; ++i)  // every phase of the step grid against the sensor
        cases.push_back({across[i], {100 + i * 1.04f, 200}, {500, 0}});
    for (int i = 0; i < 4; ++i) cases.push_back({down[i], {300, 50 + i * 2.1f}, {0, 500}});
    // 353.6 on each axis is 500 along the diagonal. The path enters the sensor at (297, 201) and
    // leaves at (299, 203), only about 2.8 units inside, against 8.3 a step.
    for (int i = 0; i < 4; ++i)
        // close to a corner, where the path through the sensor is shortest
        cases.push_back({slant[i], {150 + i * 1.5f, 54 + i * 1.5f}, {353.6f, 353.6f}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, PhysicsBullet, ::testing::ValuesIn(bulletCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PhysicsContacts, PreSolveMayLetBodiesThroughAndDefersChanges) {
    // The hook's result decides whether the contact is solid: false lets the ball pass. Changes
    // made in it come while Box2D is in the middle of a step and its world is locked.
    struct Row {
        const char* label;
        std::function<bool(Stage&, const Collision&)> hook;
        bool passesFloor;
        BodyType typeAfter;
        std::size_t bodiesAfter;
    } rows[] = {
        {"lets through", [](Stage&, const Collision&) { return false; }, true, BodyType::Dynamic,
         2},
        {"stops itself",
         [](Stage&, const Collision& c) {
             c.self->setType(BodyType::Static);
             EXPECT_EQ(c.self->type(), BodyType::Static);  // reads back at once
             return true;
         },
         false, BodyType::Static, 2},
        {"adds and removes",
         [](Stage& s, const Collision& c) {
             // One body is added and the floor removed, so the count stays at 2. The ball passes
             // although the hook returns true, because the floor is gone.
             s.staticBody(400, 100, "extra", {Element::circle(5)});
             c.other->remove();
             return true;
         },
         true, BodyType::Dynamic, 2},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.label);
        Stage s;
        s.staticBody(100, 200, "floor", {Element::box(200, 10)});
        auto ball = s.dynamicBall(100, 150);
        ball->onPreSolve = [&](const Collision& c) { return r.hook(s, c); };
        s.steps(60);
        // The floor spans 195 to 205, so a ball held by it stays above 195, while a free one falls
        // to about 304.
        EXPECT_EQ(ball->object()->y > 210, r.passesFloor);
        EXPECT_EQ(ball->type(), r.typeAfter);
        EXPECT_EQ(s.physics.bodyCount(), r.bodiesAfter);
    }
}

// ---- The world in the runtime --------------------------------------------------

TEST(PhysicsWorld, PauseFreezesBodiesWhileTweensGoOn) {
    Runtime rt{BINGLE_ASSET_DIR};
    auto level = Group::create(rt.sceneLayer().get());
    Physics physics(rt.scheduler(), level);
    auto ballObj = Circle::create(level.get(), 5);
    ballObj->setPosition(100, 50);
    auto ball = physics.addBody(ballObj, {BodyType::Dynamic, "ball", {Element::circle(5)}});
    ball->setLinearVelocity(30, 0);
    auto flag = Rect::create(level.get(), 10, 10);
    // One frame of kStepMs makes one world step, so the ball has half a second of fall behind it
    // when the pause comes.
    for (int i = 0; i < 30; ++i) rt.frame(kStepMs);

    physics.pause();
    Vec2 pos = ball->position(), vel = ball->linearVelocity();
    auto steps = physics.stepCount();
    TweenParams p;
    p.time = 500;
    p.x = 100;
    rt.tween(flag, p);
    for (int i = 0; i < 15; ++i) rt.frame(kStepMs);
    // Fifteen frames are 250 ms, half of the tween's 500, so the flag is halfway from 0 to 100.
    EXPECT_NEAR(flag->x, 50, 0.5f);
    for (int i = 0; i < 15; ++i) rt.frame(kStepMs);
    EXPECT_EQ(flag->x, 100);
    EXPECT_EQ(physics.stepCount(), steps);
    EXPECT_EQ(ball->position().x, pos.x);
    EXPECT_EQ(ball->position().y, pos.y);

    physics.start();
    rt.frame(kStepMs);
    // Just one step more: the 30 frames spent in pause are not made up for.
    EXPECT_EQ(physics.stepCount(), steps + 1);
    EXPECT_NEAR(ball->linearVelocity().x, vel.x, 1e-4f);
    EXPECT_NEAR(ball->linearVelocity().y, vel.y + kGravity / 60, 1e-3f);
    // The speed gains its share of gravity first, about 5 units/s, and the position then moves by
    // the new speed.
    EXPECT_NEAR(ball->position().y, pos.y + (vel.y + kGravity / 60) / 60, 1e-3f);
}

TEST(PhysicsWorld, OwnerRemovalStopsItAndItsEndLeavesBodiesInert) {
    Runtime rt{BINGLE_ASSET_DIR};
    auto level = Group::create(rt.sceneLayer().get());
    auto physics = std::make_unique<Physics>(rt.scheduler(), level);
    // The ball's object is outside the level group, so removing the level does not remove it; the
    // steps stop because the world's owner is gone.
    auto obj = Circle::create(rt.sceneLayer().get(), 5);
    auto ball = physics->addBody(obj, {BodyType::Dynamic, "ball", {Element::circle(5)}});
    rt.frame(kStepMs);
    EXPECT_EQ(physics->stepCount(), 1u);

    level->removeSelf();
    for (int i = 0; i < 5; ++i) rt.frame(kStepMs);
    EXPECT_EQ(physics->stepCount(), 1u);

    // The runtime goes on after the world has been destroyed, so the next frame must not reach it.
    physics.reset();
    rt.frame(kStepMs);
    EXPECT_FALSE(ball->isAlive());
    // The test still holds the body, so calls on it must do nothing instead of reaching for the
    // destroyed world, and its speed reads 0.
    ball->setLinearVelocity(10, 10);
    ball->setType(BodyType::Static);
    ball->remove();
    EXPECT_EQ(ball->linearVelocity().x, 0);
}

TEST(PhysicsWorld, WorldsRunSideBySideOnThreads) {
    // Each call builds its own stage and world and returns only numbers, so threads share no
    // object.
    auto run = [] {
        Stage s;
        s.staticBody(240, 300, "floor", {Element::box(480, 20)});
        std::vector<std::shared_ptr<Body>> balls;
        for (int i = 0; i < 10; ++i) {
            auto b = s.dynamicBall(50 + i * 40, 50 + i * 3, 6);
            b->setLinearVelocity(20.0f * i - 100, -50);
            balls.push_back(b);
        }
        // Four seconds, long enough for the balls to land, so contact solving is compared as well
        // as free fall.
        s.steps(240);
        std::vector<float> out;
        for (auto& b : balls) {
            out.push_back(b->position().x);
            out.push_back(b->position().y);
        }
        return out;
    };
    auto expected = run();
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    // Each thread writes to its own element of results, which has its full size beforehand, so the
    // references stay valid and need no lock.
    for (auto& r : results) threads.emplace_back([&r, &run] { r = run(); });
    for (auto& t : threads) t.join();
    // Compared exactly with the run made alone: any state shared between worlds could show up as a
    // different last digit.
    for (auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
