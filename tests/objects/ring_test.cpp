/*
 * Builds rings from JSON records on the object stage and checks them from outside: which sensor a
 * probe hits, where the group is at a given time, and which picture covers a character. A
 * character's contact makes the ring put a temporary copy on the stage, to which the ring holds
 * only a weak reference. Three tables drive the geometry, motion and copy cases; the single tests
 * cover track choice, leaving, sparks and teardown. Tests where a character must stay put or keep
 * its direction turn gravity off before the first step.
 */
#include "objects/ring.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "objects/object_stage.hpp"

using namespace bingle;
using engine::Vec2;
using json = nlohmann::json;

namespace {

struct RingTest : ::testing::Test, objects_test::ObjectStage {
    // A null ring fails the test here but is still returned, so a caller that goes on to use it
    // needs its own ASSERT. Records that should give no ring go straight to createRing instead.
    std::shared_ptr<Ring> ring(json record) {
        auto r = createRing(level, record);
        EXPECT_TRUE(r) << record.dump();
        return r;
    }
    // Null once the copy is gone, and it sees only the copy the ring points at now. copiesOnStage
    // searches by name, so it also finds a copy the ring has lost track of.
    std::shared_ptr<engine::DisplayObject> copyOf(const Ring& r) { return r.tmpFrontRing.lock(); }
    std::size_t copiesOnStage() { return h.findByName("tmpFrontRing").size(); }
};

// A box in the ring's own frame: x from x0 to x1, y from y0 to y1.
struct Span {
    float x0, x1, y0, y1;
};

struct GeometryCase {
    json record;
    std::array<Span, 3> elements;  // pass zone, then the two rims
};

// The test framework finds this through the namespace of the case type and uses it to print the
// parameter, so a failing case shows its record instead of raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.record.dump();
}

class RingGeometry : public RingTest, public ::testing::WithParamInterface<GeometryCase> {};

// The expected boxes are in the ring's own frame, so one set of numbers serves any rotation: each
// probe point is turned and then moved to (240, 160). The position is written over the record's,
// which lets the table leave it out.
TEST_P(RingGeometry, ThreeSensorsWhereTheKindPutsThem) {
    const auto& c = GetParam();
    json record = c.record;
    record["x"] = 240;
    record["y"] = 160;
    auto r = ring(record);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->body->numElements(), 3);
    // The ring's frame without its scale: the scale is already in the sizes.
    auto toStage = engine::Affine::translate(240, 160) *
                   engine::Affine::rotate(record.value("rotation", 0.0f));
    auto at = [&](float x, float y) { return elementsAt(r->body, toStage.apply({x, y})); };
    // Elements count from 1, the array from 0. Comparing whole sets also proves that the zones do
    // not overlap, since a probe in one must hit no other. The gaps matter too: for a plain fire
    // ring the pass zone ends at 50.4 and the rim starts at 75.6, so the probes at 51.4 and 74.6
    // must both find nothing. The probe's radius of 0.25 keeps it clear of an edge one unit away.
    for (int i = 0; i < 3; ++i) {
        const Span& s = c.elements[i];
        std::set<int> me{i + 1}, none;
        float mx = (s.x0 + s.x1) / 2, my = (s.y0 + s.y1) / 2;
        SCOPED_TRACE("element " + std::to_string(i + 1));
        EXPECT_EQ(at(mx, my), me);
        // One unit inside and one unit outside each edge.
        EXPECT_EQ(at(s.x0 + 1, my), me);
        EXPECT_EQ(at(s.x1 - 1, my), me);
        EXPECT_EQ(at(mx, s.y0 + 1), me);
        EXPECT_EQ(at(mx, s.y1 - 1), me);
        EXPECT_EQ(at(s.x0 - 1, my), none);
        EXPECT_EQ(at(s.x1 + 1, my), none);
        EXPECT_EQ(at(mx, s.y0 - 1), none);
        EXPECT_EQ(at(mx, s.y1 + 1), none);
    }
}

