#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/decode_workers.hpp"
#include "engine/render/picture_loader.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class DisplayObject;

// The pictures uploaded to one renderer, each at the resolution it was asked
// for: decoded when first drawn, or ahead of a new screen's first frame off
// the frame; let go of, drawn longest ago first, past a bound in bytes.
class TextureCache {
  public:
    // Pictures not found are added to `missing`.
    TextureCache(SDL_Renderer* sdl, std::string resourceDir, std::set<std::string>& missing);
    ~TextureCache();
    static constexpr std::size_t kDefaultBudget = 32u << 20;
    static constexpr double kDefaultUploadTurnMs = 4;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool hiRes = false;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        // The drawn size last checked against the pixels: most pictures are
        // drawn at one size, and the check's key costs more than the drawing.
        mutable float checkedW = -1, checkedH = -1;
    };

    // Pictures are converted to the layout of `format` (a software renderer's
    // output: any other order takes SDL's general blitter).
    void preferLayoutOf(std::uint32_t format);
    // Counts frames: what a frame draws is not let go of within it.
    void nextFrame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }

    // The picture, decoded now if it is not in yet; null if it cannot be read.
    const Texture* get(const std::string& file, bool wantHi);
    // Decodes the pictures of `root` not in yet side by side, now.
    void load(const DisplayObject& root, bool wantHi);
    // Starts decoding the pictures of `root` not in yet off the frame and
    // uploads those decoded, a turn's budget a call; true once none is left.
    bool prepare(const DisplayObject& root, bool wantHi);
    void waitForPictures(int ms);
    // Starts decoding `files` not in yet as prepare() does a screen's, before
    // there is one; the calls of prepare() or ahead() that follow go on with it.
    void begin(std::vector<std::string> files, bool wantHi);
    // A turn of the batch under way; true once none is left.
    bool ahead();
    void setUploadTurnMs(double ms) { uploadTurnMs_ = ms; }

    // A batch started before there is a renderer.
    struct Ahead;
    static std::shared_ptr<Ahead> decodeAhead(const std::string& resourceDir,
                                              std::vector<std::string> files, bool hiRes);
    void adopt(const std::shared_ptr<Ahead>& ahead);

    void setBudget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t count() const;
    // Lets go of pictures past the budget, never one drawn this frame.
    void trim();

  private:
    // The one place a picture is looked up: by file, one table per resolution.
    using Table = std::map<std::string, Texture, std::less<>>;
    Table& table(bool wantHi) { return textures_[wantHi ? 1 : 0]; }
    bool has(const std::string& file, bool wantHi) const {
        return textures_[wantHi ? 1 : 0].count(file) != 0;
    }
    std::vector<std::string> newPictures(const DisplayObject& root, bool wantHi) const;
    const Texture* upload(const std::string& file, bool wantHi, SDL_Surface* s, bool hiRes);
    // Uploads the batch's decoded pictures for one turn's budget; true once all are in.
    bool uploadDecoded();

    SDL_Renderer* sdl_;
    std::string resourceDir_;
    std::set<std::string>& missing_;
    bool software_ = false;
    std::vector<std::uint32_t> formats_;
    Table textures_[2];
    std::uint64_t frame_ = 0;
    std::size_t budget_ = kDefaultBudget;
    std::size_t bytes_ = 0;
    double uploadTurnMs_ = kDefaultUploadTurnMs;
    std::shared_ptr<DecodeBatch> batch_;
    std::unique_ptr<DecodeWorkers> workers_;
};

}  // namespace engine
