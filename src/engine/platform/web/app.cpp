// The browser's window: the canvas of the page. The browser owns the loop and
// calls a frame at its display's rate; the runtime's fixed physics step keeps
// the flights the same at any rate. A frame is the desktop's turn
// (FrameLoop): the same input, update, hold rule and drawing.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/app.hpp"
#include "engine/frame_loop.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"

namespace engine {

struct App::Impl {
    Impl(Runtime& rt, AppOptions options) : rt(rt), opt(std::move(options)) {}
    ~Impl() {
        SDL_DelEventWatch(watchVisibility, this);
        loop.reset();
        delete renderer;
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool open();
    int run();

    // Page hidden and shown arrive while the page stops drawing frames, so
    // they are handled as they happen rather than at the next frame.
    static int watchVisibility(void* user, SDL_Event* e);
    static void frame(void* user);

    Runtime& rt;
    AppOptions opt;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    Renderer* renderer = nullptr;
    // The turn the browser calls, made in run().
    std::unique_ptr<FrameLoop> loop;
    bool hidden = false;
    bool shown = false;
    bool decodingAhead = false;
    WindowState state;
};

// A fingertip's smallest reliable target, in CSS pixels: the touch area of
// every smaller button grows to it, whatever the page's size.
constexpr float kMinTouchCssPx = 44;

int App::Impl::watchVisibility(void* user, SDL_Event* e) {
    auto* app = static_cast<Impl*>(user);
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN && !app->hidden) {
        app->hidden = true;
        app->rt.events().dispatch(SystemEvent{SystemEvent::Type::Suspend});
    } else if (e->window.event == SDL_WINDOWEVENT_SHOWN && app->hidden) {
        app->hidden = false;
        if (app->loop) app->loop->restartClock();
        app->rt.events().dispatch(SystemEvent{SystemEvent::Type::Resume});
    }
    return 0;
}

bool App::Impl::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        rt.debug(std::string("video: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The page sizes the canvas to the whole window; SDL follows its size.
    double cssW = 960, cssH = 640;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    window =
        SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         std::max(1, static_cast<int>(cssW)), std::max(1, static_cast<int>(cssH)),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        rt.debug(std::string("window: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Asking for a driver by name turns SDL's batching off; without it every
    // picture drawn went to WebGL as a draw of its own with all its state.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        rt.debug(std::string("renderer: ") + SDL_GetError());
        return false;
    }
    renderer = new Renderer(sdl, rt.resourceDir(), rt.fonts());
    if (opt.pictureCacheBytes) renderer->setPictureCacheBytes(*opt.pictureCacheBytes);
    if (!opt.decodeAhead.empty()) {
        renderer->decodeSoon(opt.decodeAhead);
        decodingAhead = true;
    }
    SDL_AddEventWatch(watchVisibility, this);
    return true;
}

void App::Impl::frame(void* user) {
    auto& app = *static_cast<Impl*>(user);
    FrameLoop& loop = *app.loop;
    int w = 0, h = 0;
    SDL_GetWindowSize(app.window, &w, &h);  // CSS pixels
    if (w > 0 && h > 0)
        app.rt.input().setMinTouchSize({kMinTouchCssPx * kContentWidth / static_cast<float>(w),
                                        kMinTouchCssPx * kContentHeight / static_cast<float>(h)});
    SDL_Event e;
    while (SDL_PollEvent(&e)) loop.handle(e);
    // Nothing to show until the game has a screen: presenting a black canvas
    // of a phone's pixels each frame took the start's time from the page's
    // storage answers that the game waits for.
    // The first screen's pictures decode meanwhile, so that its first frame
    // draws at once once the game is made.
    if (app.rt.scenes().currentName().empty() && !app.rt.scenes().hasPending()) {
        if (app.decodingAhead) app.decodingAhead = !app.renderer->decodeTurn();
        return;
    }
    // The canvas keeps the old frame while a new screen's pictures decode, a
    // few a frame, as long as the desktop's window does.
    const bool drawn = loop.advanceAndDraw().drawn;
    // "Loading" goes in the frame that first shows the game, not frames later.
    if (drawn && !app.shown) {
        app.shown = true;
        EM_ASM({
            if (Module.bingleShown) Module.bingleShown();
        });
    }
}

}  // namespace engine

// Whether the canvas still shows the old screen while a new one's pictures
// decode (for measuring what the player sees): the page asks
// Module._bingleHolding(), which run() points here.
extern "C" EMSCRIPTEN_KEEPALIVE int bingleHoldingOf(const engine::FrameLoop* loop) {
    return loop && loop->holding() ? 1 : 0;
}

namespace engine {

int App::Impl::run() {
    if (!window && !open()) return 1;
    if (!loop) loop = std::make_unique<FrameLoop>(rt, window, sdl, *renderer);
    EM_ASM(
        {
            Module._bingleHolding = function() {
                return Module._bingleHoldingOf($0);
            };
        },
        loop.get());
    // Returns at once: from here the browser calls a frame at its own rate.
    emscripten_set_main_loop_arg(frame, this, 0, 0);
    return 0;
}

App::App(Runtime& rt, AppOptions options) : impl_(std::make_unique<Impl>(rt, std::move(options))) {}

App::~App() = default;

bool App::open() {
    return impl_->open();
}

int App::run(long) {
    return impl_->run();
}

const WindowState& App::windowState() const {
    return impl_->state;
}

SDL_Window* App::window() const {
    return impl_->window;
}

}  // namespace engine