// Scaled rows show which scale reaches which side. With xScale 2 a fire ring's outer edge goes
// from 84 to 168 while its pass zone stays 10 deep either way. With yScale 1.5 a quad ring's pass
// zone goes from 38 to 57 and its width stays 3 either way. A negative xScale must not swap
// elements 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RingGeometry,
    ::testing::Values(
        GeometryCase{{{"type", "fire"}},
                     {{{-50.4f, 50.4f, -10, 10}, {-84, -75.6f, -3, 3}, {75.6f, 84, -3, 3}}}},
        // Only the width scales a fire ring's body, and mirroring changes nothing.
        GeometryCase{{{"type", "fire"}, {"xScale", 2}, {"yScale", 0.5}},
                     {{{-100.8f, 100.8f, -10, 10}, {-168, -151.2f, -3, 3}, {151.2f, 168, -3, 3}}}},
        GeometryCase{{{"type", "fire"}, {"xScale", -1}},
                     {{{-50.4f, 50.4f, -10, 10}, {-84, -75.6f, -3, 3}, {75.6f, 84, -3, 3}}}},
        // The body turns with the ring.
        GeometryCase{{{"type", "fire"}, {"rotation", 90}},
                     {{{-50.4f, 50.4f, -10, 10}, {-84, -75.6f, -3, 3}, {75.6f, 84, -3, 3}}}},
        GeometryCase{
            {{"type", "electrical"}},
            {{{-63.6f, 63.6f, -15, 15}, {-84.8f, -78.44f, -3, 3}, {78.44f, 84.8f, -3, 3}}}},
        GeometryCase{
            {{"type", "electrical"}, {"xScale", 0.5}, {"yScale", 3}},
            {{{-31.8f, 31.8f, -15, 15}, {-42.4f, -39.22f, -3, 3}, {39.22f, 42.4f, -3, 3}}}},
        GeometryCase{{{"type", "quad"}},
                     {{{-3, 3, -38, 38}, {-3, 3, -62.32f, -53.2f}, {-3, 3, 53.2f, 62.32f}}}},
        // Only the height scales a quad ring's body.
        GeometryCase{{{"type", "quad"}, {"xScale", 3}, {"yScale", 1.5}},
                     {{{-3, 3, -57, 57}, {-3, 3, -93.48f, -79.8f}, {-3, 3, 79.8f, 93.48f}}}},
        GeometryCase{{{"type", "square"}},
                     {{{-27.5f, 27.5f, -51.6f, 51.6f},
                       {-27.5f, 27.5f, -68.8f, -64.8f},
                       {-27.5f, 27.5f, 64.8f, 68.8f}}}},
        // A square ring's body keeps its size at any scale.
        GeometryCase{{{"type", "square"}, {"xScale", 2}, {"yScale", 0.5}, {"rotation", 30}},
                     {{{-27.5f, 27.5f, -51.6f, 51.6f},
                       {-27.5f, 27.5f, -68.8f, -64.8f},
                       {-27.5f, 27.5f, 64.8f, 68.8f}}}}));

TEST_F(RingTest, AnotherTypeIsNoRing) {
    // An unknown type, a missing one and one that is not a string all give null, without an
    // exception. The counts below show that no group or body was left behind by the refusal.
    for (json record : {json{{"type", "wood"}}, json{{"x", 10}}, json{{"type", 3}}}) {
        EXPECT_EQ(createRing(level, record), nullptr) << record.dump();
    }
    EXPECT_EQ(view->numChildren(), 0u);
    EXPECT_EQ(physics.bodyCount(), 0u);
}

// A fast character crosses the 20-unit pass zone between two steps; the
// character still hears which element it went through.
TEST_F(RingTest, FastCrossingReportsTheElementCrossed) {
    ring({{"type", "fire"}, {"x", 240}, {"y", 160}});
    // At 3000 units a second the character covers about 300 units in the 100 ms below, from y 60
    // to well past the ring at 160. The offset 79.8 is the middle of a rim that spans 75.6 to 84.
    // The whole list is compared, so a second contact or a neighbouring element would fail as
    // well.
    for (auto [dx, element] : std::vector<std::pair<float, int>>{{0, 1}, {-79.8f, 2}, {79.8f, 3}}) {
        auto c = clown(240 + dx, 60, {0, 3000}, 2);
        std::vector<int> began;
        c->onCollision = [&](const engine::Collision& col) {
            if (col.phase == engine::ContactPhase::Began && col.otherName() == "ring")
                began.push_back(col.otherElement);
        };
        h.advance(100);
        EXPECT_EQ(began, std::vector<int>{element}) << "at dx " << dx;
        // The character must be gone before the next one starts in the same area, and before the
        // list its callback writes to goes out of scope.
        c->object()->removeSelf();
        h.frame();
    }
}

