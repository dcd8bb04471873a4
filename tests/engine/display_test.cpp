/*
 * Checks how the display objects turn time, tree order and transforms into what is shown. Sprite
 * tests drive the harness clock by hand and compare the frame reached, the events sent and the
 * playing state, so each expected frame follows from the sequence's length and the time advanced.
 * The tree tests need no clock: they move, scale and remove objects and read back their order,
 * coordinates and boxes. The text test measures with real fonts, so it first requires that they
 * are available.
 */
#include <gtest/gtest.h>

#include "engine/harness.hpp"

using namespace engine;

namespace {

TEST(ImageSheet, FramesRunInRowsFromTheTopLeft) {
    // Nine frames of 32 by 32 in three columns. Frames count from 1, so frame 5 has index 4, which
    // is column 1 of row 1, and starts at 32, 32.
    ImageSheet sheet{"s.png", 32, 32, 9, 3};
    struct Case {
        int frame;
        Vec2 origin;
    } cases[] = {{1, {0, 0}}, {3, {64, 0}}, {4, {0, 32}}, {5, {32, 32}}, {9, {64, 64}}};
    for (auto c : cases) {
        EXPECT_EQ(sheet.frameOrigin(c.frame).x, c.origin.x) << c.frame;
        EXPECT_EQ(sheet.frameOrigin(c.frame).y, c.origin.y) << c.frame;
    }
    EXPECT_EQ(sheet.sheetWidth(), 96);
    EXPECT_EQ(sheet.sheetHeight(), 96);
}

struct SpriteTest : ::testing::Test {
    Harness h;
    std::shared_ptr<ImageSheet> sheet =
        std::make_shared<ImageSheet>(ImageSheet{"s.png", 10, 10, 9, 3});
};

TEST_F(SpriteTest, APassOfAFrameListEndsOnItsLastFrameWithOneEvent) {
    // With a list given, its 13 entries share the 1500 ms equally, about 115.4 ms each, and a
    // frame repeated in the list is held longer. The final 1 asks for a single pass.
    SpriteSequence seq{"fly", {2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 8, 9, 9}, 1, 1, 1500, 1};
    auto s = h.rt().newSprite(h.rt().stage().get(), sheet, {seq});
    std::vector<SpritePhase> events;
    double endedAt = -1;
    s->onSprite = [&](const SpriteEvent& e) {
        events.push_back(e.phase);
        // Read inside the event, the clock shows when the pass ended, not how far the test
        // advanced it.
        if (e.phase == SpritePhase::Ended) endedAt = h.rt().now();
    };
    s->setSequence("fly");
    s->play();
    EXPECT_EQ(s->sheetFrame(), 2);
    // Five entries take about 576.9 ms; the extra 1 ms steps clear of the boundary, so rounding
    // can't leave the fifth entry showing.
    h.advance(1500 * 5.0 / 13 + 1);  // sixth entry of the list
    EXPECT_EQ(s->sheetFrame(), 4);
    // Goes far past the end, to show that the sprite stays on its last frame and sends nothing
    // more.
    h.advance(3000);
    EXPECT_EQ(s->sheetFrame(), 9);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(events, (std::vector<SpritePhase>{SpritePhase::Began, SpritePhase::Ended}));
    EXPECT_DOUBLE_EQ(endedAt, 1500);
}

TEST_F(SpriteTest, ALoopingSequenceWrapsAndReportsEachPass) {
    SpriteSequence seq{"spin", {}, 4, 3, 300, 0};  // frames 4, 5, 6
    auto s = h.rt().newSprite(h.rt().stage().get(), sheet, {seq});
    int loops = 0;
    s->onSprite = [&](const SpriteEvent& e) { loops += e.phase == SpritePhase::Loop; };
    s->play();
    std::vector<int> seen;
    // Reads fall at 0, 100 and so on up to 600 ms, and the clock ends at 700. Passes of 300 ms end
    // at 300 and 600, hence two loop events.
    for (int i = 0; i < 7; ++i) {
        seen.push_back(s->sheetFrame());
        h.advance(100);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 4, 5, 6, 4}));
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SpriteTest, PauseHoldsTheFrameAndPlayResumesFromIt) {
    SpriteSequence seq{"walk", {}, 1, 4, 400, 0};
    auto s = h.rt().newSprite(h.rt().stage().get(), sheet, {seq});
    s->play();
    // Four frames in 400 ms is 100 ms each, so 150 ms is halfway through frame 2.
    h.advance(150);
    s->pause();
    EXPECT_EQ(s->frame(), 2);
    h.advance(1000);
    EXPECT_EQ(s->frame(), 2);
    s->play();
    // Play goes on from 150 ms to 250 ms, which is frame 3. Starting over would give frame 2, and
    // counting the pause would give frame 1.
    h.advance(100);
    EXPECT_EQ(s->frame(), 3);
}

