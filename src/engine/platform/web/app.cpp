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

namespace {

// The turn the browser calls, made in run(); the page's visibility and the
// measuring page read it between frames.
FrameLoop* loop = nullptr;
Runtime* pageRuntime = nullptr;
SDL_Window* pageWindow = nullptr;
bool hidden = false;

// A fingertip's smallest reliable target, in CSS pixels: the touch area of
// every smaller button grows to it, whatever the page's size.
constexpr float kMinTouchCssPx = 44;

// Page hidden and shown arrive while the page stops drawing frames, so they
// are handled as they happen rather than at the next frame.
int watchVisibility(void* user, SDL_Event* e) {
    auto* rt = static_cast<Runtime*>(user);
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN && !hidden) {
        hidden = true;
        rt->events().dispatch(SystemEvent{SystemEvent::Type::Suspend});
    } else if (e->window.event == SDL_WINDOWEVENT_SHOWN && hidden) {
        hidden = false;
        if (loop) loop->restartClock();
        rt->events().dispatch(SystemEvent{SystemEvent::Type::Resume});
    }
    return 0;
}

}  // namespace

App::App(Runtime& rt, AppOptions options) : rt_(rt), opt_(std::move(options)) {}

App::~App() {
    SDL_DelEventWatch(watchVisibility, &rt_);
    delete renderer_;
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

bool App::open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        rt_.debug(std::string("video: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The page sizes the canvas to the whole window; SDL follows its size.
    double cssW = 960, cssH = 640;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    window_ =
        SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         std::max(1, static_cast<int>(cssW)), std::max(1, static_cast<int>(cssH)),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        rt_.debug(std::string("window: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Asking for a driver by name turns SDL's batching off; without it every
    // picture drawn went to WebGL as a draw of its own with all its state.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        rt_.debug(std::string("renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = new Renderer(sdl_, rt_.resourceDir(), rt_.fonts());
    if (opt_.pictureCacheBytes) renderer_->setPictureCacheBytes(*opt_.pictureCacheBytes);
    SDL_AddEventWatch(watchVisibility, &rt_);
    return true;
}

namespace {

void frame() {
    int w = 0, h = 0;
    SDL_GetWindowSize(pageWindow, &w, &h);  // CSS pixels
    if (w > 0 && h > 0)
        pageRuntime->input().setMinTouchSize(
            {kMinTouchCssPx * kContentWidth / static_cast<float>(w),
             kMinTouchCssPx * kContentHeight / static_cast<float>(h)});
    SDL_Event e;
    while (SDL_PollEvent(&e)) loop->handle(e);
    // The canvas keeps the old frame while a new screen's pictures decode, a
    // few a frame, as long as the desktop's window does.
    loop->advanceAndDraw();
}

}  // namespace

// Whether the canvas still shows the old screen while a new one's pictures
// decode (for measuring what the player sees).
extern "C" EMSCRIPTEN_KEEPALIVE int bingleHolding() {
    return loop && loop->holding() ? 1 : 0;
}

int App::run(long) {
    if (!window_ && !open()) return 1;
    static FrameLoop turn(rt_, window_, sdl_, *renderer_);
    loop = &turn;
    pageRuntime = &rt_;
    pageWindow = window_;
    // Returns at once: from here the browser calls a frame at its own rate.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

}  // namespace engine