struct MotionCase {
    const char* what;
    json record;                              // placed at (200, 150)
    std::vector<std::pair<double, Vec2>> at;  // clock time from creation, expected position
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.what;
}

class RingMotion : public RingTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(RingMotion, LegsOfTheTrack) {
    const auto& c = GetParam();
    json record = c.record;
    record["x"] = 200;
    record["y"] = 150;
    auto r = ring(record);
    double t0 = h.rt().now();
    // Times are counted from creation and turned into an advance from the current clock, so the
    // steps between checks do not add up to a drift.
    for (auto [t, p] : c.at) {
        h.advance(t0 + t - h.rt().now());
        EXPECT_NEAR(r->group->x, p.x, 1e-3) << c.what << " at " << t << " ms";
        EXPECT_NEAR(r->group->y, p.y, 1e-3) << c.what << " at " << t << " ms";
    }
}

// A distance is measured from the centre, so a full leg is twice as long. For 60 at the default
// speed of 50, a leg is 120 units and takes 2400 ms. The first leg takes just as long for only 60
// units: 230 at 1200 ms and 260 at 2400 ms, then back through 200 at 3600 ms to 140 at 4800 ms. At
// velocity 100 the same track needs 1200 ms a leg.
INSTANTIATE_TEST_SUITE_P(
    Tracks, RingMotion,
    ::testing::Values(
        // The first leg covers the half track at half speed.
        MotionCase{"right 60 at 50",
                   {{"type", "fire"}, {"flyDirection", "right"}, {"xDistance", 60}},
                   {{1200, {230, 150}},
                    {2400, {260, 150}},
                    {3600, {200, 150}},
                    {4800, {140, 150}},
                    {7200, {260, 150}}}},
        MotionCase{"up 50 at 50",
                   {{"type", "electrical"}, {"flyDirection", "up"}, {"yDistance", 50}},
                   {{2000, {200, 100}}, {4000, {200, 200}}, {6000, {200, 100}}}},
        MotionCase{
            "left 60 at 100",
            {{"type", "quad"}, {"flyDirection", "left"}, {"xDistance", 60}, {"velocity", 100}},
            {{1200, {140, 150}}, {2400, {260, 150}}, {3600, {140, 150}}}},
        MotionCase{
            "none with distances",
            {{"type", "fire"}, {"flyDirection", "none"}, {"xDistance", 40}, {"yDistance", 40}},
            {{3000, {200, 150}}}},
        MotionCase{"right without an x track",
                   {{"type", "fire"}, {"flyDirection", "right"}, {"yDistance", 40}},
                   {{3000, {200, 150}}}},
        // Square rings choose their own axis: equal tracks go vertical, down first.
        MotionCase{
            "square, equal tracks",
            {{"type", "square"}, {"flyDirection", "right"}, {"xDistance", 30}, {"yDistance", 30}},
            {{1200, {200, 180}}, {2400, {200, 120}}}},
        MotionCase{
            "square, longer x track",
            {{"type", "square"}, {"flyDirection", "up"}, {"xDistance", 40}, {"yDistance", 10}},
            {{1600, {160, 150}}, {3200, {240, 150}}}}));

// The fields are read before any time passes, so the choice has to be made in createRing. The axis
// that loses has its distance set to 0, and the direction in the record is replaced: 40 against 10
// gives "left" although "down" was asked for. Without any distance the given direction is kept.
TEST_F(RingTest, SquareRingNormalisesItsTrackAtCreation) {
    auto vertical = ring({{"type", "square"}, {"xDistance", 30}, {"yDistance", 30}});
    EXPECT_EQ(vertical->flyDirection, "down");
    EXPECT_EQ(vertical->xDistance, 0);
    auto horizontal =
        ring({{"type", "square"}, {"flyDirection", "down"}, {"xDistance", 40}, {"yDistance", 10}});
    EXPECT_EQ(horizontal->flyDirection, "left");
    EXPECT_EQ(horizontal->yDistance, 0);
    auto still = ring({{"type", "square"}, {"flyDirection", "up"}});
    EXPECT_EQ(still->flyDirection, "up");
}

