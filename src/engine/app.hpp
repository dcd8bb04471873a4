#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class Runtime;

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

// The game's window: real time drives the runtime's clock, the mouse is one
// finger, the back key goes back, the window hidden or minimised suspends.
// Each platform has its own: the desktop's loops until closed, with F11 for
// full screen; the browser's is the page's canvas, its frames the browser's.
class App {
  public:
    App(Runtime& rt, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool open();
    // Runs until the window is closed; `maxFrames` > 0 stops earlier. In the
    // browser it returns at once, the frames to come.
    int run(long maxFrames = 0);

    const WindowState& windowState() const;
    SDL_Window* window() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
