#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>

namespace engine {

class Runtime;
class Renderer;

// One turn of the game, the same on every platform: the player's input
// (the mouse and one finger play, Esc and the phone's back key go back, the
// system's app events), the game advanced by real time, and the frame drawn
// unless a new screen's pictures are still decoding. The platform owns the
// loop around it (a while loop, or the browser's frame callback), its window
// and what only it has (full screen, minimising, the page's visibility).
class FrameLoop {
  public:
    // A new screen keeps the old frame up while its pictures decode, this long
    // at most; then it is drawn, decoding what is left.
    static constexpr std::uint64_t kMaxHoldMs = 250;

    // What the turn draws with: whether the stage's pictures are in, the
    // frame's drawing up to the present, the present.
    struct Screen {
        std::function<bool()> prepare;
        std::function<void()> draw;
        std::function<void()> present;
    };
    // The game's renderer on `sdl`; `nowMs` reads the time the hold rule
    // counts in, SDL's ticks by default.
    FrameLoop(Runtime& rt, SDL_Window* window, SDL_Renderer* sdl, Renderer& renderer,
              std::function<std::uint64_t()> nowMs = {});
    FrameLoop(Runtime& rt, SDL_Window* window, Screen screen,
              std::function<std::uint64_t()> nowMs = {});

    // Gives one event to the game; events it does not know are left to the
    // platform.
    void handle(const SDL_Event& e);
    // Ends the touch in play, as when the window loses the focus mid-drag.
    void cancelTouch();

    struct Turn {
        bool drawn = false;
        std::uint64_t workEnd =
            0;  // performance counter after the frame's work, before the present
    };
    // Advances the game by the time since the last turn (at most 100 ms: a
    // stall goes on from where it was) and draws the frame, unless holding.
    Turn advanceAndDraw();
    // The next turn counts its time from now (after the page was hidden).
    void restartClock();
    bool holding() const { return holding_; }

  private:
    void toContent(int wx, int wy, float& cx, float& cy) const;
    Runtime& rt_;
    SDL_Window* window_;
    Screen screen_;
    std::function<std::uint64_t()> nowMs_;
    std::uint64_t last_ = 0;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;  // the finger that plays
    bool holding_ = false;
    std::uint64_t heldSince_ = 0;
};

}  // namespace engine
