#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"

using namespace bingle;
using json = nlohmann::json;

namespace {

struct CannonTest : ::testing::Test, objects_test::ObjectStage {};

TEST_F(CannonTest, FiresOneMonkeyEveryHalfSecond) {
    auto cannon = createCannon(level, {{"x", 100}, {"y", 250}});
    // What the scene puts over the level objects: the character and its band.
    auto a = engine::Rect::create(view.get(), 5, 5);
    auto b = engine::Rect::create(view.get(), 5, 5);
    h.advance(400);
    EXPECT_TRUE(h.findByName("monkey").empty());

    std::vector<engine::DisplayPtr> seen;  // held, so no address is reused
    for (int i = 0; i < 26; ++i) {         // to 3000 ms
        h.advance(100);
        auto monkeys = h.findByName("monkey");
        ASSERT_EQ(monkeys.size(), 1u) << "at " << h.rt().now();
        EXPECT_EQ(physics.bodyCount(), 1u);
        auto m = monkeys[0];
        if (std::find(seen.begin(), seen.end(), m) == seen.end()) {
            seen.push_back(m);
            // Fresh from the cannon's mouth, flying up, under the top two.
            EXPECT_NEAR(m->x, 100, 0.5);
            EXPECT_NEAR(m->y, 250, 30);
            EXPECT_LT(physics.bodyOf(*m)->linearVelocity().y, -300);
            EXPECT_EQ(view->child(view->numChildren() - 3), m);
            EXPECT_TRUE(std::static_pointer_cast<engine::Sprite>(m)->isPlaying());
        }
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(cannon->monkey.lock(), seen.back());
}

TEST_F(CannonTest, MonkeysOfNeighbouringCannonsPassThroughOneAnotherButNotThePerformer) {
    // Two cannons at one point: each monkey flies as a lone one would.
    auto lone = createCannon(level, {{"x", 100}, {"y", 250}});
    auto left = createCannon(level, {{"x", 300}, {"y", 250}});
    auto right = createCannon(level, {{"x", 300}, {"y", 250}});
    int monkeyTouches = 0;
    physics.onCollision = [&](const engine::Collision& c) {
        if (c.phase == engine::ContactPhase::Began && c.self->name == "monkey" &&
            c.otherName() == "monkey")
            ++monkeyTouches;
    };
    h.advance(700);
    auto a = left->monkey.lock(), b = right->monkey.lock(), solo = lone->monkey.lock();
    ASSERT_TRUE(a && b && solo);
    EXPECT_EQ(monkeyTouches, 0);
    for (auto& m : {a, b}) {
        EXPECT_FLOAT_EQ(m->x, 300);
        EXPECT_FLOAT_EQ(m->y, solo->y);
    }

    // A performer in a monkey's way is still pushed.
    auto clown = this->clown(300, a->y - 40, {}, 10);
    physics.setGravity({0, 0});
    h.advance(300);
    EXPECT_LT(clown->linearVelocity().y, -50);
}

}  // namespace
