#pragma once
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Runtime;
class Renderer;

struct AppOptions {
    std::string title = "Bingle Bop";
    int width = 960, height = 640;
};

// The desktop window: real time drives the runtime's clock, the mouse is
// one finger, F11 toggles full screen, minimising suspends.
class App {
  public:
    App(Runtime& rt, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool open();
    // Runs until the window is closed; `maxFrames` > 0 stops earlier.
    int run(long maxFrames = 0);

  private:
    void toContent(int wx, int wy, float& cx, float& cy) const;
    Runtime& rt_;
    AppOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    Renderer* renderer_ = nullptr;
    bool mouseDown_ = false;
    bool minimised_ = false;
};

}  // namespace engine
