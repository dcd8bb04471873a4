#include "engine/render/texture_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/display.hpp"

namespace engine {

TextureCache::TextureCache(SDL_Renderer* sdl, std::string resourceDir,
                           std::set<std::string>& missing)
    : sdl_(sdl), resourceDir_(std::move(resourceDir)), missing_(missing) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
        software_ = info.flags & SDL_RENDERER_SOFTWARE;
        formats_.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    }
    if (software_)
        if (SDL_Window* w = SDL_RenderGetWindow(sdl_)) preferLayoutOf(SDL_GetWindowPixelFormat(w));
}

TextureCache::~TextureCache() {
    if (batch_) batch_->cancelled = true;
    batch_.reset();
    workers_.reset();
    for (auto& t : textures_)
        for (auto& [file, tex] : t)
            if (tex.tex) SDL_DestroyTexture(tex.tex);
}

void TextureCache::preferLayoutOf(std::uint32_t target) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(target, &bpp, &r, &g, &b, &a) || bpp != 32) return;
    const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, ~(r | g | b));
    const Uint32 opaque = SDL_MasksToPixelFormatEnum(32, r, g, b, 0);
    if (withAlpha == SDL_PIXELFORMAT_UNKNOWN || opaque == SDL_PIXELFORMAT_UNKNOWN) return;
    // Only these: a picture the decoder gives in another order the renderer
    // takes (RGBA from SDL_image) would be kept in it and blended the slow way.
    formats_ = {withAlpha, opaque};
}

const TextureCache::Texture* TextureCache::upload(const std::string& file, bool wantHi,
                                                  SDL_Surface* s, bool hiRes) {
    Texture t;
    if (!s) {
        missing_.insert(file);
        table(wantHi)[file] = t;
        return nullptr;
    }
    t.hiRes = hiRes;
    t.w = s->w;
    t.h = s->h;
    t.tex = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    t.bytes = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
    t.lastUsed = frame_;
    if (t.tex) {
        bytes_ += t.bytes;
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    auto& stored = table(wantHi)[file] = t;
    return stored.tex ? &stored : nullptr;
}

const TextureCache::Texture* TextureCache::get(const std::string& file, bool wantHi) {
    Table& t = table(wantHi);
    auto it = t.find(file);
    if (it != t.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    bool hiRes = false;
    SDL_Surface* s = loadPicture(resourceDir_, formats_, file, wantHi, hiRes);
    return upload(file, wantHi, s, hiRes);
}

std::vector<std::string> TextureCache::newPictures(const DisplayObject& root, bool wantHi) const {
    // Runs every frame over every object: the names are looked at where they
    // are, and each is looked up once, not per object.
    std::vector<std::string> files;
    std::unordered_set<std::string_view> seen;
    const Table& have = textures_[wantHi ? 1 : 0];
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
        if (!o.isVisible || o.isRemoved()) return;
        const std::string* f = nullptr;
        if (o.kind() == Kind::Image) f = &static_cast<const Image&>(o).file;
        if (o.kind() == Kind::Sprite) f = &static_cast<const Sprite&>(o).sheet().file;
        if (f && !f->empty() && seen.insert(*f).second && !have.count(*f)) files.push_back(*f);
        if (o.kind() == Kind::Group)
            for (auto& c : static_cast<const Group&>(o).children()) walk(*c);
    };
    walk(root);
    return files;
}

namespace {
// Fewer new pictures than this are decoded one by one by the frame that draws them.
constexpr std::size_t kBatchMin = 4;
}  // namespace

void TextureCache::load(const DisplayObject& root, bool wantHi) {
    // A new screen brings many pictures at once: decode them side by side
    // (the decoder is the slow part), then hand them to the renderer here.
    std::vector<std::string> files = newPictures(root, wantHi);
    if (files.size() < kBatchMin) return;
    DecodeBatch b(resourceDir_, formats_, std::move(files), wantHi);
    DecodeWorkers::decodeAll(b);
    for (std::size_t k = 0; k < b.files.size(); ++k)
        upload(b.files[k], wantHi, std::exchange(b.out[k].s, nullptr), b.out[k].hiRes);
}

bool TextureCache::prepare(const DisplayObject& root, bool wantHi) {
    if (!ahead()) return false;
    std::vector<std::string> files = newPictures(root, wantHi);
    if (files.empty()) return true;
    begin(std::move(files), wantHi);
    return false;
}

void TextureCache::begin(std::vector<std::string> files, bool wantHi) {
    if (batch_) return;
    std::erase_if(files, [&](const std::string& f) { return has(f, wantHi); });
    if (files.empty()) return;
    if (!workers_) workers_ = std::make_unique<DecodeWorkers>();
    batch_ = std::make_shared<DecodeBatch>(resourceDir_, formats_, std::move(files), wantHi);
    workers_->start(batch_);
}

bool TextureCache::ahead() {
    if (!batch_) return true;
    const bool hi = batch_->wantHi;
    DecodeWorkers::turn(*batch_, [&](const std::string& f) { return !has(f, hi); });
    return uploadDecoded();
}

bool TextureCache::uploadDecoded() {
    DecodeBatch& b = *batch_;
    // An upload copies a picture into the driver: about 2 ms for a full-screen
    // one through a software GL, so a screen's worth goes in over a few turns,
    // at least one picture a turn, while the old frame stays up. Each goes in
    // as soon as it is decoded, so only the slowest one's upload is left once
    // the last decode is done.
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto turn = static_cast<Uint64>(uploadTurnMs_ / 1000.0 *
                                          static_cast<double>(SDL_GetPerformanceFrequency()));
    bool any = false;
    for (std::size_t k = 0; k < b.files.size(); ++k) {
        if (b.uploadedOne[k] || !b.ready[k].load(std::memory_order_acquire)) continue;
        if (any && SDL_GetPerformanceCounter() - start >= turn) return false;
        // A frame drawn meanwhile may have decoded it already.
        if (!has(b.files[k], b.wantHi)) {
            upload(b.files[k], b.wantHi, std::exchange(b.out[k].s, nullptr), b.out[k].hiRes);
            any = true;
        }
        b.uploadedOne[k] = true;
        ++b.uploaded;
    }
    if (b.uploaded < b.files.size()) return false;
    batch_.reset();
    return true;
}

void TextureCache::waitForPictures(int ms) {
    if (batch_) DecodeWorkers::wait(*batch_, ms);
}

struct TextureCache::Ahead {
    std::unique_ptr<DecodeWorkers> workers;
    std::shared_ptr<DecodeBatch> batch;
    ~Ahead() {
        if (batch) batch->cancelled = true;
    }
};

std::shared_ptr<TextureCache::Ahead> TextureCache::decodeAhead(const std::string& resourceDir,
                                                               std::vector<std::string> files,
                                                               bool hiRes) {
    // With nothing running alongside, nothing would be ahead.
    if (!DecodeWorkers::alongside() || files.empty()) return nullptr;
    auto a = std::make_shared<Ahead>();
    a->workers = std::make_unique<DecodeWorkers>();
    // What the desktop renderers all take, SDL_image's RGBA among them: a
    // copy of each such picture in another order cost launch_bench 40 MB of
    // resident memory. An upload converts for a renderer that does not.
    std::vector<std::uint32_t> formats{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_PIXELFORMAT_RGB888};
    a->batch =
        std::make_shared<DecodeBatch>(resourceDir, std::move(formats), std::move(files), hiRes);
    a->workers->start(a->batch);
    return a;
}

void TextureCache::adopt(const std::shared_ptr<Ahead>& ahead) {
    // Only a cache that has decoded nothing yet takes them over, workers and
    // all; another keeps its own and the pictures are let go.
    if (!ahead || batch_ || workers_) return;
    workers_ = std::move(ahead->workers);
    batch_ = std::move(ahead->batch);
}

void TextureCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    trim();
}

