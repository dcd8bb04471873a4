#pragma once
// What the benchmarks measure the game against: a window of the game's size
// with one picture and one font, as the smallest SDL program that shows the
// menu's background would have.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <string>

inline long residentKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct MinimalWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* picture = nullptr;
    SDL_Texture* texture = nullptr;
    TTF_Font* font = nullptr;

    // Video, the window, its renderer (the game's choice), the menu's
    // background uploaded and the game's font; false when no window opens.
    bool open() {
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        TTF_Init();
        window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                  640, SDL_WINDOW_RESIZABLE);
        if (window == nullptr) return false;
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        picture = IMG_Load(BINGLE_ASSET_DIR "/tarvo_menu/menuBg@2x.png");
        texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
        font = TTF_OpenFont(BINGLE_ASSET_DIR "/fonts/LiberationSans-Bold.ttf", 32);
        return true;
    }
    // A line of text as a texture, or null without the font.
    SDL_Texture* text(const char* line, SDL_Surface*& surface) const {
        surface =
            font ? TTF_RenderUTF8_Blended(font, line, SDL_Color{255, 255, 255, 255}) : nullptr;
        return surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    }
    void close() {
        if (font) TTF_CloseFont(font);
        if (texture) SDL_DestroyTexture(texture);
        if (picture) SDL_FreeSurface(picture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        *this = {};
        TTF_Quit();
        SDL_Quit();
    }
};
