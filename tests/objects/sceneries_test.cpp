/*
 * Checks which scenery a level shows and how its pictures are stacked and animated. The tests
 * build sceneries on the shared object stage and then read view's children, where a later child is
 * drawn over an earlier one. Ownership values decide which scenery is chosen, while child order
 * decides what covers what.
 */
#include <gtest/gtest.h>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"
#include "support/ownership.hpp"

using namespace bingle;
using engine::Vec2;

namespace {

struct SceneryTest : ::testing::Test, objects_test::ObjectStage {
    // Child 0 must exist and be an Image, since the cast is unchecked.
    std::string pictureOf(const engine::Group& g) {
        return static_cast<const engine::Image&>(*g.child(0)).file;
    }
};

TEST_F(SceneryTest, TheFirstSceneryInUseWins) {
    struct Case {
        int s1, s2, s3;
        Scenery expected;
    };
    // 2 means in use. With 2, 2, 0 two are marked and the earlier wins; with 1, 1, 0 none is, so
    // the choice falls back to BigTop.
    for (auto c : {Case{2, 0, 2, Scenery::Fairground}, Case{2, 2, 0, Scenery::Fairground},
                   Case{0, 2, 2, Scenery::CityStage}, Case{0, 0, 2, Scenery::BigTop},
                   Case{1, 1, 0, Scenery::BigTop}}) {
        h.g().sceneries = ownerships<Scenery>({c.s1, c.s2, c.s3});
        EXPECT_EQ(h.g().sceneryInUse(), c.expected) << c.s1 << c.s2 << c.s3;
    }
}

TEST_F(SceneryTest, EachSceneryGoesUnderTheLevelObjects) {
    struct Case {
        Scenery which;
        const char* picture;
    };
    for (auto c : {Case{Scenery::Fairground, "images/theme1.png"},
                   Case{Scenery::CityStage, "images/theme2.png"},
                   Case{Scenery::BigTop, "images/background.png"}}) {
        // Put in first, so a scenery that was merely appended would land at index 1 and fail the
        // check.
        auto object = engine::Rect::create(view.get(), 10, 10);
        auto g = createScenery(level, c.which);
        EXPECT_EQ(view->child(0), g) << c.picture;
        EXPECT_EQ(pictureOf(*g), c.picture);
        auto& pic = *g->child(0);
        EXPECT_FLOAT_EQ(pic.x, 240);
        EXPECT_FLOAT_EQ(pic.y, 160);
        // The scenery and the rectangle must both be gone, so that the next case starts from an
        // empty view.
        destroyLevel();
        object->removeSelf();
        EXPECT_EQ(view->numChildren(), 0u);
    }
}

TEST_F(SceneryTest, BackgroundBulbsAndStageLightsRun) {
    auto g = createBigTop(level);
    ASSERT_EQ(g->numChildren(), 3u);
    auto bulbs = std::static_pointer_cast<engine::Sprite>(g->child(1));
    auto lights = std::static_pointer_cast<engine::Sprite>(g->child(2));
    EXPECT_EQ(bulbs->sheet().file, "images/light-bulb-sprite.png");
    EXPECT_EQ(lights->sheet().file, "images/stage-light-sprite.png");
    EXPECT_FLOAT_EQ(bulbs->x, 280);
    EXPECT_FLOAT_EQ(bulbs->y, 137);
    EXPECT_FLOAT_EQ(lights->x, 252);
    EXPECT_FLOAT_EQ(lights->y, 281);
    // The readings fit a 1000 ms cycle: 1600 ms shows the same frames as 600 ms, and 2100 ms, 100
    // ms into a cycle, finds the bulbs on frame 1.
    h.advance(600);
    EXPECT_EQ(bulbs->sheetFrame(), 2);
    EXPECT_EQ(lights->sheetFrame(), 4);
    h.advance(1000);
    EXPECT_EQ(bulbs->sheetFrame(), 2);
    EXPECT_EQ(lights->sheetFrame(), 4);
    h.advance(500);
    EXPECT_EQ(bulbs->sheetFrame(), 1);
}

// The border strip hides what lies in the bottom 40 units; the character,
// added later, passes in front of it.
TEST_F(SceneryTest, BorderCoversTheBottomStrip) {
    createScenery(level, Scenery::CityStage);
    auto low = engine::Rect::create(view.get(), 20, 20);
    low->setPosition(100, 305);
    auto border = createCityStageFront(level);
    auto character = engine::Rect::create(view.get(), 20, 20);
    character->setPosition(100, 305);
    auto& strip = *border->child(0);
    EXPECT_EQ(static_cast<engine::Image&>(strip).file, "images/theme2Border.png");
    // Going through the content box gives the drawn corner wherever the strip's anchor is.
    Vec2 topLeft = strip.localToContent({strip.contentBox().x, strip.contentBox().y});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 280, 1e-3);
    EXPECT_FLOAT_EQ(strip.contentHeight(), 40);
    auto index = [&](const engine::DisplayPtr& o) {
        auto& k = view->children();
        return std::find(k.begin(), k.end(), o) - k.begin();
    };
    EXPECT_LT(index(low), index(border));
    EXPECT_LT(index(border), index(character));
}

}  // namespace
