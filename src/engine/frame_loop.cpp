/*
 * Feeds SDL input to the runtime and runs each turn: advance the game by the real time elapsed,
 * then draw or keep the old frame up. The mouse and finger flags pair each Began with one Ended or
 * Cancelled, so stray releases and movements are dropped. Game time comes from the performance
 * counter, while the limit on holding a frame is counted on a separate clock that the caller can
 * replace.
 */
#include "engine/frame_loop.hpp"

#include <algorithm>

#include "engine/render.hpp"
#include "engine/runtime.hpp"

namespace engine {

// The callbacks keep references to the runtime and renderer, which must outlive the loop. The
// stage is fetched on each call, so a replaced stage is picked up.
FrameLoop::FrameLoop(Runtime& rt, SDL_Window* window, SDL_Renderer* sdl, Renderer& renderer,
                     std::function<std::uint64_t()> nowMs)
    : FrameLoop(rt, window,
                Screen{
                    .prepare = [&rt, &renderer] { return renderer.prepare(*rt.stage()); },
                    .draw =
                        [&rt, &renderer, sdl] {
                            renderer.drawFrame(*rt.stage());
                            // Queued drawing runs here rather than inside the
                            // present, so the frame's work is timed apart from
                            // the wait for the display (a software GL still
                            // rasterizes some of it in the present).
                            SDL_RenderFlush(sdl);
                        },
                    .present = [sdl] { SDL_RenderPresent(sdl); },
                },
                std::move(nowMs)) {}

// The clock starts here, so the first turn covers the time since construction.
FrameLoop::FrameLoop(Runtime& rt, SDL_Window* window, Screen screen,
                     std::function<std::uint64_t()> nowMs)
    : rt_(rt),
      window_(window),
      screen_(std::move(screen)),
      nowMs_(nowMs ? std::move(nowMs) : [] { return std::uint64_t{SDL_GetTicks64()}; }),
      last_(SDL_GetPerformanceCounter()) {}

// Scales by the window's size, in the units mouse events use: x = 400 in a window 800 wide is half
// of kContentWidth. The lower bound of 1 avoids dividing by zero.
void FrameLoop::toContent(int wx, int wy, float& cx, float& cy) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    cx = static_cast<float>(wx) * kContentWidth / static_cast<float>(std::max(1, w));
    cy = static_cast<float>(wy) * kContentHeight / static_cast<float>(std::max(1, h));
}

void FrameLoop::handle(const SDL_Event& e) {
    float cx = 0, cy = 0;
    switch (e.type) {
        case SDL_KEYDOWN:
            // A held key is one press: a pause must not flicker.
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                !e.key.repeat)
                rt_.input().back();
            break;
        // The mouse is touch 1, minus the copies the system makes of fingers.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            toContent(e.button.x, e.button.y, cx, cy);
            mouseDown_ = true;
            rt_.touch(TouchPhase::Began, cx, cy, 1);
            break;
        case SDL_MOUSEMOTION:
            // Movement with no button press on record is hovering and is not sent.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            toContent(e.motion.x, e.motion.y, cx, cy);
            rt_.touch(TouchPhase::Moved, cx, cy, 1);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // After cancelTouch the real release still arrives; the touch has already ended, so it
            // is dropped here.
            if (!mouseDown_) break;
            toContent(e.button.x, e.button.y, cx, cy);
            mouseDown_ = false;
            rt_.touch(TouchPhase::Ended, cx, cy, 1);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger plays, touch 2; others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
            } else if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.type == SDL_FINGERDOWN) {
                break;
            }
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            // SDL gives finger positions as fractions of the window, so 0.5 is the middle and the
            // window's size is not needed.
            rt_.touch(ph, e.tfinger.x * kContentWidth, e.tfinger.y * kContentHeight, 2);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            rt_.events().dispatch(SystemEvent{SystemEvent::Type::Suspend});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            rt_.events().dispatch(SystemEvent{SystemEvent::Type::Resume});
            break;
        case SDL_APP_TERMINATING:
            rt_.events().dispatch(SystemEvent{SystemEvent::Type::Exit});
            break;
        default:
            break;
    }
}

// Each flag is cleared before the touch is sent, so a repeated call sends nothing more. The
// position is a plain 0, 0, not where the touch was.
void FrameLoop::cancelTouch() {
    if (mouseDown_) {
        mouseDown_ = false;
        rt_.touch(TouchPhase::Cancelled, 0, 0, 1);
    }
    if (fingerDown_) {
        fingerDown_ = false;
        rt_.touch(TouchPhase::Cancelled, 0, 0, 2);
    }
}

void FrameLoop::restartClock() {
    last_ = SDL_GetPerformanceCounter();
}

FrameLoop::Turn FrameLoop::advanceAndDraw() {
    // One reading serves as the end of this interval and the start of the next, so no time slips
    // between turns.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    // Time over 100 ms is dropped, not carried over, because last_ has already moved on.
    rt_.frame(std::min(dt, 100.0));
    Turn turn;
    // Asked after the advance, so the answer is about the stage as this turn leaves it. The game
    // keeps advancing while a frame is held.
    const bool ready = screen_.prepare();
    // Notes the start only on the first unready turn; resetting it each time would let the hold go
    // on without end.
    if (!ready && !holding_) {
        holding_ = true;
        heldSince_ = nowMs_();
    }
    // With a hold begun at 1000, an unready turn at 1250 still waits and one at 1251 draws.
    if (!ready && nowMs_() - heldSince_ <= kMaxHoldMs) {
        turn.workEnd = SDL_GetPerformanceCounter();
        return turn;
    }
    // Reached when the pictures are ready or the time is up; either way the next hold counts from
    // its own start.
    holding_ = false;
    screen_.draw();
    turn.workEnd = SDL_GetPerformanceCounter();
    screen_.present();
    turn.drawn = true;
    return turn;
}

}  // namespace engine
