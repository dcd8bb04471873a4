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

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FRect;

namespace engine {

class Runtime;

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
    void waitForPictures(int ms);
    // Pictures decoded before there is a renderer: the first screen's, while
    // the window opens and the game loads. A new renderer that adopts them
    // uploads them as its next prepare() would have; null where nothing runs
    // alongside.
    struct Ahead;
    static std::shared_ptr<Ahead> decodeAhead(const std::string& resourceDir,
                                              std::vector<std::string> files, bool hiRes);
    void adopt(const std::shared_ptr<Ahead>& ahead);
    // How long one call of prepare() spends handing decoded pictures to the
    // renderer before it leaves the rest to the next (at least one a call).
    static constexpr double kDefaultUploadTurnMs = 4;
    void setUploadTurnMs(double ms) { uploadTurnMs_ = ms; }
    // Draws `obj` with an explicit content-to-pixel transform.
    void draw(const DisplayObject& obj, const Affine& view);
    void setClearColor(Color c) { clear_ = c; }
    // When the output is a surface in memory, turned pictures are drawn
    // straight into it: SDL's software triangles are several times slower.
    // Pictures are then kept in the surface's layout, which blends fastest.
    void setSoftwareTarget(SDL_Surface* surface);

    // Assets asked for but not found, and pictures whose pixel size is not
    // their drawn size (or twice it for "@2x"): tests check both stay empty.
    const std::set<std::string>& missingAssets() const { return missing_; }
    const std::set<std::string>& sizeMismatches() const { return mismatched_; }
    // Lines of text drawn with characters no bundled font has a glyph for,
    // and those characters.
    const std::map<std::string, std::u32string>& missingGlyphs() const { return missingGlyphs_; }

    float contentScale() const { return contentScale_; }

    // Pictures stay uploaded while they fit in this many bytes (four a pixel, twice
    // that on a software target); past it those drawn longest ago go, never one
    // drawn in the current frame. 0: no bound.
    void setPictureCacheBytes(std::size_t bytes);
    std::size_t pictureCacheBytes() const { return cacheBudget_; }
    // Bytes of the pictures uploaded now, and how many.
    std::size_t residentPictureBytes() const { return cacheBytes_; }
    std::size_t residentPictures() const;
    static constexpr std::size_t kDefaultPictureCacheBytes = 32u << 20;

  private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        SDL_Surface* pixels = nullptr;  // ARGB copy, kept only for a software target
        int w = 0, h = 0;
        bool hiRes = false;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        // The drawn size last checked against the pixels: most pictures are
        // drawn at one size, and the check's key costs more than the drawing.
        mutable float checkedW = -1, checkedH = -1;
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Decoded {
        SDL_Surface* s = nullptr;
        bool hiRes = false;
    };
    struct Batch;
    class DecodePool;
    // The formats pictures are decoded to, with and without transparency.
    struct DecodeFormats {
        std::uint32_t withAlpha = 0, opaque = 0;
    };
    std::vector<std::string> newPictures(const DisplayObject& root, bool wantHi) const;
    // The browser build's decoding of the batch, a part each call.
    void decodeTurn();
    // Uploads the batch's decoded pictures for one turn's budget; true once all are in.
    bool uploadDecoded();
    static unsigned decodeThreads();
    static std::shared_ptr<Batch> startBatch(DecodePool* pool, const std::string& resourceDir,
                                             const DecodeFormats& formats,
                                             const std::vector<std::uint32_t>& textureFormats,
                                             std::vector<std::string> files, bool wantHi);
    void preferLayoutOf(std::uint32_t targetFormat);
    void chooseDecodeFormats();
    void drawNode(const DisplayObject& obj, const Affine& parent, float alpha);
    const Tex* texture(const std::string& file);
    SDL_Surface* decode(const std::string& file, bool wantHi, bool& hiRes) const;
    static SDL_Surface* decode(const std::string& resourceDir, const DecodeFormats& formats,
                               const std::vector<std::uint32_t>& textureFormats,
                               const std::string& file, bool wantHi, bool& hiRes);
    const Tex* upload(const std::string& key, const std::string& file, SDL_Surface* s, bool hiRes);
    void preload(const DisplayObject& root);
    void checkSize(const std::string& file, const Tex& t, float w, float h);
    void quad(SDL_Texture* tex, const Affine& m, Box box, float u0, float v0, float u1, float v1,
              Color tint, SDL_Surface* pixels = nullptr);
    void rasterize(SDL_Surface* src, const Affine& m, Box box, float u0, float v0, float u1,
                   float v1, Color tint);
    void fillPolygon(const std::vector<Vec2>& pts, const Affine& m, Color c);
    // The surface a software renderer draws into, else null.
    SDL_Surface* softwareOutput() const;
    // A blended rectangle drawn straight into the software renderer's output;
    // false where that is not at hand and SDL must draw it.
    bool blendFill(const SDL_FRect& rect, Color c);
    void strokePolygon(const std::vector<Vec2>& pts, const Affine& m, float width, Color c,
                       bool closed);
    void drawText(const Text& t, const Affine& m, float alpha);
    void trimTextCache();
    void trimPictureCache();

    SDL_Renderer* sdl_;
    std::string resourceDir_;
    std::shared_ptr<Fonts> fonts_;
    std::map<std::string, Tex> textures_;
    std::map<std::string, TextTex> textTextures_;
    std::set<std::string> missing_, mismatched_, checked_;
    std::map<std::string, std::u32string> missingGlyphs_;
    Color clear_ = rgb(0, 0, 0);
    float contentScale_ = 1;
    bool software_ = false;
    // What the renderer keeps textures in, in its order of preference.
    std::vector<std::uint32_t> textureFormats_;
    DecodeFormats decodeFormats_;
    SDL_Surface* target_ = nullptr;
    std::uint64_t frame_ = 0;
    std::size_t cacheBudget_ = kDefaultPictureCacheBytes;
    std::size_t cacheBytes_ = 0;
    double uploadTurnMs_ = kDefaultUploadTurnMs;
    std::shared_ptr<Batch> batch_;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<DecodePool> pool_;
#endif
};

// A renderer into memory, for tests, the screenshot tool and saved pictures:
// needs no display.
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