TEST_F(RingTest, BodyMovesWithTheRing) {
    auto r = ring(
        {{"type", "fire"}, {"x", 200}, {"y", 150}, {"flyDirection", "right"}, {"xDistance", 60}});
    h.advance(2400);
    // The ring is now at x 260. Had the body stayed at 200, its pass zone would end at 250.4 and
    // miss this probe. The next probe, at 180.2, would then hit the pass zone and not the left
    // rim.
    EXPECT_EQ(elementsAt(r->body, {260, 150}), std::set<int>{1});
    EXPECT_EQ(elementsAt(r->body, {200 + 60 - 79.8f, 150}), std::set<int>{2});
    EXPECT_EQ(elementsAt(r->body, {200 - 55, 150}), std::set<int>{});
}

TEST_F(RingTest, MoveUpRisesFromWhereItIsThenRemovesTheRing) {
    auto r = ring(
        {{"type", "fire"}, {"x", 200}, {"y", 150}, {"flyDirection", "right"}, {"xDistance", 60}});
    auto scheduled = [&] {
        auto& s = h.rt().scheduler();
        return s.liveTimers() + s.liveTweens() + s.liveFrameListeners();
    };
    h.advance(1000);
    // The ring must ignore this phase and keep moving: 25 units a second for 1200 ms gives the 230
    // checked below. A ring that obeyed would stand at 225.
    r->move({MovePhase::Stop});  // a barrel's word, not a leave
    h.advance(200);
    ASSERT_NEAR(r->group->x, 230, 1e-3);
    // The end of the climb lies above the top of the stage by more than the ring's height. The
    // value is worked out before the climb starts.
    float top = -(r->group->contentHeight() + 300);

    r->move({MovePhase::MoveUp});
    EXPECT_TRUE(r->leaving());
    // The climb takes 1200 ms at an even speed, so this is half the way. An unchanged x shows that
    // the sideways motion was ended and not just joined by the climb.
    h.advance(600);
    EXPECT_NEAR(r->group->x, 230, 1e-3);
    EXPECT_NEAR(r->group->y, 150 + (top - 150) / 2, 1e-3);

    // While it rises, nothing touches it.
    bool heard = false;
    r->onContact = [&](Ring&, const engine::Collision&) { heard = true; };
    // Placed at the ring's current centre, where a ring that still took contacts would make a copy
    // and call onContact within one frame. It is removed afterwards so that the body count of 0
    // below speaks for the ring alone.
    auto c = clown(r->group->x, r->group->y, {0, 50});
    h.frame();
    EXPECT_FALSE(copyOf(*r));
    EXPECT_FALSE(heard);
    c->object()->removeSelf();

    h.advance(600);
    EXPECT_NEAR(r->group->y, top, 1e-3);
    // The ring is still at its top position when the climb ends; its removal is checked after one
    // more frame. The test holds the ring all along, so the group, body and listener must go by
    // the ring's own doing and not because the last owner let go.
    h.frame();
    EXPECT_TRUE(r->group->isRemoved());
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
    // Compared again after five seconds, to show that the ring neither leaves work behind nor
    // schedules more.
    std::size_t left = scheduled();
    h.advance(5000);
    EXPECT_EQ(scheduled(), left);
    EXPECT_EQ(h.findByName("ring").size(), 0u);
}

struct CopyCase {
    const char* type;
    float rotation;
    bool falling;
    const char* file;
    bool turned;
    Vec2 at;        // of the picture, in the ring's frame
    bool playing;   // animated on its own
    bool outlives;  // kept when the contact ends
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.type << " at " << c.rotation << (c.falling ? ", falling" : ", rising");
}

class RingCopy : public RingTest, public ::testing::WithParamInterface<CopyCase> {};