std::size_t TextureCache::count() const {
    std::size_t n = 0;
    for (auto& t : textures_)
        n += static_cast<std::size_t>(
            std::count_if(t.begin(), t.end(), [](auto& e) { return e.second.tex != nullptr; }));
    return n;
}

void TextureCache::trim() {
    // Every picture ever shown would stay decoded (over 100 MB for a player who
    // visits everything): past the bound, let go of those drawn longest ago. The
    // current frame's pictures stay even over it, or the screen would decode them
    // again every frame.
    if (budget_ == 0 || bytes_ <= budget_) return;
    struct Idle {
        std::uint64_t used;
        int hi;
        std::string file;
        bool operator<(const Idle& o) const {
            return std::tie(used, hi, file) < std::tie(o.used, o.hi, o.file);
        }
    };
    std::vector<Idle> idle;
    for (int hi = 0; hi < 2; ++hi)
        for (auto& [file, t] : textures_[hi])
            if (t.tex && t.lastUsed < frame_) idle.push_back({t.lastUsed, hi, file});
    std::sort(idle.begin(), idle.end());
    bool dropped = false;
    for (auto& e : idle) {
        if (bytes_ <= budget_) break;
        auto it = textures_[e.hi].find(e.file);
        SDL_DestroyTexture(it->second.tex);
        bytes_ -= it->second.bytes;
        textures_[e.hi].erase(it);
        dropped = true;
    }
#ifdef __GLIBC__
    // The pictures were decoded on worker threads, whose heaps keep freed pages
    // resident; hand them back (a screen change's worth, a few ms at most).
    if (dropped) malloc_trim(0);
#else
    (void)dropped;
#endif
}

}  // namespace engine
