#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/fonts.hpp"
#include "engine/render/headless_target.hpp"
#include "engine/render/texture_cache.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// Draws a display tree with an SDL renderer, the 480 by 320 content area
// stretched to the output on both axes. Pictures come from the resource
// directory; the "@2x" file is used when the drawn scale is 2 or more.
class Renderer {
  public:
    Renderer(SDL_Renderer* sdl, std::string resourceDir, std::shared_ptr<Fonts> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output and draws `root` stretched to it.
    void drawFrame(const DisplayObject& root);
    // Before drawing a frame that brings a new screen: decodes the pictures of
    // `root` not uploaded yet on worker threads (a few a call in the browser) and
    // uploads each once it is decoded, over a few calls. False while that is under
    // way, and the caller keeps the old frame on the screen instead of stalling
    // one.
    bool prepare(const DisplayObject& root);
    // While prepare() is false: sleeps until the pictures it waits on are
    // decoded, at most `ms` (not at all once they are and only uploads are left).
    void waitForPictures(int ms) { pictures_.waitForPictures(ms); }
    // Pictures decoded before there is a renderer: the first screen's, while
    // the window opens and the game loads. A new renderer that adopts them
    // uploads them as its next prepare() would have; null where nothing runs
    // alongside.
    using Ahead = TextureCache::Ahead;
    static std::shared_ptr<Ahead> decodeAhead(const std::string& resourceDir,
                                              std::vector<std::string> files, bool hiRes) {
        return TextureCache::decodeAhead(resourceDir, std::move(files), hiRes);
    }
    void adopt(const std::shared_ptr<Ahead>& ahead) { pictures_.adopt(ahead); }
    // Where nothing runs alongside: the first screen's pictures decoded in
    // turns by the frames before there is a screen (while the game waits on
    // the browser's storage), at the output's resolution now. decodeTurn() is
    // true once they are all in.
    void decodeSoon(std::vector<std::string> files);
    bool decodeTurn() { return pictures_.ahead(); }
    // How long one call of prepare() spends handing decoded pictures to the
    // renderer before it leaves the rest to the next (at least one a call).
    static constexpr double kDefaultUploadTurnMs = TextureCache::kDefaultUploadTurnMs;
    void setUploadTurnMs(double ms) { pictures_.setUploadTurnMs(ms); }
    // Draws `obj` with an explicit content-to-pixel transform.
    void draw(const DisplayObject& obj, const Affine& view);
    void setClearColor(Color c) { clear_ = c; }
    // When the output is a surface in memory: pictures are kept in the
    // surface's layout, which SDL's software renderer blends fastest.
    void setSoftwareTarget(SDL_Surface* surface);

    // Assets asked for but not found, and pictures whose pixel size is not
    // their drawn size (or twice it for "@2x"): tests check both stay empty.
    const std::set<std::string>& missingAssets() const { return missing_; }
    const std::set<std::string>& sizeMismatches() const { return mismatched_; }
    // Lines of text drawn with characters no bundled font has a glyph for,
    // and those characters.
    const std::map<std::string, std::u32string>& missingGlyphs() const { return missingGlyphs_; }

    float contentScale() const { return contentScale_; }

    // Pictures stay uploaded while they fit in this many bytes (four a pixel);
    // past it those drawn longest ago go, never one drawn in the current frame.
    // 0: no bound.
    void setPictureCacheBytes(std::size_t bytes) { pictures_.setBudget(bytes); }
    std::size_t pictureCacheBytes() const { return pictures_.budget(); }
    // Bytes of the pictures uploaded now, and how many.
    std::size_t residentPictureBytes() const { return pictures_.bytes(); }
    std::size_t residentPictures() const { return pictures_.count(); }
    static constexpr std::size_t kDefaultPictureCacheBytes = TextureCache::kDefaultBudget;

  private:
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    bool wantHi() const { return contentScale_ >= 2; }
    // Whether a screen filling the output now takes the @2x pictures.
    bool outputWantsHi() const;
    void drawNode(const DisplayObject& obj, const Affine& parent, float alpha);
    void checkSize(const std::string& file, const TextureCache::Texture& t, float w, float h);
    void quad(SDL_Texture* tex, const Affine& m, Box box, float u0, float v0, float u1, float v1,
              Color tint);
    void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, Color c);
    void strokePolygon(const std::vector<Vec2>& pts, const Affine& m, float width, Color c,
                       bool closed);
    // A closed shape's fill, then its outline, both faded by `alpha`.
    void fillAndStroke(const std::vector<Vec2>& pts, const Affine& m, Color fill, Color stroke,
                       float strokeWidth, float alpha);
    void drawText(const Text& t, const Affine& m, float alpha);
    void trimTextCache();

    SDL_Renderer* sdl_;
    std::shared_ptr<Fonts> fonts_;
    std::set<std::string> missing_, mismatched_, checked_;
    std::map<std::string, std::u32string> missingGlyphs_;
    TextureCache pictures_;
    std::map<std::string, TextTex> textTextures_;
    Color clear_ = rgb(0, 0, 0);
    float contentScale_ = 1;
};

}  // namespace engine
