// From nothing to the first drawn menu frame, headless, against a minimal
// SDL program that opens the same subsystems, loads one picture and one font
// and draws one frame.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/game_harness.hpp"
#include "engine/render.hpp"
#include "minimal_sdl.hpp"

namespace {

// An iteration covers the whole life of the harness: building it, launching, drawing one frame and
// tearing it down, since h goes out of scope inside the timed loop. The renderer borrows the
// harness's fonts, so it is declared after h and is destroyed before it.
void BM_GameToFirstMenuFrame(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        bingle::GameHarness h;  // a first run: documents, database, sounds, menu
        h.launch();
        engine::HeadlessTarget target(960, 640);
        engine::Renderer renderer(target.renderer(), h.rt().resourceDir(), h.rt().fonts());
        renderer.drawFrame(*h.rt().stage());
        benchmark::DoNotOptimize(target.pixel(480, 320));
        // Sampled while the game and the renderer are still alive. Later iterations overwrite the
        // value, so the counter reports the last one, not an average.
        rss = residentKb();
    }
    state.counters["rss_kb"] = static_cast<double>(rss);
}
BENCHMARK(BM_GameToFirstMenuFrame)->Unit(benchmark::kMillisecond);

void BM_MinimalSdlFrame(benchmark::State& state) {
    for (auto _ : state) {
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        TTF_Init();
        // The software renderer draws straight into this surface, so the surface has to outlive it
        // and is freed after it below.
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
        SDL_Surface* pic = IMG_Load(BINGLE_ASSET_DIR "/tarvo_menu/menuBg@2x.png");
        SDL_Texture* tex = pic ? SDL_CreateTextureFromSurface(r, pic) : nullptr;
        TTF_Font* font = TTF_OpenFont(BINGLE_ASSET_DIR "/fonts/LiberationSans-Bold.ttf", 32);
        SDL_Surface* text =
            font ? TTF_RenderUTF8_Blended(font, "Bingle Bop", SDL_Color{255, 255, 255, 255})
                 : nullptr;
        SDL_Texture* ttex = text ? SDL_CreateTextureFromSurface(r, text) : nullptr;
        SDL_RenderClear(r);
        if (tex) SDL_RenderCopy(r, tex, nullptr, nullptr);
        if (ttex) SDL_RenderCopy(r, ttex, nullptr, nullptr);
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(out->pixels);
        // Textures go before the renderer that made them, and the font before TTF_Quit.
        if (ttex) SDL_DestroyTexture(ttex);
        if (text) SDL_FreeSurface(text);
        if (font) TTF_CloseFont(font);
        if (tex) SDL_DestroyTexture(tex);
        if (pic) SDL_FreeSurface(pic);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(out);
        TTF_Quit();
        // Takes the same flags as the call at the top. SDL counts subsystem users, so an unmatched
        // call would leave the subsystems open and the next iteration would measure a cheaper
        // start.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
}
BENCHMARK(BM_MinimalSdlFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