// The picture depends on the ring's type, its rotation and whether the character moves down or up.
// Each case puts a character at the centre, runs one frame, checks the copy and its single
// picture, then takes the character out to see whether the copy stays.
TEST_P(RingCopy, DrawnOverTheCharacterWhileInside) {
    const auto& c = GetParam();
    // Without gravity the character keeps the vertical direction it was given; a positive y
    // velocity is falling.
    physics.setGravity({0, 0});
    auto r =
        ring({{"type", c.type}, {"x", 240}, {"y", 160}, {"rotation", c.rotation}, {"xScale", 1.5}});
    auto body = clown(240, 160, {0, c.falling ? 60.0f : -60.0f});
    h.frame();

    auto copy = copyOf(*r);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), view.get());
    EXPECT_EQ(view->children().back(), copy) << "drawn over everything on the stage";
    EXPECT_FLOAT_EQ(copy->x, 240);
    EXPECT_FLOAT_EQ(copy->y, 160);
    // The half turn is added without wrapping: an electrical ring at 180 with a falling character
    // gives a copy at 360, not 0.
    EXPECT_FLOAT_EQ(copy->rotation, c.rotation + (c.turned ? 180 : 0));
    EXPECT_FLOAT_EQ(copy->xScale, 1.5f);
    auto& g = static_cast<engine::Group&>(*copy);
    ASSERT_EQ(g.numChildren(), 1u);
    auto pic = g.child(0);
    EXPECT_FLOAT_EQ(pic->x, c.at.x);
    EXPECT_FLOAT_EQ(pic->y, c.at.y);
    if (pic->kind() == engine::Kind::Sprite) {
        auto& s = static_cast<engine::Sprite&>(*pic);
        EXPECT_EQ(s.sheet().file, c.file);
        EXPECT_EQ(s.isPlaying(), c.playing);
        // An idle picture must rest on the first frame. For an electrical ring this matches its
        // front half, which is also idle just after creation.
        if (!c.playing) {
            EXPECT_EQ(s.sheetFrame(), 1);
        }
    } else {
        ASSERT_EQ(pic->kind(), engine::Kind::Image);
        EXPECT_EQ(static_cast<engine::Image&>(*pic).file, c.file);
        EXPECT_FALSE(c.playing);
    }

    // With xScale 1.5 the widest ring here reaches 84.8 * 1.5 = 127.2 from its centre, to x 367.2,
    // so x 400 is clear of it.
    body->setPosition(400, 20);  // out of the ring
    h.frame();
    EXPECT_EQ(static_cast<bool>(copyOf(*r)), c.outlives);
    EXPECT_EQ(copiesOnStage(), c.outlives ? 1u : 0u);
}

// Rows that differ in one input show what that input decides. For a quad ring at 90, falling picks
// the left picture and rising the right one, while falling at 45 picks the right one again. A
// square ring takes -270 as it stands, without bringing it into the range from 0 to 360 first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RingCopy,
    ::testing::Values(
        CopyCase{"fire", 0, true, "images/ring/front-fire-sprite.png", false, {0, 0}, true, false},
        CopyCase{"fire", 90, true, "images/ring/front-fire-sprite.png", false, {0, 0}, true, false},
        // The back half's picture; falling through a flat ring turns it into the front's place.
        CopyCase{
            "electrical", 180, true, "images/ring/front-sprite.png", true, {0, 17}, false, false},
        CopyCase{
            "electrical", 0, false, "images/ring/front-sprite.png", false, {0, 17}, false, false},
        CopyCase{
            "electrical", 90, true, "images/ring/front-sprite.png", false, {0, 17}, false, false},
        CopyCase{"quad", 90, true, "images/ring/ele-left.png", false, {0, 0}, false, true},
        CopyCase{"quad", 90, false, "images/ring/ele-right.png", false, {0, 0}, false, true},
        CopyCase{"quad", 45, true, "images/ring/ele-right.png", false, {0, 0}, false, true},
        CopyCase{
            "square", 0, true, "images/ring/squareRightSprite.png", true, {0, 0}, false, false},
        CopyCase{
            "square", -270, true, "images/ring/squareRightSprite.png", false, {0, 0}, false, false},
        CopyCase{
            "square", 180, false, "images/ring/squareLeftSprite.png", false, {0, 0}, false, false},
        CopyCase{
            "square", 30, true, "images/ring/squareLeftSprite.png", false, {0, 0}, false, false}));

