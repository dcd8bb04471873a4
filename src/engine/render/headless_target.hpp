#pragma once
#include <set>
#include <string>

#include "engine/display.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Runtime;

// SDL's software renderer drawing into memory, for tests, the screenshot tool
// and saved pictures: needs no display.
class HeadlessTarget {
  public:
    HeadlessTarget(int width, int height);
    ~HeadlessTarget();
    HeadlessTarget(const HeadlessTarget&) = delete;
    HeadlessTarget& operator=(const HeadlessTarget&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }
    bool savePng(const std::string& path) const;
    bool saveJpeg(const std::string& path, int quality = 90) const;
    // Colour of one pixel of the output.
    Color pixel(int x, int y) const;

  private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Renders the whole stage of `rt` to a PNG at `scale` pixels per content unit.
bool screenshot(Runtime& rt, const std::string& path, float scale = 1,
                std::set<std::string>* missing = nullptr);

// Saves a group (its bounds on the content area) as a JPEG picture.
bool saveGroupAsJpeg(Runtime& rt, const DisplayObject& group, const std::string& path,
                     float scale = 1);

}  // namespace engine
