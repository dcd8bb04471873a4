#include <gtest/gtest.h>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"
#include "objects/ring.hpp"

using namespace bingle;
using json = nlohmann::json;

namespace {

struct LevelObjectsTest : ::testing::Test, objects_test::ObjectStage {};

// Leaving a level mid-flight: every object goes with everything it runs.
TEST_F(LevelObjectsTest, DestroyLeavesNothingOfAnyObject) {
    auto& s = h.rt().scheduler();
    std::size_t timers = s.liveTimers(), tweens = s.liveTweens(), frames = s.liveFrameListeners(),
                sprites = s.liveSprites();

    createScenery(level, Scenery::BigTop);
    createRing(
        level,
        {{"type", "quad"}, {"x", 240}, {"y", 100}, {"flyDirection", "left"}, {"xDistance", 30}});
    createRing(level, {{"type", "electrical"}, {"x", 100}, {"y", 60}});
    createCoin(level, {{"x", 400}, {"y", 50}});
    createSpring(level, {{"x", 360}, {"y", 300}});
    createCannon(level, {{"x", 40}, {"y", 300}});
    createBarrel(level, {{"x", 300}, {"y", 200}, {"yDistance", 20}});
    createStand(level, {{"x", 60}, {"y", 220}});
    createCityStageFront(level);
    // One character inside the quad ring, one caught on the spring.
    auto inRing = clown(240, 100);
    h.advance(500);
    auto onSpring = clown(360, 230, {0, 100}, 10);
    h.advance(100);
    // Teardown is only a real test if these states exist first: a held character, a ring copy and
    // a monkey. A quad ring's copy stays even after contact ends, so it is still there at 600 ms.
    ASSERT_EQ(onSpring->type(), engine::BodyType::Static);
    ASSERT_FALSE(h.findByName("tmpFrontRing").empty());
    ASSERT_FALSE(h.findByName("monkey").empty());

    destroyLevel();
    h.frame();
    EXPECT_EQ(view->numChildren(), 2u);  // the stand-in characters
    inRing->object()->removeSelf();
    onSpring->object()->removeSelf();
    h.frame();
    EXPECT_EQ(view->numChildren(), 0u);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(s.liveTimers(), timers);
    EXPECT_EQ(s.liveTweens(), tweens);
    EXPECT_EQ(s.liveFrameListeners(), frames);
    EXPECT_EQ(s.liveSprites(), sprites);
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
    // Time for six more shots at one per half second, so a surviving cannon timer would show up as
    // a new monkey.
    h.advance(3000);
    EXPECT_EQ(view->numChildren(), 0u);
    EXPECT_EQ(physics.bodyCount(), 0u);
}

}  // namespace
