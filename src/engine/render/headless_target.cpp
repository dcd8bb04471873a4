/*
 * Draws without a window: SDL's software renderer paints into a 32-bit surface in memory, which
 * can then be read pixel by pixel or saved. The two functions at the end each build a target and a
 * Renderer on it for one picture; the Renderer is declared second, so it is destroyed while the
 * SDL renderer its textures need still exists.
 */
#include "engine/render/headless_target.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render.hpp"
#include "engine/render/shapes.hpp"
#include "engine/runtime.hpp"

namespace engine {

HeadlessTarget::HeadlessTarget(int width, int height) : w_(width), h_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

HeadlessTarget::~HeadlessTarget() {
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool HeadlessTarget::savePng(const std::string& path) const {
    return surface_ && IMG_SavePNG(surface_, path.c_str()) == 0;
}

bool HeadlessTarget::saveJpeg(const std::string& path, int quality) const {
    return surface_ && IMG_SaveJPG(surface_, path.c_str(), quality) == 0;
}

Color HeadlessTarget::pixel(int x, int y) const {
    // Points outside the surface give a default Color.
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    // Rows are stepped by pitch, which is in bytes and may exceed the width times four.
    auto* row = static_cast<Uint8*>(surface_->pixels) + std::ptrdiff_t{y} * surface_->pitch;
    Uint32 v = reinterpret_cast<Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

bool screenshot(Runtime& rt, const std::string& path, float scale, std::set<std::string>* missing) {
    HeadlessTarget target(static_cast<int>(kContentWidth * scale),
                          static_cast<int>(kContentHeight * scale));
    if (!target.ok()) return false;
    Renderer r(target.renderer(), rt.resourceDir(), rt.fonts());
    r.setSoftwareTarget(target.surface());
    r.drawFrame(*rt.stage());
    // Missing assets are only reported; they do not make the result false.
    if (missing) *missing = r.missingAssets();
    return target.savePng(path);
}

bool saveGroupAsJpeg(Runtime& rt, const DisplayObject& group, const std::string& path,
                     float scale) {
    // The group's bounds on the content area.
    const Box b = boundsThrough(group.worldTransform(), group.contentBox());
    // Rounded up so that no edge is cut: 10.2 units at scale 2 need 21 pixels.
    int w = std::max(1, static_cast<int>(std::ceil(b.w * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(b.h * scale)));
    HeadlessTarget target(w, h);
    if (!target.ok()) return false;
    Renderer r(target.renderer(), rt.resourceDir(), rt.fonts());
    r.setSoftwareTarget(target.surface());
    // draw() does not clear, unlike drawFrame().
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    // Moves the group's top left corner to the origin, then scales: with b.x at 100 and scale 2, x
    // 110 lands on pixel 20.
    r.draw(group, Affine::scale(scale, scale) * Affine::translate(-b.x, -b.y));
    return target.saveJpeg(path);
}

}  // namespace engine
