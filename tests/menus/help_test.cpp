/*
 * Opens the help scene in a launched game and leafs through its seven pages with made-up touches,
 * checking the page number, the layer's position and the page marker. A slide takes time and
 * blocks further swipes, so the tests let the clock run between them.
 */
#include "menus/help.hpp"

#include <gtest/gtest.h>

#include "app/game_harness.hpp"

using namespace bingle;
using engine::TouchPhase;

namespace {

struct HelpTest : ::testing::Test {
    GameHarness h;
    void SetUp() override {
        h.launch();
        h.rt().scenes().gotoScene("help", engine::Effect::None);
        h.frame();
    }
    Help* scene() { return dynamic_cast<Help*>(h.rt().scenes().current()); }
    // Positive travel moves the finger left, to the next page. The wait outlasts the slide, so the
    // next swipe is not ignored.
    void swipe(float travel) {
        h.touch(TouchPhase::Began, 300, 160);
        h.touch(TouchPhase::Ended, 300 - travel, 160);
        h.advance(520);
    }
};

TEST_F(HelpTest, SevenPagesLeafedBySwipes) {
    EXPECT_EQ(h.findByName("pageLayer").at(0)->kind(), engine::Kind::Group);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(h.findByFile("help/page" + std::to_string(i) + ".png").size(), 1u) << i;
    auto marker = h.findByFile("help/pageActive.png").at(0);
    EXPECT_FLOAT_EQ(marker->x, 190);
    swipe(15);  // exactly the threshold
    EXPECT_EQ(scene()->page(), 1);
    swipe(-30);  // right on the first page
    EXPECT_EQ(scene()->page(), 1);
    // Six swipes reach page 7 and the seventh must change nothing: the layer ends at -480 * 6, the
    // marker at 190 + 6 * 20.
    for (int i = 0; i < 7; ++i) swipe(40);
    EXPECT_EQ(scene()->page(), 7);
    EXPECT_FLOAT_EQ(h.findByName("pageLayer").at(0)->x, -2880);
    EXPECT_FLOAT_EQ(marker->x, 310);
}

TEST_F(HelpTest, TheMarkerMovesWhenTheSlideEnds) {
    auto marker = h.findByFile("help/pageActive.png").at(0);
    h.touch(TouchPhase::Began, 300, 160);
    h.touch(TouchPhase::Ended, 200, 160);
    // Still in mid-slide, so the marker has not moved yet.
    h.advance(250);
    EXPECT_FLOAT_EQ(marker->x, 190);
    // No second slide while one runs.
    h.touch(TouchPhase::Began, 300, 160);
    h.touch(TouchPhase::Ended, 200, 160);
    h.advance(300);
    EXPECT_FLOAT_EQ(marker->x, 210);
    EXPECT_EQ(scene()->page(), 2);
}

TEST_F(HelpTest, BackGoesToTheMenu) {
    h.tap(engine::Harness::centreOf(*h.findButton("back")));
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
}

}  // namespace
