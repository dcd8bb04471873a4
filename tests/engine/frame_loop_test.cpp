// The turn every platform runs: what the player's input becomes, and when a
// new screen's first frame is drawn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/frame_loop.hpp"
#include "engine/harness.hpp"
#include "engine/render.hpp"

using namespace engine;

namespace {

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

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("frame", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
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
    void TearDown() override {
        loop.reset();
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void use(const std::string& resources) {
        loop.reset();
        renderer = std::make_unique<Renderer>(target.renderer(), resources, rt.fonts());
        loop = std::make_unique<FrameLoop>(rt, window, target.renderer(), *renderer,
                                           [this] { return now; });
    }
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

TEST_F(FrameLoopTest, TheMouseAndOneFingerPlayAndBothBackKeysGoBack) {
    struct Heard {
        TouchPhase phase;
        float x, y;
        int id;
    };
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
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
    loop->handle(mouse(SDL_MOUSEBUTTONUP, 480, 320));  // released elsewhere, later
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, TouchPhase::Cancelled);
}

// A new screen keeps the old frame up while a picture decodes (one whose file
// is a pipe nobody has written yet), a quarter of a second at most.
TEST_F(FrameLoopTest, ANewScreenIsHeldWhileItsPicturesDecodeAQuarterSecondAtMost) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bingle-hold-" + std::to_string(::getpid()));
    fs::create_directories(dir / "dev");
    const fs::path slow = dir / "dev/slow.png";
    ASSERT_EQ(::mkfifo(slow.c_str(), 0600), 0);
    use(dir.string());
    Image::create(rt.stage().get(), "dev/slow.png", 48, 48);
    // Once the test lets it (or after two seconds, so that a frame drawn too
    // early fails rather than waits for ever), the pipe gives the star's bytes
    // to whoever opens it to read: a decode worker or the frame itself.
    std::string star;
    {
        std::ifstream f(fs::path(rt.resourceDir()) / "dev/sample-star.png", std::ios::binary);
        star.assign(std::istreambuf_iterator<char>(f), {});
    }
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> done = false;
    // A reader that has what it needs may close its end while the pipe is written.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        {
            std::unique_lock lock(m);
            cv.wait_for(lock, std::chrono::seconds(2), [&] { return release; });
        }
        while (!done) {
            int fd = ::open(slow.c_str(), O_WRONLY | O_NONBLOCK);  // fails while nobody reads
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            for (std::size_t at = 0; at < star.size();) {
                ssize_t n = ::write(fd, star.data() + at, star.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    });
    EXPECT_FALSE(loop->advanceAndDraw().drawn);
    EXPECT_TRUE(loop->holding());
    now += FrameLoop::kMaxHoldMs;
    EXPECT_FALSE(loop->advanceAndDraw().drawn) << "held for the whole quarter second";
    now += 1;
    // Past it the frame is drawn, decoding what is left.
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_one();
    const bool drawn = loop->advanceAndDraw().drawn;
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(loop->holding());
    loop.reset();
    renderer.reset();  // its workers may still read the pipe meanwhile
    done = true;
    writer.join();
    std::signal(SIGPIPE, oldPipe);
    fs::remove_all(dir);
}

}  // namespace
