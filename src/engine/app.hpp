#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Runtime;
class Renderer;

// The window's size when not full screen, and whether it is full screen.
struct WindowState {
    int width = 960, height = 640;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

struct AppOptions {
    std::string title = "Bingle Bop";
    WindowState window;
    // A picture in the resource folder for the window's icon; none when empty.
    std::string icon;
    // Told when the player has resized the window or switched full screen,
    // once the change has settled, and at the end of the run.
    std::function<void(const WindowState&)> onWindowChange;
    // Pictures the first screen shows, decoded from the moment the window
    // starts to open rather than once the screen is built.
    std::vector<std::string> decodeAhead;
    // Bytes of pictures kept uploaded (Renderer::setPictureCacheBytes); none: the
    // renderer's default.
    std::optional<std::size_t> pictureCacheBytes;
    // What each turn of the loop cost, for benchmarks: the work (events,
    // update and draw, up to the present) and the present, which may wait for
    // the display; `drawn` is false while a new screen's pictures decode. The
    // sleep to the next frame is in neither.
    struct FrameWork {
        double workMs = 0, presentMs = 0;
        bool drawn = false;
    };
    std::function<void(const FrameWork&)> onFrameWork;
};

// The desktop window: real time drives the runtime's clock, the mouse is
// one finger, F11 toggles full screen, Esc is the back key, minimising
// suspends.
class App {
  public:
    App(Runtime& rt, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool open();
    // Runs until the window is closed; `maxFrames` > 0 stops earlier.
    int run(long maxFrames = 0);

    const WindowState& windowState() const { return state_; }
    SDL_Window* window() const { return window_; }

  private:
    void windowChanged();
    void warmUpDriver();
    void reportWindow(bool force);
    Runtime& rt_;
    AppOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    Renderer* renderer_ = nullptr;
    bool minimised_ = false;
    WindowState state_, reported_;
    std::uint64_t changedAt_ = 0;  // SDL ticks of an unreported change, 0: none
};

}  // namespace engine