// A sprite that is only looked at now and then shows what one looked at
// every tick shows, whatever was done to both in between.
TEST_F(SpriteTest, AFrameReadLateMatchesOneReadEveryTick) {
    using Step = std::function<void(Sprite&)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;  // a tick of 70 ms follows each
    };
    Step play = [](Sprite&s) { s.play(); }, pause = [](Sprite&s) { s.pause(); },
         nothing = [](Sprite&) {}, second = [](Sprite&s) { s.setFrame(2); };
    // In the last case seven ticks, 490 ms, pass before the pause, so a 400 ms pass ends without
    // the unwatched sprite being read.
    std::vector<Case> cases = {
        {"paused and resumed", {play, nothing, pause, nothing, play, nothing}},
        {"frame set while playing", {play, nothing, nothing, second, nothing}},
        {"passes end unread",
         {play, nothing, nothing, nothing, nothing, nothing, nothing, pause, play, nothing}},
    };
    for (const auto& c : cases) {
        // Three passes last 1200 ms, longer than the ten ticks of the longest case, so no sprite
        // runs out.
        SpriteSequence seq{"walk", {}, 1, 4, 400, 3};
        auto watched = h.rt().newSprite(h.rt().stage().get(), sheet, {seq});
        auto unwatched = h.rt().newSprite(h.rt().stage().get(), sheet, {seq});
        for (const auto& step : c.steps) {
            // Both sprites get the step at the same clock time; only the read after the tick sets
            // them apart.
            step(*watched);
            step(*unwatched);
            h.advance(70);
            (void)watched->frame();
        }
        EXPECT_EQ(unwatched->frame(), watched->frame()) << c.name;
        EXPECT_EQ(unwatched->isPlaying(), watched->isPlaying()) << c.name;
    }
}

TEST(DisplayTree, ToFrontRemovalAndReinsertion) {
    auto root = Group::create();
    auto a = Rect::create(root.get(), 1, 1);
    auto b = Rect::create(root.get(), 1, 1);
    auto c = Rect::create(root.get(), 1, 1);
    // The order goes from a, b, c to b, c, a, and with c sent to the back to c, b, a. Higher
    // indexes are nearer the front.
    a->toFront();
    EXPECT_EQ(root->child(2), a);
    c->toBack();
    EXPECT_EQ(root->child(0), c);

    auto other = Group::create(root.get());
    other->insert(b);  // moves
    EXPECT_EQ(b->parent(), other.get());
    EXPECT_EQ(root->numChildren(), 3u);

    // Removing a group removes its children too, so b counts as removed though nobody called it on
    // b.
    other->removeSelf();
    EXPECT_TRUE(b->isRemoved());
    EXPECT_EQ(other->parent(), nullptr);
    root->insert(b);  // a removed object stays out
    EXPECT_EQ(root->numChildren(), 2u);
}

TEST(DisplayTree, TransformsComposeRotationScaleAndMirroring) {
    auto root = Group::create();
    root->setPosition(100, 50);
    root->rotation = 90;  // clockwise: +x goes to +y
    auto img = Image::create(root.get(), "x.png", 20, 10);
    img->setPosition(10, 0);
    img->xScale = -2;
    // The -10 cancels the image's own x of 10, so the point lands on the group's origin at 100,
    // 50.
    Vec2 p = img->localToContent({5, 0});  // mirrored, doubled: -10 along the group's x
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 50 + 10 - 10, 1e-4);
    Vec2 back = img->contentToLocal(p);
    EXPECT_NEAR(back.x, 5, 1e-4);
    // The width is 20 times 2: the mirroring sign is dropped and the group's rotation doesn't
    // count.
    EXPECT_NEAR(img->contentWidth(), 40, 1e-4);
}

TEST(DisplayTree, AnchorsPlaceTheContentBox) {
    auto r = Rect::create(nullptr, 40, 20);
    // Anchors start at the centre, so a width of 40 begins at -20. Anchor x 0 puts the left edge
    // on the origin, and anchor y 1 the bottom edge, so the top is at -20.
    EXPECT_EQ(r->contentBox().x, -20);
    r->anchorX = 0;
    r->anchorY = 1;
    EXPECT_EQ(r->contentBox().x, 0);
    EXPECT_EQ(r->contentBox().y, -20);
}

TEST(Text, WrapsAtItsWidthAndKeepsNewlines) {
    Harness h;
    auto t = h.rt().newText(nullptr, "one two three four five six seven eight nine ten", 14,
                            "Arial-BoldMT", 100);
    ASSERT_TRUE(h.rt().fonts()->available());
    EXPECT_GT(t->lines().size(), 2u);
    for (auto& l : t->lines()) EXPECT_FALSE(l.empty());
    EXPECT_NEAR(t->contentBox().h, t->lineHeight() * static_cast<float>(t->lines().size()), 1e-3);
    // No width is given here, so only the newline breaks the text.
    auto two = h.rt().newText(nullptr, "a\nb", 14);
    EXPECT_EQ(two->lines().size(), 2u);
    auto wide = h.rt().newText(nullptr, "10,000", 20);
    auto wider = h.rt().newText(nullptr, "10,000,000", 20);
    EXPECT_GT(wider->contentBox().w, wide->contentBox().w);
}

}  // namespace