TEST_F(RingTest, CopyFollowsAMovingRing) {
    physics.setGravity({0, 0});
    for (const char* type : {"fire", "electrical", "quad", "square"}) {
        auto r = ring(
            {{"type", type}, {"x", 200}, {"y", 150}, {"flyDirection", "right"}, {"xDistance", 60}});
        // The character stands still while the ring moves off. A quad ring's pass zone is only 6
        // units wide and slides away from it, yet its copy must go on following.
        clown(200, 150);
        h.frame();
        auto copy = copyOf(*r);
        ASSERT_TRUE(copy) << type;
        h.advance(500);
        // The first leg gives about 12.5 units in 500 ms. The absolute value is needed because the
        // square ring picks its own direction and goes left.
        EXPECT_GT(std::fabs(r->group->x - 200), 10) << type;
        EXPECT_FLOAT_EQ(copy->x, r->group->x) << type;
        EXPECT_FLOAT_EQ(copy->y, r->group->y) << type;
        destroyLevel();
        // Ending the level leaves the character in place, and it would touch the next ring at the
        // same spot, so the view is emptied by hand.
        view->removeChildren();
        h.frame();
    }
}

// The quad ring's copy outlives the contact and goes with the character.
TEST_F(RingTest, QuadCopyGoesWhenTheCharacterGoes) {
    physics.setGravity({0, 0});
    auto r = ring({{"type", "quad"}, {"x", 240}, {"y", 160}});
    auto body = clown(240, 160, {40, 0});
    h.frame();
    // Far outside the ring, so contact has ended and only the character's own removal is left to
    // take the copy away.
    body->setPosition(400, 160);
    h.advance(100);
    auto copy = copyOf(*r);
    ASSERT_TRUE(copy);
    body->object()->removeSelf();
    h.frame();
    EXPECT_TRUE(copy->isRemoved());
    EXPECT_EQ(copiesOnStage(), 0u);
}

TEST_F(RingTest, NeverMoreThanOneCopy) {
    physics.setGravity({0, 0});
    auto r = ring({{"type", "fire"}, {"x", 240}, {"y", 160}});
    auto a = clown(230, 160);
    h.frame();
    auto first = copyOf(*r);
    ASSERT_TRUE(first);
    // The second character is inside the pass zone as well, which runs from 189.6 to 290.4, and 20
    // units from the first, so the two do not touch. Its entry replaces the copy instead of adding
    // one.
    auto b = clown(250, 160);
    h.frame();
    EXPECT_TRUE(first->isRemoved());
    EXPECT_TRUE(copyOf(*r));
    EXPECT_EQ(copiesOnStage(), 1u);
    // Kept while anyone is still inside.
    a->setPosition(400, 20);
    h.frame();
    EXPECT_EQ(copiesOnStage(), 1u);
    // The last one out takes the copy with it, so the end of one contact is not enough while
    // another body is still inside.
    b->setPosition(400, 300);
    h.frame();
    EXPECT_EQ(copiesOnStage(), 0u);
}

TEST_F(RingTest, OnlyTheCharacterMakesACopy) {
    physics.setGravity({0, 0});
    auto r = ring({{"type", "fire"}, {"x", 240}, {"y", 160}});
    auto c = engine::Circle::create(view.get(), 3);
    c->setPosition(240, 160);
    engine::BodyDef d;
    // Same size and place as a character that would get a copy; the body's name is what must rule
    // it out.
    d.name = "monkey";
    d.elements = {engine::Element::circle(3)};
    physics.addBody(c, d);
    h.frame();
    EXPECT_FALSE(copyOf(*r));
}

