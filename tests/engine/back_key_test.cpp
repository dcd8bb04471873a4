// The back key goes to whatever is drawn on top and shown: alerts over pop-ups
// over overlays over scenes; a listener may pass it down.
#include <gtest/gtest.h>

#include "engine/harness.hpp"

using namespace engine;

namespace {

struct BackKeyTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    std::vector<std::string> heard;
    // A group in `layer` whose back listener records `name` and answers `takes`.
    std::shared_ptr<Group> layer(const std::shared_ptr<Group>& parent, const std::string& name,
                                 bool takes = true) {
        // The parent keeps the new group alive, so a caller may drop the returned pointer, as the
        // tests do for "declines", and the listener still hears the key.
        auto g = Group::create(parent.get());
        rt.input().addBackListener(g, [this, name, takes] {
            heard.push_back(name);
            return takes;
        });
        return g;
    }
};

TEST_F(BackKeyTest, TheTopmostShownOwnerAnswersFirst) {
    auto scene = layer(rt.sceneLayer(), "scene");
    // The overlay is a child of the scene and so is drawn over it, which is why it must be asked
    // before its parent.
    auto overlay = layer(scene, "overlay");
    // Registered last, but drawn beneath the overlay.
    auto hud = Group::create(scene.get());
    // Without this the hud, inserted later, would lie above the overlay. The order of drawing
    // decides who is asked, not the order of registering.
    overlay->toFront();
    rt.input().addBackListener(hud, [this] {
        heard.push_back("hud");
        return true;
    });
    auto popup = layer(rt.popupLayer(), "popup");

    // The changes add up: each step keeps what the earlier ones removed or hid, so the key falls
    // one owner further each time, from the pop-up to nobody.
    struct Step {
        std::function<void()> change;
        std::vector<std::string> heard;
    } steps[] = {
        {[] {}, {"popup"}},
        {[&] { popup->removeSelf(); }, {"overlay"}},
        {[&] { overlay->isVisible = false; }, {"hud"}},
        {[&] { hud->removeSelf(); }, {"scene"}},
        {[&] { scene->isVisible = false; }, {}},
    };
    for (auto& s : steps) {
        s.change();
        heard.clear();
        // The result says whether anyone took the key. In the last step the scene is hidden, so
        // nothing is heard and the press is reported as not handled.
        EXPECT_EQ(rt.input().back(), !s.heard.empty());
        EXPECT_EQ(heard, s.heard);
    }
}

TEST_F(BackKeyTest, AListenerThatDeclinesPassesItDown) {
    auto scene = layer(rt.sceneLayer(), "scene");
    layer(scene, "declines", false);
    EXPECT_TRUE(rt.input().back());
    // Both are asked, child first. The result above is still true because the scene took what the
    // child declined.
    EXPECT_EQ(heard, (std::vector<std::string>{"declines", "scene"}));
}

TEST_F(BackKeyTest, AnAlertGivesItsCancelAnswer) {
    layer(rt.popupLayer(), "popup");
    // Answers count buttons from 1, and the default is the last one: one button gives 1, two give
    // 2. An asked-for 1 in "OK", "Log Out" is kept, while 7 of two buttons falls back to 2.
    struct Case {
        std::vector<std::string> buttons;
        int cancel;  // as asked for; 0: the default
        int answer;
    } cases[] = {
        {{"OK"}, 0, 1},
        {{"Buy Now", "Not Now"}, 0, 2},
        {{"OK", "Log Out"}, 1, 1},
        {{"Yes", "No"}, 7, 2},  // out of range: the default
    };
    for (auto& c : cases) {
        int got = 0;
        rt.alerts().show(
            nullptr, "T", "text", c.buttons, [&](int a) { got = a; }, c.cancel);
        heard.clear();
        EXPECT_TRUE(rt.input().back());
        EXPECT_EQ(got, c.answer) << c.buttons[0];
        EXPECT_FALSE(rt.alerts().isOpen());
        EXPECT_TRUE(heard.empty()) << "the pop-up beneath heard it";
    }
    // Two queued alerts need two presses.
    rt.alerts().show(nullptr, "A", "", {"OK"}, nullptr);
    // The second alert waits behind the first, so one press closes A and leaves B showing. Neither
    // has an answer callback.
    rt.alerts().show(nullptr, "B", "", {"OK"}, nullptr);
    rt.input().back();
    ASSERT_TRUE(rt.alerts().isOpen());
    EXPECT_EQ(rt.alerts().current()->title, "B");
}

TEST_F(BackKeyTest, AButtonAnswersAsATapWouldAndNotWhileInactive) {
    int presses = 0, releases = 0;
    ButtonOptions o;
    o.defaultFile = "images/coin.png";
    o.width = o.height = 20;
    o.onPress = [&](Button&) { ++presses; };
    o.onRelease = [&](Button& b) {
        ++releases;
        // The button leaves the tree inside its own callback; the test's pointer b still holds the
        // object until it is reset below.
        b.removeSelf();  // closing controls remove themselves
    };
    auto scene = layer(rt.sceneLayer(), "scene");
    auto b = Button::create(scene.get(), rt.input(), o);
    b->answersBack();

    b->isActive = false;
    // The press is used up without calling the button or the scene beneath, so a disabled control
    // does not let the key through.
    EXPECT_TRUE(rt.input().back()) << "an inactive control still holds the key";
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(heard.empty());

    b->isActive = true;
    EXPECT_TRUE(rt.input().back());
    // One back key gives a press and then a release, so both callbacks run once.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(heard.empty());

    // The button has already removed itself, so this drops the test's pointer to it and the next
    // press reaches the scene.
    b.reset();
    EXPECT_TRUE(rt.input().back());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"scene"}));
}

TEST_F(BackKeyTest, NothingAnswersWhileBusy) {
    layer(rt.sceneLayer(), "scene");
    rt.busy().set(true);
    // While busy the key counts as handled though no listener runs; the same press reaches the
    // scene once busy is cleared.
    EXPECT_TRUE(rt.input().back());
    EXPECT_TRUE(heard.empty());
    rt.busy().set(false);
    EXPECT_TRUE(rt.input().back());
    EXPECT_EQ(heard, (std::vector<std::string>{"scene"}));
}

}  // namespace
