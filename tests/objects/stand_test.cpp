/*
 * Checks that a stand is purely visual, two posts with a band across them and no physics body, and
 * that each part lands where the record's x and y put it.
 */
#include <gtest/gtest.h>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"

using namespace bingle;
using engine::Vec2;

namespace {

struct StandTest : ::testing::Test, objects_test::ObjectStage {};

TEST_F(StandTest, PostsHoldTheBandAtTheStandsPoint) {
    view->setPosition(7, 3);  // the stage group may sit anywhere
    auto st = createStand(level, {{"x", 60}, {"y", 200}});
    EXPECT_EQ(st->group->name, "stand");
    EXPECT_EQ(physics.bodyCount(), 0u);
    // Takes the view's offset of 7, 3 back out, so results compare directly with the record's 60,
    // 200.
    auto content = [&](Vec2 p) { return view->contentToLocal(p); };
    // The second post stands 100 units to the right of the first. Both run from y 175.8 to 427.8,
    // a height of 252.
    for (auto [post, x] : {std::pair{st->stand1, 60.0f}, std::pair{st->stand2, 160.0f}}) {
        EXPECT_EQ(post->file, "images/stand/stand.png");
        auto box = post->contentBox();
        Vec2 top = content(post->localToContent({0, box.y}));
        Vec2 bottom = content(post->localToContent({0, box.y + box.h}));
        EXPECT_NEAR(top.x, x, 1e-3);
        EXPECT_NEAR(top.y, 200 - 24.2f, 1e-3);
        EXPECT_NEAR(bottom.y, 200 + 227.8f, 1e-3);
    }
    auto& band = *st->staticLine;
    ASSERT_EQ(band.points.size(), 2u);
    Vec2 left = content(band.localToContent(band.points[0]));
    Vec2 right = content(band.localToContent(band.points[1]));
    EXPECT_NEAR(left.x, 60, 1e-3);
    EXPECT_NEAR(left.y, 200, 1e-3);
    EXPECT_NEAR(right.x, 160, 1e-3);
    EXPECT_NEAR(right.y, 200, 1e-3);
    EXPECT_FLOAT_EQ(band.strokeWidth, 3);
    EXPECT_EQ(band.color, engine::rgb(152, 118, 54));
    // Drawn over the posts.
    EXPECT_EQ(st->group->children().back(), st->staticLine);
}

}  // namespace
