// png-to-jpeg IN.png OUT.jpg [QUALITY]
// Pictures shipped as JPEG are drawn as SVG, rendered to PNG by rsvg-convert, then
// converted here. JPEG has no alpha: anything transparent is laid on night navy, the
// colour behind every scene, so a stray transparent edge does not turn black.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: png-to-jpeg IN.png OUT.jpg [QUALITY 1-100]\n");
        return 2;
    }
    const int quality = argc == 4 ? std::atoi(argv[3]) : 90;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "png-to-jpeg: quality must be 1 to 100\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int status = 1;
    SDL_Surface* in = IMG_Load(argv[1]);
    SDL_Surface* rgba = in ? SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* out =
        rgba ? SDL_CreateRGBSurfaceWithFormat(0, rgba->w, rgba->h, 24, SDL_PIXELFORMAT_RGB24)
             : nullptr;
    if (!out) {
        std::fprintf(stderr, "png-to-jpeg: %s: %s\n", argv[1], SDL_GetError());
    } else {
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0x1B, 0x1F, 0x3B));
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(rgba, nullptr, out, nullptr) != 0 ||
            IMG_SaveJPG(out, argv[2], quality) != 0) {
            std::fprintf(stderr, "png-to-jpeg: %s: %s\n", argv[2], SDL_GetError());
        } else {
            status = 0;
        }
    }
    SDL_FreeSurface(out);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(in);
    IMG_Quit();
    return status;
}
