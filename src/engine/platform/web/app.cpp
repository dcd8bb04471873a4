// The browser's window: the canvas of the page. The browser owns the loop and
// calls a frame at its display's rate; the runtime's fixed physics step keeps
// the flights the same at any rate. Touch plays with one finger; the mouse is
// a finger too, minus the copies the browser makes of touches; Esc is the
// back key.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/app.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {

// What a frame needs of the App, handed over by run().
struct Loop {
    Runtime* rt = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    Renderer* renderer = nullptr;
    bool mouseDown = false;
    Uint64 last = 0;
    SDL_FingerID finger = 0;  // the finger that plays
    bool fingerDown = false;
    // Frames a new screen has kept the old one up, decoding its pictures.
    int held = 0;
    bool hidden = false;
};
Loop loop;

// Page hidden and shown arrive while the page stops drawing frames, so they
// are handled as they happen rather than at the next frame.
int watchVisibility(void* user, SDL_Event* e) {
    auto* rt = static_cast<Runtime*>(user);
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN && !loop.hidden) {
        loop.hidden = true;
        rt->events().dispatch(SystemEvent{SystemEvent::Type::Suspend});
    } else if (e->window.event == SDL_WINDOWEVENT_SHOWN && loop.hidden) {
        loop.hidden = false;
        loop.last = SDL_GetPerformanceCounter();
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

void toContent(int wx, int wy, float& cx, float& cy) {
    int w = 1, h = 1;
    SDL_GetWindowSize(loop.window, &w, &h);
    cx = static_cast<float>(wx) * kContentWidth / static_cast<float>(std::max(1, w));
    cy = static_cast<float>(wy) * kContentHeight / static_cast<float>(std::max(1, h));
}

void frame() {
    Runtime& rt = *loop.rt;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        float cx = 0, cy = 0;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                toContent(e.button.x, e.button.y, cx, cy);
                loop.mouseDown = true;
                rt.touch(TouchPhase::Began, cx, cy, 1);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !loop.mouseDown) break;
                toContent(e.motion.x, e.motion.y, cx, cy);
                rt.touch(TouchPhase::Moved, cx, cy, 1);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (!loop.mouseDown) break;
                toContent(e.button.x, e.button.y, cx, cy);
                loop.mouseDown = false;
                rt.touch(TouchPhase::Ended, cx, cy, 1);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger plays; others are ignored until it lifts.
                if (e.type == SDL_FINGERDOWN && !loop.fingerDown) {
                    loop.fingerDown = true;
                    loop.finger = e.tfinger.fingerId;
                } else if (!loop.fingerDown || e.tfinger.fingerId != loop.finger) {
                    break;
                } else if (e.type == SDL_FINGERDOWN) {
                    break;
                }
                TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
                if (e.type == SDL_FINGERUP) loop.fingerDown = false;
                rt.touch(ph, e.tfinger.x * kContentWidth, e.tfinger.y * kContentHeight, 2);
                break;
            }
            case SDL_KEYDOWN:
                // Esc is the back key, as on the desktop; a held key is one press.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) rt.input().back();
                break;
            case SDL_APP_TERMINATING:
                rt.events().dispatch(SystemEvent{SystemEvent::Type::Exit});
                break;
            default:
                break;
        }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - loop.last) * 1000.0 /
                static_cast<double>(SDL_GetPerformanceFrequency());
    loop.last = now;
    rt.frame(std::min(dt, 100.0));
    // The canvas keeps the old frame while a new screen's pictures decode, a few
    // a frame; past a quarter of a second the rest are decoded by the frame.
    if (!loop.renderer->prepare(*rt.stage()) && ++loop.held <= 15) return;
    loop.held = 0;
    loop.renderer->drawFrame(*rt.stage());
    SDL_RenderPresent(loop.sdl);
}

}  // namespace

// Whether the canvas still shows the old screen while a new one's pictures
// decode (for measuring what the player sees).
extern "C" EMSCRIPTEN_KEEPALIVE int bingleHolding() {
    return loop.held;
}

int App::run(long) {
    if (!window_ && !open()) return 1;
    loop.rt = &rt_;
    loop.window = window_;
    loop.sdl = sdl_;
    loop.renderer = renderer_;
    loop.last = SDL_GetPerformanceCounter();
    // Returns at once: from here the browser calls a frame at its own rate.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

}  // namespace engine