// The halves spark in turn, and a contact copy sparks with the front half.
TEST_F(RingTest, ElectricalHalvesSparkInTurn) {
    physics.setGravity({0, 0});
    auto r = ring({{"type", "electrical"}, {"x", 240}, {"y", 160}});
    auto back = std::static_pointer_cast<engine::Sprite>(r->backRing);
    auto front = std::static_pointer_cast<engine::Sprite>(r->frontRing);
    EXPECT_TRUE(back->isPlaying());
    EXPECT_FALSE(front->isPlaying());
    EXPECT_FLOAT_EQ(front->rotation, 180);
    clown(240, 160);
    // The halves change over between 1400 and 1600 ms and back again by 3100 ms, so the checks
    // stand on either side of each change. The copy was made while the front half was idle, so the
    // ring has to start the copy's picture too when the front's turn comes.
    h.advance(1400);
    auto copy = std::static_pointer_cast<engine::Sprite>(r->tmpPicture.lock());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isPlaying());
    h.advance(200);  // 1600
    EXPECT_FALSE(back->isPlaying());
    EXPECT_TRUE(front->isPlaying());
    EXPECT_EQ(front->sheetFrame(), 1);
    EXPECT_TRUE(copy->isPlaying());
    h.advance(1500);  // 3100
    EXPECT_TRUE(back->isPlaying());
    EXPECT_EQ(back->sheetFrame(), 1);
    EXPECT_FALSE(front->isPlaying());
}

TEST_F(RingTest, SquareSparksGoRoundInThreeSeconds) {
    auto r = ring({{"type", "square"}, {"x", 240}, {"y", 160}});
    ASSERT_EQ(r->decorations.size(), 4u);
    auto spark = [&](int i) { return std::static_pointer_cast<engine::Sprite>(r->decorations[i]); };
    EXPECT_FLOAT_EQ(spark(0)->x, -58);
    EXPECT_FLOAT_EQ(spark(3)->y, 135);
    auto playing = [&] {
        return std::vector<bool>{spark(0)->isPlaying(), spark(1)->isPlaying(),
                                 spark(2)->isPlaying(), spark(3)->isPlaying()};
    };
    using V = std::vector<bool>;
    // The sparks play in pairs, 0 with 1 and 2 with 3. The second pair plays at 2100 ms and again
    // one full round later, at 5100 ms, with the first pair playing in between. A waiting spark
    // rests on frame 13 before its first turn and on frame 18 after it.
    EXPECT_EQ(playing(), (V{true, true, false, false}));
    EXPECT_EQ(spark(2)->sheetFrame(), 13);
    h.advance(2100);
    EXPECT_EQ(playing(), (V{false, false, true, true}));
    h.advance(1000);  // 3100
    EXPECT_EQ(playing(), (V{true, true, false, false}));
    EXPECT_EQ(spark(2)->sheetFrame(), 18);
    h.advance(2000);  // 5100
    EXPECT_EQ(playing(), (V{false, false, true, true}));
}

TEST_F(RingTest, DestroyLeavesNothingBehind) {
    physics.setGravity({0, 0});
    auto& s = h.rt().scheduler();
    std::size_t timers = s.liveTimers(), tweens = s.liveTweens(), frames = s.liveFrameListeners(),
                sprites = s.liveSprites();
    auto moving =
        ring({{"type", "quad"}, {"x", 200}, {"y", 150}, {"flyDirection", "up"}, {"yDistance", 30}});
    auto leaving = ring({{"type", "fire"}, {"x", 100}, {"y", 150}});
    ring({{"type", "square"}, {"x", 350}, {"y", 150}});
    ring({{"type", "electrical"}, {"x", 300}, {"y", 50}});
    auto c = clown(200, 150);
    h.advance(100);
    ASSERT_TRUE(copyOf(*moving));
    // Only 100 ms of the 1200 ms climb have run when the level ends, so teardown has to cancel the
    // climb along with the removal due at its end. The last 3000 ms would bring out either one.
    leaving->move({MovePhase::MoveUp});
    h.advance(100);

    destroyLevel();
    h.frame();
    // The copy belongs to the level and has to go with it. The character stays until it is removed
    // here, before the view is counted.
    c->object()->removeSelf();
    h.frame();
    EXPECT_EQ(view->numChildren(), 0u);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(s.liveTimers(), timers);
    EXPECT_EQ(s.liveTweens(), tweens);
    EXPECT_EQ(s.liveFrameListeners(), frames);
    EXPECT_EQ(s.liveSprites(), sprites);
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
    EXPECT_TRUE(moving->destroyed());
    h.advance(3000);
    EXPECT_EQ(view->numChildren(), 0u);
}

}  // namespace
