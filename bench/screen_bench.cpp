// A screen switch as the player sees it: from the switch (a tap's answer) to
// the first drawn frame of the next screen, pictures decoded, on a renderer
// that has not seen that screen yet. Drawn headless and through a window's
// renderer (a real display under xvfb-run, SDL's dummy one otherwise). The
// reference is a frame of the same screen once it is up; the budget of a
// frame is 16.7 ms. Each is measured with the pictures decoded by the first
// frame itself and decoded ahead, the old frame kept up meanwhile.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/game_harness.hpp"
#include "engine/render.hpp"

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

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// arg 0: where it is drawn; arg 1: 0 menu to level selection, 1 level
// selection to level 1 (the tap on a level), 2 a frame of level 1 once up;
// arg 2: 0 the first frame decodes its pictures itself, 1 they are decoded
// ahead while the old frame stays up (as the game window does). The time is
// the longest frame's work from the switch to the new screen's first frame;
// the wait between frames is not work and is left out.
void BM_ScreenSwitchToFirstFrame(benchmark::State& state) {
    const auto where = static_cast<Target>(state.range(0));
    const int which = static_cast<int>(state.range(1));
    const bool ahead = state.range(2) != 0;
    Screen screen(where);
    if (screen.renderer() == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    bingle::GameHarness h;
    h.launch();
    double held = 0, total = 0, build = 0;
    for (auto _ : state) {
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
        if (which == 0) {
            h.rt().scenes().gotoScene("levelSelection", engine::Effect::Fade);
        } else if (which == 1) {
            h.g().levelNo = 1;
            h.rt().scenes().gotoScene("level-player", engine::Effect::Fade);
        }
        double worst = 0;
        for (int f = 0;; ++f) {
            auto t0 = std::chrono::steady_clock::now();
            h.frame();
            if (f == 0) build += msSince(t0);
            bool ready = !ahead || f > 15 || r->prepare(*h.rt().stage());
            if (ready) drawn(*r, screen, h);
            double work = msSince(t0);
            worst = std::max(worst, work);
            total += work;
            if (ready) break;
            ++held;
            // The rest of a frame's budget, as the game loop would sleep.
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long>(std::max(1.0, 16.7 - work) * 1000)));
        }
        state.SetIterationTime(worst / 1000);
        r.reset();
    }
    state.counters["framesHeld"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
    state.counters["buildMs"] = benchmark::Counter(build, benchmark::Counter::kAvgIterations);
    state.counters["workMs"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScreenSwitchToFirstFrame)
    ->ArgsProduct({{kHeadless, kWindow}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"window", "switch", "ahead"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
