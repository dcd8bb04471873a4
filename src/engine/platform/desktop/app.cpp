/*
 * Opens the game window, its SDL renderer and the engine's Renderer, then runs the main loop until
 * the player quits or a turn limit is reached. App only forwards to Impl, which owns the SDL
 * objects. Each turn drains the event queue, lets FrameLoop advance and draw, reports timings,
 * paces the next turn and last looks for a window change to report. Window events only update
 * state_ and a timestamp; reportWindow passes the result on once it has settled. run() calls
 * open() itself when there is no window yet.
 */
#include "engine/app.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/frame_loop.hpp"
#include "engine/frame_pacer.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {
// A player's change settles this long before it is reported.
constexpr std::uint64_t kSettleMs = 500;
}  // namespace

struct App::Impl {
    Impl(Runtime& rt, AppOptions options) : rt_(rt), opt_(std::move(options)) {
        // Both start equal, so the opening size is not reported as a change.
        state_ = reported_ = opt_.window;
    }
    // Teardown runs in reverse order of creation: renderer_ was built on sdl_, and sdl_ belongs to
    // window_. The null checks let this run after an open() that stopped halfway.
    ~Impl() {
        delete renderer_;
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool open();
    int run(long maxFrames);
    void windowChanged();
    void warmUpDriver();
    void reportWindow(bool force);

    Runtime& rt_;
    AppOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    Renderer* renderer_ = nullptr;
    // Pairs the events: one Suspend per minimise, and Resume only after a Suspend.
    bool minimised_ = false;
    // state_ is the latest known state, reported_ the last one the listener was told about.
    WindowState state_, reported_;
    std::uint64_t changedAt_ = 0;  // SDL ticks of an unreported change, 0: none
};

App::App(Runtime& rt, AppOptions options) : impl_(std::make_unique<Impl>(rt, std::move(options))) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
App::~App() = default;

bool App::open() {
    return impl_->open();
}

int App::run(long maxFrames) {
    return impl_->run(maxFrames);
}

const WindowState& App::windowState() const {
    return impl_->state_;
}

SDL_Window* App::window() const {
    return impl_->window_;
}

bool App::Impl::open() {
    // The first screen's pictures decode on other threads while video starts,
    // the window opens and the game loads (about 3 ms here).
    std::shared_ptr<Renderer::Ahead> ahead;
    if (!opt_.decodeAhead.empty()) {
        // Judged from the requested state, as no window exists yet. Both sides must reach twice
        // the content size: a window 2 times as wide but 1.5 times as high does not count.
        const bool hiRes = state_.fullscreen || (state_.width >= 2 * kContentWidth &&
                                                 state_.height >= 2 * kContentHeight);
        ahead = Renderer::decodeAhead(rt_.resourceDir(), opt_.decodeAhead, hiRes);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        rt_.debug(std::string("video: ") + SDL_GetError());
        return false;
    }
    // SDL reads this hint when a texture is created, so it must be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (state_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               state_.width, state_.height, flags);
    if (!window_) {
        rt_.debug(std::string("window: ") + SDL_GetError());
        return false;
    }
    if (!opt_.icon.empty()) {
        if (SDL_Surface* icon = IMG_Load((rt_.resourceDir() + "/" + opt_.icon).c_str())) {
            // SDL keeps its own copy of the icon, so the surface can be freed at once. An icon
            // that fails to load is skipped and the window still opens.
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // This fallback does not ask for vsync, which is why run() queries the flags instead of
    // assuming them.
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        rt_.debug(std::string("renderer: ") + SDL_GetError());
        return false;
    }
    warmUpDriver();
    renderer_ = new Renderer(sdl_, rt_.resourceDir(), rt_.fonts());
    if (opt_.pictureCacheBytes) renderer_->setPictureCacheBytes(*opt_.pictureCacheBytes);
    renderer_->adopt(ahead);
    return true;
}

void App::Impl::warmUpDriver() {
    // A GL driver prepares each kind of draw the first time it is asked for
    // one (about 40 ms of the first menu frame under a software GL): ask for
    // every kind the game draws now, while the window is still blank.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    // Failure is ignored here and below: the warm-up only saves time later.
    if (!s) return;
    SDL_FillRect(s, nullptr, 0x80ffffff);
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, s)) {
        const SDL_Rect r{0, 0, 16, 16};
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
            SDL_SetTextureBlendMode(t, mode);
            SDL_RenderCopy(sdl_, t, nullptr, &r);
            SDL_RenderCopyEx(sdl_, t, nullptr, &r, 30.0, nullptr, SDL_FLIP_HORIZONTAL);
        }
        const SDL_Vertex v[3] = {{{0, 0}, {255, 255, 255, 128}, {0, 0}},
                                 {{16, 0}, {255, 255, 255, 128}, {1, 0}},
                                 {{0, 16}, {255, 255, 255, 128}, {0, 1}}};
        SDL_RenderGeometry(sdl_, t, v, 3, nullptr, 0);
        SDL_RenderGeometry(sdl_, nullptr, v, 3, nullptr, 0);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, 255, 255, 255, 128);
        SDL_RenderFillRect(sdl_, &r);
        SDL_RenderDrawLine(sdl_, 0, 0, 16, 16);
        // The opaque clear wipes the trial shapes, and nothing is presented, so they never reach
        // the screen.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        // SDL batches draw calls; the flush hands them to the driver now instead of during a later
        // frame.
        SDL_RenderFlush(sdl_);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
}

