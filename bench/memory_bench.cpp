// Resident memory as a player's session grows: the game driven through the
// harness and drawn by the real renderer into a window (a real display under
// xvfb-run, SDL's dummy one otherwise), VmRSS read after the first level and
// again after every screen and ten more levels. Each run is its own process,
// so one's pictures do not count in the other's figure. Arg 0 leaves the
// picture cache unbounded (the reference), 1 uses the game's bound.
// The aim: after the tour at most 1.3 times the first level's figure.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/game_harness.hpp"
#include "engine/render.hpp"
#include "game/events.hpp"
#include "minimal_sdl.hpp"

namespace {

struct Figures {
    long firstLevelKb = -1, afterTourKb = -1;
    long firstLevelPictures = 0, afterTourPictures = 0;
    long firstLevelPictureKb = 0, afterTourPictureKb = 0;
};

Figures tour(std::size_t cacheBytes) {
    Figures f;
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* window = SDL_CreateWindow("memory_bench", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 640, 0);
    if (window == nullptr) return f;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (sdl == nullptr) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl == nullptr) return f;
    {
        bingle::GameHarness h;
        h.launch();
        engine::Renderer r(sdl, h.rt().resourceDir(), h.rt().fonts());
        r.setPictureCacheBytes(cacheBytes);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                h.frame();
                r.drawFrame(*h.rt().stage());
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                }
                SDL_RenderPresent(sdl);
            }
        };
        auto screen = [&](const char* name) {
            h.rt().scenes().gotoScene(name, engine::Effect::Fade);
            frames(40);
        };
        auto level = [&](int n) {
            h.g().levelNo = n;
            h.g().replaying = false;
            screen("level-player");
            frames(60);
            h.rt().events().dispatch(bingle::DestroyEvent{});
            screen("levelSelection");
        };
        frames(10);
        screen("levelSelection");
        level(1);
        f.firstLevelKb = residentKb();
        f.firstLevelPictures = static_cast<long>(r.residentPictures());
        f.firstLevelPictureKb = static_cast<long>(r.residentPictureBytes() / 1024);
        for (const char* name :
             {"menu", "help", "shop", "slots", "slots-remTime", "createLevel", "levelSelection"})
            screen(name);
        for (int n = 2; n <= 11; ++n) level(n);
        screen("menu");
        f.afterTourKb = residentKb();
        f.afterTourPictures = static_cast<long>(r.residentPictures());
        f.afterTourPictureKb = static_cast<long>(r.residentPictureBytes() / 1024);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    return f;
}

void BM_ResidentMemoryAfterEveryScreen(benchmark::State& state) {
    const bool bounded = state.range(0) != 0;
    Figures f;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            Figures mine = tour(bounded ? engine::Renderer::kDefaultPictureCacheBytes : 0);
            ssize_t wrote = write(fds[1], &mine, sizeof mine);
            _exit(wrote == sizeof mine ? 0 : 1);
        }
        close(fds[1]);
        ssize_t got = read(fds[0], &f, sizeof f);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof f || f.firstLevelKb <= 0 || f.afterTourKb <= 0) {
            state.SkipWithError("the tour did not finish (no window?)");
            return;
        }
    }
    state.counters["first_level_MB"] = static_cast<double>(f.firstLevelKb) / 1024;
    state.counters["after_tour_MB"] = static_cast<double>(f.afterTourKb) / 1024;
    state.counters["ratio"] =
        static_cast<double>(f.afterTourKb) / static_cast<double>(f.firstLevelKb);
    state.counters["pictures_first"] = static_cast<double>(f.firstLevelPictures);
    state.counters["pictures_after"] = static_cast<double>(f.afterTourPictures);
    state.counters["picture_MB_first"] = static_cast<double>(f.firstLevelPictureKb) / 1024;
    state.counters["picture_MB_after"] = static_cast<double>(f.afterTourPictureKb) / 1024;
}
BENCHMARK(BM_ResidentMemoryAfterEveryScreen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("bounded")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
