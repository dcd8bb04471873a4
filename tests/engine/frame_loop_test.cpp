// The turn every platform runs: what the player's input becomes, and when a
// new screen's first frame is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_loop.hpp"
#include "engine/harness.hpp"
#include "engine/render.hpp"

using namespace engine;

namespace {

// Runs a FrameLoop against a hidden 960x640 window and a 480x320 headless target, with a clock
// that moves only when a test adds to it. Events given to the loop come out at the listeners on a
// rectangle covering the whole content, which record them in touches and backs.
struct FrameLoopTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    SDL_Window* window = nullptr;
    HeadlessTarget target{480, 320};
    std::unique_ptr<Renderer> renderer;
    std::uint64_t now = 1000;  // the hold rule's clock
    std::unique_ptr<FrameLoop> loop;
    std::vector<TouchEvent> touches;
    int backs = 0;

    // A failed assertion here returns early and skips the test body, but TearDown still runs, so
    // TearDown has to cope with a null window and no loop.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("frame", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The loop is built with the window pointer, so this has to follow the window's creation.
        use(rt.resourceDir());
        auto bg = Rect::create(rt.stage().get(), kContentWidth, kContentHeight, rgb(27, 31, 59));
        rt.input().addTouchListener(bg, [this](const TouchEvent& e) {
            touches.push_back(e);
            return true;
        });
        rt.input().addBackListener(bg, [this] {
            ++backs;
            return true;
        });
    }
    // Goes in reverse order of construction: the loop was given the renderer and the window, so it
    // goes first, and the window goes before the video subsystem that made it.
    void TearDown() override {
        loop.reset();
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void use(const std::string& resources) {
        // The old loop was built on the old renderer, which the next assignment destroys, so the
        // loop has to go first.
        loop.reset();
        renderer = std::make_unique<Renderer>(target.renderer(), resources, rt.fonts());
        loop = std::make_unique<FrameLoop>(rt, window, target.renderer(), *renderer,
                                           [this] { return now; });
    }
    // SDL_Event is a union, so the member filled has to match the type: motion for moves, button
    // for presses and releases. Positions are window pixels, and which names the mouse, 0 unless a
    // test says otherwise.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, not pixels: 0.5 is the middle
    // whatever the window's size.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
};

// All cases share one loop, so each has to end with its button or finger lifted; a touch left down
// would carry over into the next case.
TEST_F(FrameLoopTest, TheMouseAndOneFingerPlayAndBothBackKeysGoBack) {
    struct Heard {
        TouchPhase phase;
        float x, y;
        int id;
    };
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        // Positions are in content units, half the window's pixels: the mouse at 480, 320 is heard
        // at 240, 160. A finger at 0.25, 0.5 is heard at 120, 160. The mouse reports id 1 and the
        // playing finger id 2, whatever SDL's own finger id is.
        std::vector<Heard> heard;
        int backs;
    } cases[] = {
        {"the mouse is touch 1, in content units",
         {mouse(SDL_MOUSEBUTTONDOWN, 480, 320), mouse(SDL_MOUSEMOTION, 96, 64),
          mouse(SDL_MOUSEBUTTONUP, 96, 64)},
         {{TouchPhase::Began, 240, 160, 1},
          {TouchPhase::Moved, 48, 32, 1},
          {TouchPhase::Ended, 48, 32, 1}},
         0},
        {"a move without a press is no touch", {mouse(SDL_MOUSEMOTION, 10, 10)}, {}, 0},
        {"the system's mouse copies of a finger are not touches",
         {mouse(SDL_MOUSEBUTTONDOWN, 480, 320, SDL_TOUCH_MOUSEID),
          mouse(SDL_MOUSEBUTTONUP, 480, 320, SDL_TOUCH_MOUSEID)},
         {},
         0},
        {"one finger plays; a second is ignored until the first lifts",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
          finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
          finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.25f, 0.5f),
          finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), finger(SDL_FINGERUP, 8, 0.1f, 0.1f)},
         {{TouchPhase::Began, 240, 160, 2},
          {TouchPhase::Moved, 120, 160, 2},
          {TouchPhase::Ended, 120, 160, 2},
          {TouchPhase::Began, 48, 32, 2},
          {TouchPhase::Ended, 48, 32, 2}},
         0},
        {"Esc and the phone's back key go back, a held key once",
         {key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_AC_BACK), key(SDLK_a)},
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touches.clear();
        backs = 0;
        for (const SDL_Event& e : c.events) loop->handle(e);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(touches.size(), c.heard.size());
        for (std::size_t i = 0; i < touches.size(); ++i) {
            EXPECT_EQ(touches[i].phase, c.heard[i].phase) << i;
            EXPECT_FLOAT_EQ(touches[i].x, c.heard[i].x) << i;
            EXPECT_FLOAT_EQ(touches[i].y, c.heard[i].y) << i;
            EXPECT_EQ(touches[i].id, c.heard[i].id) << i;
        }
        EXPECT_EQ(backs, c.backs);
    }
}

TEST_F(FrameLoopTest, LosingTheFocusMidDragCancelsTheTouch) {
    loop->handle(mouse(SDL_MOUSEBUTTONDOWN, 480, 320));
    loop->cancelTouch();
    // This release adds nothing: the list stays at two, the press and the cancel.
    loop->handle(mouse(SDL_MOUSEBUTTONUP, 480, 320));  // released elsewhere, later
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, TouchPhase::Cancelled);
}

// A new screen keeps the old frame up while its pictures decode, a quarter
// of a second at most; then it is drawn, decoding what is left.
TEST_F(FrameLoopTest, ANewScreenIsHeldWhileItsPicturesDecodeAQuarterSecondAtMost) {
    bool ready = false;
    int drawn = 0, presented = 0;
    // A second loop whose screen is three callbacks over the locals above, so the test decides
    // when the pictures are ready. The locals are captured by reference and are declared first so
    // that they outlive the loop.
    FrameLoop held(rt, window,
                   FrameLoop::Screen{.prepare = [&] { return ready; },
                                     .draw = [&] { ++drawn; },
                                     .present = [&] { ++presented; }},
                   [this] { return now; });
    // The steps run on one loop and build on each other. The hold starts at 1000, still stands
    // exactly kMaxHoldMs later and ends one millisecond after that. A ready step follows, so the
    // next unready one starts a new hold with its own full allowance.
    struct Step {
        std::uint64_t after;  // ms on the hold rule's clock since the step before
        bool ready;
        bool drawn;
        bool holding;
    } steps[] = {
        {.after = 0, .ready = false, .drawn = false, .holding = true},
        {.after = FrameLoop::kMaxHoldMs, .ready = false, .drawn = false, .holding = true},
        {.after = 1, .ready = false, .drawn = true, .holding = false},  // past it: drawn anyway
        {.after = 16, .ready = true, .drawn = true, .holding = false},
        {.after = 16, .ready = false, .drawn = false, .holding = true},  // the next screen
        {.after = 100, .ready = true, .drawn = true, .holding = false},  // in before the bound
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        now += s.after;
        ready = s.ready;
        // drawn counts over all steps, so the difference shows that this one call drew once or not
        // at all.
        const int before = drawn;
        EXPECT_EQ(held.advanceAndDraw().drawn, s.drawn);
        EXPECT_EQ(drawn - before, s.drawn ? 1 : 0);
        // A held frame must not be presented either, or the old picture would not stay up.
        EXPECT_EQ(presented, drawn);
        EXPECT_EQ(held.holding(), s.holding);
    }
}

}  // namespace