void App::Impl::windowChanged() {
    WindowState now = state_;
    now.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Full screen keeps the windowed size to come back to.
    if (!now.fullscreen) SDL_GetWindowSize(window_, &now.width, &now.height);
    // F11 calls this directly and the size event that follows calls it again; the repeat finds
    // nothing new and leaves the timer alone.
    if (now == state_) return;
    state_ = now;
    // At least 1, because 0 means that no change is waiting.
    changedAt_ = std::max<std::uint64_t>(1, SDL_GetTicks64());
}

// Each further change restarts the wait: changes at 1000 and 1300 ms give one report, at the first
// call from 1800 ms on. A change undone before then is dropped without a report. `force` skips the
// wait.
void App::Impl::reportWindow(bool force) {
    if (changedAt_ == 0) return;
    if (!force && SDL_GetTicks64() - changedAt_ < kSettleMs) return;
    changedAt_ = 0;
    if (state_ == reported_) return;
    reported_ = state_;
    if (opt_.onWindowChange) opt_.onWindowChange(state_);
}

// Returns 1 if opening fails, otherwise 0 when the loop ends. A maxFrames of 0 or less means no
// limit.
int App::Impl::run(long maxFrames) {
    if (!window_ && !open()) return 1;
    Uint64 freq = SDL_GetPerformanceFrequency();
    bool vsync = false;
    {
        SDL_RendererInfo info;
        // If the query fails, vsync stays false.
        if (SDL_GetRendererInfo(sdl_, &info) == 0) vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    }
    FramePacer pacer(vsync);
    FrameLoop loop(rt_, window_, sdl_, *renderer_);
    const Uint64 start = SDL_GetPerformanceCounter();
    long frames = 0;
    bool running = true;
    auto msBetween = [freq](Uint64 a, Uint64 b) {
        // The counters are unsigned, so `a` must not be later than `b`. With 10,000,000 ticks a
        // second, 166,667 ticks give about 16.67 ms.
        return static_cast<double>(b - a) * 1000.0 / static_cast<double>(freq);
    };
    while (running) {
        const Uint64 turnStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    // Ends the loop only after this turn, which still draws and reports.
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11) {
                        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        windowChanged();
                    } else {
                        loop.handle(e);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) windowChanged();
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                        minimised_ = true;
                        rt_.events().dispatch(SystemEvent{SystemEvent::Type::Suspend});
                    } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                               minimised_) {
                        // Restoring a window can raise both events; clearing the flag lets only
                        // the first send Resume.
                        minimised_ = false;
                        rt_.events().dispatch(SystemEvent{SystemEvent::Type::Resume});
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        loop.cancelTouch();
                    }
                    break;
                default:
                    loop.handle(e);
                    break;
            }
        }
        const FrameLoop::Turn turn = loop.advanceAndDraw();
        AppOptions::FrameWork work;
        work.drawn = turn.drawn;
        if (turn.drawn)
            work.presentMs = msBetween(turn.workEnd, SDL_GetPerformanceCounter());
        else
            renderer_->waitForPictures(2);  // the old frame stays up meanwhile
        // Ends at workEnd, so neither presenting nor waiting for pictures counts as work.
        work.workMs = msBetween(turnStart, turn.workEnd);
        if (opt_.onFrameWork) opt_.onFrameWork(work);
        double presented = msBetween(start, SDL_GetPerformanceCounter());
        // Only presented frames are paced: a turn that keeps the old frame up
        // while pictures decode presents nothing, and once pacing, counting it
        // as a frame made the new screen's first frame wait for a deadline.
        double wait = work.drawn ? pacer.afterPresent(presented) : 0;
        // SDL_Delay sleeps whole milliseconds and may overrun by a little; the
        // pacer's deadlines absorb both.
        if (wait >= 1.0) SDL_Delay(static_cast<Uint32>(wait));
        // Counts turns, including those that drew nothing.
        if (maxFrames > 0 && ++frames >= maxFrames) running = false;
        // The last turn forces the report, so a change made less than kSettleMs before quitting is
        // not lost.
        reportWindow(!running);
    }
    return 0;
}

}  // namespace engine
