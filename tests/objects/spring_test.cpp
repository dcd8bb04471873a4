/*
 * Follows a character from its fall onto a spring to its throw, and pins down when the spring must
 * not catch. A catch shows as the body turning Static; the spring then carries it for 200 ms while
 * squashing, releases it as Dynamic with an impulse, and takes another 200 ms to stretch back.
 * Later checks depend on the time since the catch, so the tests first establish that it happened.
 */
#include <gtest/gtest.h>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"

using namespace bingle;
using engine::Vec2;
using json = nlohmann::json;

namespace {

constexpr float kRadius = 10;  // the stand-in character is 20 tall

struct SpringTest : ::testing::Test, objects_test::ObjectStage {
    std::shared_ptr<Spring> spring = createSpring(level, {{"x", 240}, {"y", 250}});
    bool caught(const std::shared_ptr<engine::Body>& b) {
        return b->type() == engine::BodyType::Static;
    }
};

struct ThrowCase {
    float fromY;  // dropped from rest at x 240
    json forces;
    Vec2 impulse;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << "from " << c.fromY << " " << c.forces.dump();
}

class SpringThrow : public ::testing::Test,
                    public objects_test::ObjectStage,
                    public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(SpringThrow, CatchesForTwoHundredMsThenThrowsFromRest) {
    const auto& c = GetParam();
    // Empty forces leave xForce and yForce out of the record, so the spring's defaults of 5 and
    // -20 apply.
    json record = c.forces;
    record["x"] = 240;
    record["y"] = 250;
    auto spring = createSpring(level, record);
    auto body = clown(240, c.fromY, {}, kRadius);
    auto obj = body->object();
    bool held = false;
    // Stops on the very frame of the catch, so the 100 ms steps below count from the start of the
    // squash.
    for (int i = 0; i < 300 && !held; ++i) {
        h.frame();
        held = body->type() == engine::BodyType::Static;
    }
    ASSERT_TRUE(held);
    // Caught falling onto the band just under the top of the coil.
    EXPECT_NEAR(obj->y + kRadius, 250 - 61.2f, 8);
    Vec2 from{obj->x, obj->y}, to{240, 250 - kRadius};

    h.advance(100);
    EXPECT_NEAR(obj->x, (from.x + to.x) / 2, 1e-3);
    EXPECT_NEAR(obj->y, (from.y + to.y) / 2, 1e-3);
    EXPECT_NEAR(spring->group->yScale, 0.4f, 1e-4);  // eased: 1 - 0.8 * 0.75
    EXPECT_EQ(body->type(), engine::BodyType::Static);

    // The throw, then one step under gravity.
    h.advance(100);
    EXPECT_EQ(body->type(), engine::BodyType::Dynamic);
    Vec2 v = body->linearVelocity();
    // Impulse over mass is a speed in metres per second, scaled here to content units. The fall
    // speed is absent because the throw starts from rest.
    Vec2 expected = c.impulse * (engine::kUnitsPerMetre / body->mass());
    expected.y += engine::kGravity / 60;
    EXPECT_NEAR(v.x, expected.x, 1);
    EXPECT_NEAR(v.y, expected.y, 1);
    // It left from the spot on the spring.
    EXPECT_NEAR(obj->x, to.x + v.x / 60, 0.5);
    EXPECT_NEAR(obj->y, to.y + v.y / 60, 0.5);
    EXPECT_NEAR(spring->group->yScale, 0.2f, 1e-4);

    // Halfway through the recovery, with the same easing: 0.2 + 0.8 * 0.75 = 0.8.
    h.advance(100);
    EXPECT_NEAR(spring->group->yScale, 0.8f, 1e-4);
    h.advance(100);
    EXPECT_FLOAT_EQ(spring->group->yScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Forces, SpringThrow,
                         ::testing::Values(ThrowCase{100, json::object(), {5, -20}},
                                           // Falling faster changes nothing about the throw.
                                           ThrowCase{-150, json::object(), {5, -20}},
                                           ThrowCase{
                                               100, {{"xForce", 0}, {"yForce", -30}}, {0, -30}}));

TEST_F(SpringTest, RisingOrStruckCharactersPassThrough) {
    // Rising through the band.
    auto rising = clown(240, 235, {0, -250}, kRadius);
    h.advance(300);
    EXPECT_FALSE(caught(rising));
    EXPECT_LT(rising->object()->y, 200);
    rising->object()->removeSelf();

    // Falling after a rim hit.
    h.g().rimHit = true;
    auto struck = clown(240, 150, {}, kRadius);
    h.advance(600);
    EXPECT_FALSE(caught(struck));
    // The band is near 250 - 61.2 = 188.8, so a centre beyond 195 has dropped through it.
    EXPECT_GT(struck->object()->y, 195);
    EXPECT_FLOAT_EQ(spring->group->yScale, 1);
}

TEST_F(SpringTest, IgnoresTriggersWhileSquashing) {
    physics.setGravity({0, 0});
    auto first = clown(240, 180, {0, 100}, kRadius);
    h.frame();
    ASSERT_TRUE(caught(first));
    // Another character drops into the band beside the first.
    h.advance(50);
    // Spans x 251.5 to 255.5, clear of the first, which reaches 250. The check comes about 350 ms
    // after the catch, inside the 400 ms of squash and recovery.
    auto second = clown(253.5f, 192, {0, 20}, 2);
    h.advance(300);
    EXPECT_FALSE(caught(second));
    h.advance(100);  // the squash is over
    auto third = clown(226, 192, {0, 20}, 2);
    h.frame();
    EXPECT_TRUE(caught(third));
}

}  // namespace
