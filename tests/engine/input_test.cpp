/*
 * Sends touches and taps at content points through a Harness and checks which display objects,
 * buttons and runtime listeners hear them, and in what order. Each test puts objects on the
 * fixture's stage, where a later one lies above an earlier one, and gives them handlers that write
 * into local variables. A handler that returns true ends the touch's journey; false passes it on
 * to what lies beneath, to the enclosing group and to the runtime's listeners. The button tests
 * add one ready button with press and release counters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/harness.hpp"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no object or listener carries over. The
// reference rt is taken from h and relies on h being declared before it.
struct InputTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    // The point is the rectangle's centre: at(100, 100) with the default size covers 80 to 120 on
    // both axes.
    std::shared_ptr<Rect> at(float x, float y, float w = 40, float hgt = 40) {
        auto r = Rect::create(rt.stage().get(), w, hgt);
        r->setPosition(x, y);
        return r;
    }
};

TEST_F(InputTest, TopmostVisibleObjectHearsFirstAndConsumes) {
    auto below = at(100, 100);
    auto above = at(100, 100);
    std::vector<std::string> heard;
    below->touch = [&](const TouchEvent&) {
        heard.push_back("below");
        return true;
    };
    above->touch = [&](const TouchEvent&) {
        heard.push_back("above");
        return false;  // lets the touch through
    };
    h.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"above", "below"}));

    heard.clear();
    above->touch = [&](const TouchEvent&) {
        heard.push_back("above");
        return true;
    };
    h.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"above"}));

    heard.clear();
    above->isVisible = false;
    h.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"below"}));
}

TEST_F(InputTest, GroupsHearTouchesOnTheirChildrenAfterThem) {
    auto g = Group::create(rt.stage().get());
    g->setPosition(200, 100);
    auto child = Rect::create(g.get(), 20, 20);
    std::vector<std::string> heard;
    child->touch = [&](const TouchEvent&) {
        heard.push_back("child");
        return false;
    };
    g->touch = [&](const TouchEvent&) {
        heard.push_back("group");
        return true;
    };
    // The child sits at the group's origin and covers 190 to 210 by 90 to 110, so this point hits
    // it; its false then lets the group hear.
    h.touch(TouchPhase::Began, 205, 95);
    h.touch(TouchPhase::Began, 250, 100);  // outside every child
    EXPECT_EQ(heard, (std::vector<std::string>{"child", "group"}));
}

TEST_F(InputTest, RotatedAndMaskedObjectsAreHitWhereTheyAreDrawn) {
    auto bar = at(240, 160, 100, 10);
    bar->rotation = 90;
    int hits = 0;
    bar->touch = [&](const TouchEvent&) { return ++hits, true; };
    // Turned about its centre, the bar covers x 235 to 245 and y 110 to 210, where it used to
    // cover x 190 to 290.
    h.touch(TouchPhase::Began, 240, 200);  // along the turned bar
    h.touch(TouchPhase::Began, 280, 160);  // where it was before turning
    EXPECT_EQ(hits, 1);

    auto strip = Group::create(rt.stage().get());
    strip->setPosition(100, 280);
    strip->setMask(40, 40);
    auto item = Rect::create(strip.get(), 200, 20);
    int itemHits = 0;
    item->touch = [&](const TouchEvent&) { return ++itemHits, true; };
    // The mask covers 80 to 120 about the group's x of 100, though the item itself reaches from 0
    // to 200. With the group at 160 the mask covers 140 to 180, so 170 hits and the total is 2.
    h.touch(TouchPhase::Began, 110, 280);  // inside the mask
    h.touch(TouchPhase::Began, 170, 280);  // on the item, outside the mask
    strip->x = 160;                        // the mask moves with its group
    h.touch(TouchPhase::Began, 170, 280);
    EXPECT_EQ(itemHits, 2);
}

TEST_F(InputTest, FocusKeepsATouchOnItsObjectAfterThePointerLeaves) {
    auto obj = at(100, 100);
    std::vector<TouchPhase> phases;
    obj->touch = [&](const TouchEvent& e) {
        phases.push_back(e.phase);
        // Without the focus, the Moved and Ended at (400, 300) would miss the object, whose edges
        // are at 120. The focus is bound to this touch's id.
        if (e.phase == TouchPhase::Began) rt.input().setFocus(obj->shared_from_this(), e.id);
        return true;
    };
    h.touch(TouchPhase::Began, 100, 100);
    h.touch(TouchPhase::Moved, 400, 300);
    h.touch(TouchPhase::Ended, 400, 300);
    EXPECT_EQ(phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    // The focus ends with the touch.
    h.touch(TouchPhase::Began, 400, 300);
    h.touch(TouchPhase::Ended, 400, 300);
    EXPECT_EQ(phases.size(), 3u);
}

TEST_F(InputTest, UnconsumedTouchesReachRuntimeListeners) {
    // Placed away from the tested points, the owner takes no touch itself; it only ties the
    // listener to an object's life.
    auto owner = at(-100, -100, 1, 1);
    std::vector<TouchPhase> seen;
    rt.input().addTouchListener(owner, [&](const TouchEvent& e) {
        seen.push_back(e.phase);
        return false;
    });
    auto blocker = at(50, 50);
    blocker->touch = [](const TouchEvent&) { return true; };
    h.touch(TouchPhase::Began, 50, 50);  // consumed
    h.touch(TouchPhase::Began, 300, 200);
    h.touch(TouchPhase::Moved, 310, 200);
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved}));
    owner->removeSelf();
    h.touch(TouchPhase::Ended, 310, 200);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputTest, TapsCountQuickRepeatsAtOnePlace) {
    auto obj = at(100, 100);
    std::vector<int> counts;
    obj->tap = [&](const TapEvent& e) { return counts.push_back(e.numTaps), true; };
    h.tap(100, 100);
    // Close to the first tap and with no pause between, this is the second of a run; after 1000 ms
    // the count starts again at 1.
    h.tap(102, 101);
    h.advance(1000);
    h.tap(100, 100);
    // A press that wanders is no tap.
    h.touch(TouchPhase::Began, 100, 100);
    // Going 15 units away rules out the tap even though the release is back at the starting point.
    h.touch(TouchPhase::Moved, 115, 100);
    h.touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

struct ButtonTest : InputTest {
    int pressed = 0, released = 0;
    std::shared_ptr<Button> button;
    void SetUp() override {
        ButtonOptions o;
        o.defaultFile = "dev/sample-star.png";
        o.width = 48;
        o.height = 48;
        o.id = "star";
        o.onPress = [this](Button&) { ++pressed; };
        o.onRelease = [this](Button&) { ++released; };
        button = Button::create(rt.stage().get(), rt.input(), o);
        button->setPosition(240, 160);
    }
};

TEST_F(ButtonTest, FiresOnReleaseInsideOnly) {
    // The release point decides, not the path: (245, 165) is back inside the 48-unit button, while
    // (300, 160) is beyond its right edge at 264.
    struct Path {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        int fires;
    } paths[] = {
        {"straight tap", {}, {240, 160}, 1},
        {"released outside", {{300, 160}}, {300, 160}, 0},
        {"left and came back", {{300, 160}, {245, 165}}, {245, 165}, 1},
    };
    for (auto& p : paths) {
        released = 0;
        h.touch(TouchPhase::Began, 240, 160);
        EXPECT_TRUE(button->isPressed()) << p.name;
        EXPECT_TRUE(button->pressedImage()->isVisible) << p.name;
        for (auto m : p.moves) h.touch(TouchPhase::Moved, m.x, m.y);
        h.touch(TouchPhase::Ended, p.release.x, p.release.y);
        EXPECT_EQ(released, p.fires) << p.name;
        EXPECT_FALSE(button->isPressed()) << p.name;
    }
    EXPECT_NEAR(button->pressedImage()->width, 48 * 0.8f, 1e-4);
    EXPECT_EQ(h.findButton("star"), button);
}

TEST_F(ButtonTest, InactiveButtonIgnoresTouchesAndSwallowsThem) {
    auto under = at(240, 160, 100, 100);
    int underHits = 0;
    under->touch = [&](const TouchEvent& e) {
        // Adds 1 for a Began only, yet consumes every phase.
        return underHits += e.phase == TouchPhase::Began, true;
    };
    // Created after the button, this rectangle would otherwise lie above it and take the taps
    // first.
    under->toBack();
    button->isActive = false;
    h.tap(240, 160);
    EXPECT_EQ(pressed + released, 0);
    EXPECT_EQ(underHits, 0);
    button->isActive = true;
    h.tap(240, 160);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
}

// A control smaller than a fingertip is hit around its picture, which stays
// as drawn; a neighbour's own picture is never taken by that wider area. The
// same for a Button and for a drawn control (a shape with a label).
TEST_F(InputTest, ASmallControlIsHitWithinTheSmallestTouchArea) {
    std::vector<std::string> fired;
    std::vector<std::shared_ptr<DisplayObject>> made;
    auto button = [&](const char* id, float x) {
        ButtonOptions o;
        o.defaultFile = "dev/sample-star.png";
        o.width = o.height = 20;
        o.id = id;
        o.onRelease = [&fired](Button& b) { fired.push_back(b.id); };
        auto b = Button::create(rt.stage().get(), rt.input(), o);
        b->setPosition(x, 100);
        made.push_back(b);
    };
    auto drawn = [&](const char* id, float x) {
        auto r = at(x, 100, 20, 20);
        r->touchGrows = true;
        r->touch = [&fired, id](const TouchEvent& e) {
            if (e.phase == TouchPhase::Ended) fired.push_back(id);
            return true;
        };
        made.push_back(r);
    };
    // With a minimum of 30 by 36 the 20-unit control at 100 is hit from 85 to 115 across and 82 to
    // 118 down: y 116 hits, y 120 misses. The neighbour's picture starts at 112, so x 114 belongs
    // to it although "small" lies on top.
    struct Tap {
        const char* name;
        Vec2 minimum;
        Vec2 at;
        const char* hit;
    } taps[] = {
        {"on the picture", {30, 36}, {100, 100}, "small"},
        {"below it, within the area", {30, 36}, {100, 116}, "small"},
        {"below the area", {30, 36}, {100, 120}, ""},
        {"on the neighbour's picture, within the area", {30, 36}, {114, 100}, "next"},
        {"no smallest area: below the picture", {0, 0}, {100, 116}, ""},
    };
    for (auto make : {std::function<void(const char*, float)>(button), {drawn}}) {
        // The previous kind's controls must leave the stage, or they would share these points with
        // the new ones.
        for (auto& m : made) m->removeSelf();
        made.clear();
        make("next", 122);
        make("small", 100);  // drawn over its neighbour
        for (auto& t : taps) {
            fired.clear();
            rt.input().setMinTouchSize(t.minimum);
            h.tap(t.at.x, t.at.y);
            EXPECT_EQ(fired, *t.hit ? std::vector<std::string>{t.hit} : std::vector<std::string>{})
                << t.name << (make.target<decltype(drawn)>() ? " (drawn)" : " (button)");
        }
        EXPECT_FLOAT_EQ(made.back()->contentBox().w, 20);
    }
}

TEST_F(ButtonTest, AHandlerMayRemoveItsOwnButton) {
    ButtonOptions o;
    o.defaultFile = "dev/sample-star.png";
    o.width = o.height = 30;
    o.onRelease = [](Button& b) { b.removeSelf(); };
    auto b = Button::create(rt.stage().get(), rt.input(), o);
    b->setPosition(50, 50);
    std::weak_ptr<Button> w = b;
    // With the local pointer gone, an expired weak pointer after the tap shows that removal inside
    // the button's own handler leaves no owner behind.
    b.reset();
    h.tap(50, 50);
    EXPECT_TRUE(w.expired());
}

}  // namespace
