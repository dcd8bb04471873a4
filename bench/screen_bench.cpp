// A screen switch as the player sees it: from the switch (a tap's answer) to
// the first drawn frame of the next screen, pictures decoded, on a renderer
// that has not seen that screen yet. Drawn headless and through a window's
// renderer (a real display under xvfb-run, SDL's dummy one otherwise). The
// reference is a frame of the same screen once it is up; the budget of a
// frame is 16.7 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render.hpp"
#include "shell/gameHarness.hpp"

namespace {

enum Target { kHeadless, kWindow };

// Where frames are drawn: an off-screen surface or a window.
class Screen {
  public:
    explicit Screen(Target t) {
        if (t == kHeadless) {
            headless_ = std::make_unique<engine::HeadlessTarget>(960, 640);
            sdl_ = headless_->renderer();
            return;
        }
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        window_ = SDL_CreateWindow("screen_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   960, 640, 0);
        if (window_ == nullptr) return;
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (sdl_ == nullptr) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Screen() {
        if (window_ != nullptr) {
            if (sdl_ != nullptr) SDL_DestroyRenderer(sdl_);
            SDL_DestroyWindow(window_);
        }
    }
    SDL_Renderer* renderer() const { return sdl_; }
    void present() {
        if (window_ == nullptr) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderPresent(sdl_);
    }

  private:
    std::unique_ptr<engine::HeadlessTarget> headless_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

void drawn(engine::Renderer& r, Screen& screen, bingle::GameHarness& h) {
    r.drawFrame(*h.rt().stage());
    screen.present();
}

// arg 0: where it is drawn; arg 1: 0 menu to level selection, 1 level
// selection to level 1 (the tap on a level), 2 a frame of level 1 once up.
void BM_ScreenSwitchToFirstFrame(benchmark::State& state) {
    const auto where = static_cast<Target>(state.range(0));
    const int which = static_cast<int>(state.range(1));
    Screen screen(where);
    if (screen.renderer() == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    bingle::GameHarness h;
    h.launch();
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<engine::Renderer>(screen.renderer(), h.rt().resourceDir(),
                                                    h.rt().fonts());
        h.rt().scenes().gotoScene(which == 0 ? "menu" : "levelSelection", engine::Effect::None);
        h.frame();
        drawn(*r, screen, h);
        if (which == 2) {
            h.g().levelNo = 1;
            h.rt().scenes().gotoScene("level-player", engine::Effect::Fade);
            h.frame();
            drawn(*r, screen, h);
        }
        state.ResumeTiming();
        if (which == 0) {
            h.rt().scenes().gotoScene("levelSelection", engine::Effect::Fade);
        } else if (which == 1) {
            h.g().levelNo = 1;
            h.rt().scenes().gotoScene("level-player", engine::Effect::Fade);
        }
        h.frame();
        drawn(*r, screen, h);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenSwitchToFirstFrame)
    ->ArgsProduct({{kHeadless, kWindow}, {0, 1, 2}})
    ->ArgNames({"window", "switch"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
