// The least a program of the game's kind does before its first frame: the
// same window and renderer, one picture, one font and one sound loaded, one
// frame presented; then it waits to be closed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

int main(int argc, char** argv) {
    const char* assets = argc > 1 ? argv[1] : ".";
    auto at = [assets](const char* file) { return std::string(assets) + "/" + file; };
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    TTF_Init();
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 640, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* picture = IMG_LoadTexture(renderer, at("tarvo_menu/menuBg@2x.png").c_str());
    TTF_Font* font = TTF_OpenFont(at("fonts/LiberationSans-Bold.ttf").c_str(), 32);
    Mix_Chunk* sound = Mix_LoadWAV(at("sound/buttonTapSound.mp3").c_str());
    SDL_Surface* line =
        font ? TTF_RenderUTF8_Blended(font, "Bingle Bop", SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* text = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
    SDL_RenderClear(renderer);
    if (picture) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    if (text) SDL_RenderCopy(renderer, text, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    for (SDL_Event e; SDL_WaitEvent(&e);)
        if (e.type == SDL_QUIT) break;
    if (sound) Mix_FreeChunk(sound);
    SDL_Quit();
    return 0;
}
