#include "engine/render.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/png-decode.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {

std::string hiResName(const std::string& file) {
    auto dot = file.rfind('.');
    if (dot == std::string::npos) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

float pixelScale(const Affine& m) {
    return std::sqrt(std::fabs(m.determinant()));
}

// Outline of a rectangle with rounded corners, clockwise.
std::vector<Vec2> roundedRect(Box b, float r) {
    std::vector<Vec2> pts;
    r = std::min({r, b.w / 2, b.h / 2});
    if (r <= 0.01f) return {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    const int seg = 6;
    auto arc = [&](float cx, float cy, float a0) {
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + static_cast<float>(i) * (3.14159265f / 2) / seg;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    arc(b.x + b.w - r, b.y + r, -3.14159265f / 2);
    arc(b.x + b.w - r, b.y + b.h - r, 0);
    arc(b.x + r, b.y + b.h - r, 3.14159265f / 2);
    arc(b.x + r, b.y + r, 3.14159265f);
    return pts;
}

std::vector<Vec2> circlePoints(Vec2 c, float r, float pixelRadius) {
    int seg = std::clamp(static_cast<int>(pixelRadius * 0.8f), 12, 96);
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(seg));
    for (int i = 0; i < seg; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / static_cast<float>(seg);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace

// Pictures of a new screen being decoded ahead of its first frame. The
// decode workers hold it too, so that a renderer going away mid-batch leaves
// them nothing dangling.
struct Renderer::Batch {
    bool wantHi = false;
    std::string resourceDir;
    DecodeFormats formats;
    std::vector<std::uint32_t> textureFormats;
    std::vector<std::string> files;
    std::vector<Decoded> out;
    // Set by a worker once out[k] holds its picture; read before taking it.
    std::unique_ptr<std::atomic<bool>[]> ready;
    std::vector<bool> uploadedOne;
    std::size_t next = 0;  // the browser build decodes in turns, on this thread
    std::atomic<std::size_t> left{0};
    std::size_t uploaded = 0;        // pictures handed to the renderer so far
    std::vector<std::size_t> order;  // largest file first
    std::atomic<std::size_t> taken{0};
    std::atomic<bool> cancelled{false};
    // Told when the last decode is done, so a loop waiting on it wakes at once.
    std::mutex doneMutex;
    std::condition_variable done;
    ~Batch() {
        for (auto& d : out)
            if (d.s) SDL_FreeSurface(d.s);
    }
};

#ifndef __EMSCRIPTEN__
// Threads that decode pictures, kept for the renderer's life: a screen change
// would otherwise start a thread for each (about 60 us each on the frame's
// thread). The threads themselves are started by one thread of their own, so
// the first batch's work begins while the others are still being made.
class Renderer::DecodePool {
  public:
    explicit DecodePool(unsigned n) {
        starter_ = std::thread([this, n] {
            for (unsigned i = 0; i < n; ++i) {
                std::lock_guard lock(m_);
                if (stop_) break;
                threads_.emplace_back([this] { work(); });
            }
        });
    }
    ~DecodePool() {
        starter_.join();
        {
            std::lock_guard lock(m_);
            stop_ = true;
            jobs_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    // Queues `copies` runs of `job`, each taken by the next thread free.
    void run(const std::function<void()>& job, unsigned copies) {
        {
            std::lock_guard lock(m_);
            for (unsigned i = 0; i < copies; ++i) jobs_.push_back(job);
        }
        cv_.notify_all();
    }

  private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        // A failed decode leaves SDL's error text in this thread's storage,
        // which SDL frees only for threads it started itself.
        SDL_TLSCleanup();
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
    std::thread starter_;
};
#endif

namespace {
// Fewer new pictures than this are decoded one by one by the frame that draws them.
constexpr std::size_t kBatchMin = 4;
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, std::string resourceDir, std::shared_ptr<Fonts> fonts)
    : sdl_(sdl), resourceDir_(std::move(resourceDir)), fonts_(std::move(fonts)) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
        software_ = info.flags & SDL_RENDERER_SOFTWARE;
        textureFormats_.assign(info.texture_formats,
                               info.texture_formats + info.num_texture_formats);
    }
    // The software renderer blends fastest from pictures laid out as its
    // window is; any other order takes SDL's general path, pixel by pixel.
    if (software_)
        if (SDL_Window* w = SDL_RenderGetWindow(sdl_)) preferLayoutOf(SDL_GetWindowPixelFormat(w));
    chooseDecodeFormats();
}

void Renderer::setSoftwareTarget(SDL_Surface* surface) {
    target_ = surface;
    if (surface) {
        preferLayoutOf(surface->format->format);
        chooseDecodeFormats();
    }
}

void Renderer::preferLayoutOf(std::uint32_t target) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(target, &bpp, &r, &g, &b, &a) || bpp != 32) return;
    const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, ~(r | g | b));
    const Uint32 opaque = SDL_MasksToPixelFormatEnum(32, r, g, b, 0);
    if (withAlpha == SDL_PIXELFORMAT_UNKNOWN || opaque == SDL_PIXELFORMAT_UNKNOWN) return;
    std::vector<std::uint32_t> order{withAlpha, opaque};
    for (std::uint32_t f : textureFormats_)
        if (f != withAlpha && f != opaque) order.push_back(f);
    textureFormats_ = std::move(order);
}

void Renderer::chooseDecodeFormats() {
    decodeFormats_ = {};
    for (std::uint32_t f : textureFormats_) {
        if (!decodablePngFormat(f)) continue;
        std::uint32_t& slot =
            SDL_ISPIXELFORMAT_ALPHA(f) ? decodeFormats_.withAlpha : decodeFormats_.opaque;
        if (slot == 0) slot = f;
    }
    if (decodeFormats_.opaque == 0) decodeFormats_.opaque = decodeFormats_.withAlpha;
}

Renderer::~Renderer() {
    if (batch_) batch_->cancelled = true;
    batch_.reset();
#ifndef __EMSCRIPTEN__
    pool_.reset();
#endif
    for (auto& [k, t] : textures_) {
        if (t.tex) SDL_DestroyTexture(t.tex);
        if (t.pixels) SDL_FreeSurface(t.pixels);
    }
    for (auto& [k, t] : textTextures_)
        if (t.tex) SDL_DestroyTexture(t.tex);
}

void Renderer::drawFrame(const DisplayObject& root) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(sdl_);
    contentScale_ =
        std::min(static_cast<float>(w) / kContentWidth, static_cast<float>(h) / kContentHeight);
    preload(root);
    draw(root, Affine::scale(static_cast<float>(w) / kContentWidth,
                             static_cast<float>(h) / kContentHeight));
}

void Renderer::draw(const DisplayObject& obj, const Affine& view) {
    ++frame_;
    contentScale_ = std::min(std::fabs(view.a), std::fabs(view.d));
    Affine parent = view;
    float alpha = 1;
    // Draw relative to the object's parents, so a group can be drawn alone.
    std::vector<const Group*> chain;
    for (const Group* p = obj.parent(); p; p = p->parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        parent = parent * (*it)->localTransform();
        alpha *= (*it)->alpha;
    }
    drawNode(obj, parent, alpha);
    SDL_RenderSetClipRect(sdl_, nullptr);
    trimTextCache();
    trimPictureCache();
}

void Renderer::setPictureCacheBytes(std::size_t bytes) {
    cacheBudget_ = bytes;
    trimPictureCache();
}

std::size_t Renderer::residentPictures() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(), [](auto& e) { return e.second.tex; }));
}

void Renderer::trimPictureCache() {
    // Every picture ever shown would stay decoded (over 100 MB for a player who
    // visits everything): past the bound, let go of those drawn longest ago. The
    // current frame's pictures stay even over it, or the screen would decode them
    // again every frame.
    if (cacheBudget_ == 0 || cacheBytes_ <= cacheBudget_) return;
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    for (auto& [key, t] : textures_)
        if (t.tex && t.lastUsed < frame_) idle.emplace_back(t.lastUsed, key);
    std::sort(idle.begin(), idle.end());
    bool dropped = false;
    for (auto& [used, key] : idle) {
        if (cacheBytes_ <= cacheBudget_) break;
        Tex& t = textures_[key];
        SDL_DestroyTexture(t.tex);
        if (t.pixels) SDL_FreeSurface(t.pixels);
        cacheBytes_ -= t.bytes;
        textures_.erase(key);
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

namespace {

// Converts a decoded picture to the format SDL_CreateTextureFromSurface would
// convert it to, so that the upload is a copy: decoded on a worker, the
// conversion (a palette picture at 960 by 640 takes milliseconds) is done
// there too, not in the frame. The same choice as SDL's: the picture's own
// format when the renderer takes it, else the renderer's first format with an
// alpha channel for pictures with transparency, without one for opaque ones.
SDL_Surface* inTextureFormat(SDL_Surface* s, const std::vector<std::uint32_t>& formats) {
    if (!s || formats.empty()) return s;
    const SDL_PixelFormat* f = s->format;
    const bool keyed = SDL_HasColorKey(s);
    bool needAlpha = f->Amask != 0 || keyed;
    if (f->palette)
        for (int i = 0; i < f->palette->ncolors; ++i) needAlpha |= f->palette->colors[i].a != 255;
    if (!keyed && std::find(formats.begin(), formats.end(), f->format) != formats.end()) return s;
    Uint32 to = formats.front();
    for (Uint32 t : formats)
        if (!SDL_ISPIXELFORMAT_FOURCC(t) && SDL_ISPIXELFORMAT_ALPHA(t) == needAlpha) {
            to = t;
            break;
        }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, to, 0);
    if (!c) return s;  // the upload converts it then
    SDL_FreeSurface(s);
    // The key is in the alpha channel now; left set, the upload would convert again.
    if (c->format->Amask && SDL_HasColorKey(c)) SDL_SetColorKey(c, SDL_FALSE, 0);
    return c;
}

}  // namespace

SDL_Surface* Renderer::decode(const std::string& resourceDir, const DecodeFormats& formats,
                              const std::vector<std::uint32_t>& textureFormats,
                              const std::string& file, bool wantHi, bool& hiRes) {
    auto load = [&](const std::string& name) -> SDL_Surface* {
        const std::string path = resourceDir + "/" + name;
        const bool png = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        if (png && formats.withAlpha)
            if (SDL_Surface* s = decodePng(path, formats.withAlpha, formats.opaque)) return s;
        return inTextureFormat(IMG_Load(path.c_str()), textureFormats);
    };
    SDL_Surface* s = nullptr;
    hiRes = false;
    if (wantHi) {
        s = load(hiResName(file));
        if (s) hiRes = true;
    }
    if (!s) s = load(file);
    return s;
}

SDL_Surface* Renderer::decode(const std::string& file, bool wantHi, bool& hiRes) const {
    return decode(resourceDir_, decodeFormats_, textureFormats_, file, wantHi, hiRes);
}

const Renderer::Tex* Renderer::upload(const std::string& key, const std::string& file,
                                      SDL_Surface* s, bool hiRes) {
    Tex t;
    if (!s) {
        missing_.insert(file);
        textures_[key] = t;
        return nullptr;
    }
    t.hiRes = hiRes;
    t.w = s->w;
    t.h = s->h;
    t.tex = SDL_CreateTextureFromSurface(sdl_, s);
    if (target_) t.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    t.bytes =
        static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4 * (t.pixels ? 2 : 1);
    t.lastUsed = frame_;
    if (t.tex) cacheBytes_ += t.bytes;
    if (t.tex) {
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    auto& stored = textures_[key] = t;
    return stored.tex ? &stored : nullptr;
}

const Renderer::Tex* Renderer::texture(const std::string& file) {
    bool wantHi = contentScale_ >= 2;
    // Asked for every picture drawn: the key's room is kept from call to call.
    static thread_local std::string key;
    key.assign(wantHi ? "2x:" : "1x:");
    key += file;
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    bool hiRes = false;
    SDL_Surface* s = decode(file, wantHi, hiRes);
    return upload(key, file, s, hiRes);
}

std::vector<std::string> Renderer::newPictures(const DisplayObject& root, bool wantHi) const {
    // Runs every frame over every object: the names are looked at where they
    // are, and a texture key is built once per picture, not per object.
    std::vector<std::string> files;
    std::unordered_set<std::string_view> seen;
    std::string key = wantHi ? "2x:" : "1x:";
    const std::size_t prefix = key.size();
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
        if (!o.isVisible || o.isRemoved()) return;
        const std::string* f = nullptr;
        if (o.kind() == Kind::Image) f = &static_cast<const Image&>(o).file;
        if (o.kind() == Kind::Sprite) f = &static_cast<const Sprite&>(o).sheet().file;
        if (f && !f->empty() && seen.insert(*f).second) {
            key.resize(prefix);
            key += *f;
            if (!textures_.count(key)) files.push_back(*f);
        }
        if (o.kind() == Kind::Group)
            for (auto& c : static_cast<const Group&>(o).children()) walk(*c);
    };
    walk(root);
    return files;
}

void Renderer::preload(const DisplayObject& root) {
    // A new screen brings many pictures at once: decode them side by side
    // (the decoder is the slow part), then hand them to the renderer here.
    bool wantHi = contentScale_ >= 2;
    std::vector<std::string> files = newPictures(root, wantHi);
    if (files.size() < kBatchMin) return;
    std::vector<Decoded> out(files.size());
#ifdef __EMSCRIPTEN__
    // The browser build has one thread.
    for (std::size_t k = 0; k < files.size(); ++k)
        out[k].s = decode(files[k], wantHi, out[k].hiRes);
#else
    std::atomic<std::size_t> next{0};
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < n; ++i)
        workers.emplace_back([&] {
            for (std::size_t k; (k = next.fetch_add(1)) < files.size();)
                out[k].s = decode(files[k], wantHi, out[k].hiRes);
            // A failed decode leaves SDL's error text in this thread's storage,
            // which SDL frees only for threads it started itself.
            SDL_TLSCleanup();
        });
    for (auto& w : workers) w.join();
#endif
    for (std::size_t k = 0; k < files.size(); ++k)
        upload((wantHi ? "2x:" : "1x:") + files[k], files[k], out[k].s, out[k].hiRes);
}

bool Renderer::prepare(const DisplayObject& root) {
    if (batch_) {
        decodeTurn();
        if (!uploadDecoded()) return false;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    bool wantHi = std::min(static_cast<float>(w) / kContentWidth,
                           static_cast<float>(h) / kContentHeight) >= 2;
    std::vector<std::string> files = newPictures(root, wantHi);
    if (files.empty()) return true;
    DecodePool* pool = nullptr;
#ifndef __EMSCRIPTEN__
    if (!pool_) pool_ = std::make_unique<DecodePool>(decodeThreads());
    pool = pool_.get();
#endif
    batch_ =
        startBatch(pool, resourceDir_, decodeFormats_, textureFormats_, std::move(files), wantHi);
    return false;
}

unsigned Renderer::decodeThreads() {
    return std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
}

std::shared_ptr<Renderer::Batch> Renderer::startBatch(
    DecodePool* pool, const std::string& resourceDir, const DecodeFormats& formats,
    const std::vector<std::uint32_t>& textureFormats, std::vector<std::string> files, bool wantHi) {
    auto shared = std::make_shared<Batch>();
    Batch& b = *shared;
    b.wantHi = wantHi;
    b.resourceDir = resourceDir;
    b.formats = formats;
    b.textureFormats = textureFormats;
    b.files = std::move(files);
    b.out.resize(b.files.size());
    b.ready = std::make_unique<std::atomic<bool>[]>(b.files.size());
    b.uploadedOne.assign(b.files.size(), false);
    b.left = b.files.size();
#ifndef __EMSCRIPTEN__
    // The screen is ready when its slowest worker is: the largest files go
    // first, each worker taking the next picture left, so two large ones do
    // not end up one after the other on one worker while the rest wait.
    b.order.resize(b.files.size());
    std::vector<std::uintmax_t> bytes(b.files.size());
    for (std::size_t k = 0; k < b.files.size(); ++k) {
        b.order[k] = k;
        std::error_code ec;
        const std::string& f = b.files[k];
        bytes[k] = std::filesystem::file_size(resourceDir + "/" + (wantHi ? hiResName(f) : f), ec);
        if (ec) bytes[k] = std::filesystem::file_size(resourceDir + "/" + f, ec);
        if (ec) bytes[k] = 0;
    }
    std::stable_sort(b.order.begin(), b.order.end(),
                     [&](std::size_t x, std::size_t y) { return bytes[x] > bytes[y]; });
    pool->run(
        [shared] {
            Batch& b = *shared;
            for (std::size_t at; !b.cancelled && (at = b.taken.fetch_add(1)) < b.files.size();) {
                const std::size_t k = b.order[at];
                b.out[k].s = decode(b.resourceDir, b.formats, b.textureFormats, b.files[k],
                                    b.wantHi, b.out[k].hiRes);
                b.ready[k].store(true, std::memory_order_release);
                if (b.left.fetch_sub(1, std::memory_order_release) == 1) {
                    std::lock_guard lock(b.doneMutex);
                    b.done.notify_all();
                }
            }
        },
        std::min<unsigned>(decodeThreads(), static_cast<unsigned>(b.files.size())));
#else
    (void)pool;
#endif
    return shared;
}

struct Renderer::Ahead {
#ifndef __EMSCRIPTEN__
    std::unique_ptr<DecodePool> pool;
#endif
    std::shared_ptr<Batch> batch;
    ~Ahead() {
        if (batch) batch->cancelled = true;
    }
};

std::shared_ptr<Renderer::Ahead> Renderer::decodeAhead(const std::string& resourceDir,
                                                       std::vector<std::string> files, bool hiRes) {
#ifdef __EMSCRIPTEN__
    // One thread: nothing would run alongside.
    (void)resourceDir, (void)files, (void)hiRes;
    return nullptr;
#else
    if (files.empty()) return nullptr;
    auto a = std::make_shared<Ahead>();
    a->pool = std::make_unique<DecodePool>(decodeThreads());
    // What the desktop renderers all take; an upload converts for one that
    // does not.
    const std::vector<std::uint32_t> formats{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};
    a->batch = startBatch(a->pool.get(), resourceDir,
                          DecodeFormats{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}, formats,
                          std::move(files), hiRes);
    return a;
#endif
}

void Renderer::adopt(const std::shared_ptr<Ahead>& ahead) {
    // Only a renderer that has decoded nothing yet takes them over, workers
    // and all; another keeps its own and the pictures are let go.
#ifndef __EMSCRIPTEN__
    if (!ahead || batch_ || pool_) return;
    pool_ = std::move(ahead->pool);
#else
    if (!ahead || batch_) return;
#endif
    batch_ = std::move(ahead->batch);
}

void Renderer::waitForPictures(int ms) {
#ifndef __EMSCRIPTEN__
    if (!batch_) return;
    Batch& b = *batch_;
    std::unique_lock lock(b.doneMutex);
    b.done.wait_for(lock, std::chrono::milliseconds(ms),
                    [&b] { return b.left.load(std::memory_order_acquire) == 0; });
#else
    (void)ms;
#endif
}

void Renderer::decodeTurn() {
#ifdef __EMSCRIPTEN__
    // One thread: pictures in turns of about half a frame, at least one a turn.
    Batch& b = *batch_;
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 turn = SDL_GetPerformanceFrequency() / 120;
    while (b.next < b.files.size()) {
        std::size_t k = b.next++;
        // A frame drawn meanwhile may have taken it already.
        if (!textures_.count((b.wantHi ? "2x:" : "1x:") + b.files[k]))
            b.out[k].s = decode(b.files[k], b.wantHi, b.out[k].hiRes);
        b.ready[k] = true;
        b.left.fetch_sub(1);
        if (SDL_GetPerformanceCounter() - start >= turn) break;
    }
#endif
}

bool Renderer::uploadDecoded() {
    Batch& b = *batch_;
    // An upload copies a picture into the driver: about 2 ms for a full-screen
    // one through a software GL, so a screen's worth goes in over a few turns,
    // at least one picture a turn, while the old frame stays up. Each goes in
    // as soon as it is decoded, so only the slowest one's upload is left once
    // the last decode is done.
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(uploadTurnMs_ / 1000.0 *
                                            static_cast<double>(SDL_GetPerformanceFrequency()));
    bool any = false;
    for (std::size_t k = 0; k < b.files.size(); ++k) {
        if (b.uploadedOne[k] || !b.ready[k].load(std::memory_order_acquire)) continue;
        if (any && SDL_GetPerformanceCounter() - start >= budget) return false;
        std::string key = (b.wantHi ? "2x:" : "1x:") + b.files[k];
        // A frame drawn meanwhile may have decoded it already.
        if (!textures_.count(key)) {
            upload(key, b.files[k], std::exchange(b.out[k].s, nullptr), b.out[k].hiRes);
            any = true;
        }
        b.uploadedOne[k] = true;
        ++b.uploaded;
    }
    if (b.uploaded < b.files.size()) return false;
    batch_.reset();
    return true;
}

void Renderer::checkSize(const std::string& file, const Tex& t, float w, float h) {
    if (t.checkedW == w && t.checkedH == h) return;
    t.checkedW = w;
    t.checkedH = h;
    std::string key =
        file + (t.hiRes ? "@2x" : "") + "|" + std::to_string(w) + "x" + std::to_string(h);
    if (!checked_.insert(key).second) return;
    float k = t.hiRes ? 2.0f : 1.0f;
    if (std::fabs(t.w - w * k) > 0.51f || std::fabs(t.h - h * k) > 0.51f)
        mismatched_.insert((t.hiRes ? hiResName(file) : file) + " is " + std::to_string(t.w) + "x" +
                           std::to_string(t.h) + ", drawn " + std::to_string(w) + "x" +
                           std::to_string(h));
}

void Renderer::quad(SDL_Texture* tex, const Affine& m, Box b, float u0, float v0, float u1,
                    float v1, Color tint, SDL_Surface* pixels) {
    Vec2 p0 = m.apply({b.x, b.y}), p1 = m.apply({b.x + b.w, b.y}),
         p2 = m.apply({b.x + b.w, b.y + b.h}), p3 = m.apply({b.x, b.y + b.h});
    Vec2 ex = p1 - p0, ey = p3 - p0;
    float w = ex.length(), h = ey.length();
    if (w < 1e-3f || h < 1e-3f) return;
    int tw = 0, th = 0;
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, &tw, &th);
    // A picture without an alpha channel, drawn whole, covers what is below:
    // blending it changes nothing, and the software renderer blends such a
    // picture pixel by pixel the slow way (9 ms for a full-screen background
    // at 960 by 640, against 0.2 ms copied).
    SDL_SetTextureBlendMode(tex, !SDL_ISPIXELFORMAT_ALPHA(format) && tint.a == 255
                                     ? SDL_BLENDMODE_NONE
                                     : SDL_BLENDMODE_BLEND);
    // Turned, scaled and mirrored pictures without shear go through the
    // renderer's copy, much faster than triangles on the software renderer.
    if (std::fabs(ex.x * ey.x + ex.y * ey.y) < 1e-3f * w * h) {
        float theta = std::atan2(-ey.x, ey.y);
        bool flip = ex.x * std::cos(theta) + ex.y * std::sin(theta) < 0;
        Vec2 c = (p0 + p2) * 0.5f;
        SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        double deg = theta * 180.0 / 3.14159265358979;
        // The software renderer turns a whole surface per copy: triangles win there.
        if (std::fabs(deg) < 1e-4 || !software_) {
            SDL_RenderCopyExF(sdl_, tex, &src, &dst, deg, nullptr,
                              flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            return;
        }
    }
    if (pixels && target_) {
        rasterize(pixels, m, b, u0, v0, u1, v1, tint);
        return;
    }
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Vertex v[4] = {
        {{p0.x, p0.y}, c, {u0, v0}},
        {{p1.x, p1.y}, c, {u1, v0}},
        {{p2.x, p2.y}, c, {u1, v1}},
        {{p3.x, p3.y}, c, {u0, v1}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Renderer::rasterize(SDL_Surface* src, const Affine& m, Box b, float u0, float v0, float u1,
                         float v1, Color tint) {
    // What was queued before must land first.
    SDL_RenderFlush(sdl_);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 p :
         {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
        Vec2 q = m.apply(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    SDL_Rect area{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(sdl_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(sdl_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return;
    }
    int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
    int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
    int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    Affine inv = m.inverse();
    // Screen to texel: local point, then its place in the frame of the sheet.
    float su = (u1 - u0) * static_cast<float>(src->w) / b.w;
    float sv = (v1 - v0) * static_cast<float>(src->h) / b.h;
    float ou = u0 * static_cast<float>(src->w), ov = v0 * static_cast<float>(src->h);
    int tx0 = static_cast<int>(std::floor(ou)), ty0 = static_cast<int>(std::floor(ov));
    int tx1 = static_cast<int>(std::ceil(u1 * static_cast<float>(src->w))),
        ty1 = static_cast<int>(std::ceil(v1 * static_cast<float>(src->h)));
    tx1 = std::min(tx1, src->w);
    ty1 = std::min(ty1, src->h);
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255;
    unsigned ta = tint.a;
    auto* srcPixels = static_cast<const Uint8*>(src->pixels);
    auto* dstPixels = static_cast<Uint8*>(target_->pixels);
    // Only the span of each row that lies inside the picture is visited.
    auto span = [](float start, float step, float size, float& lo, float& hi) {
        if (std::fabs(step) < 1e-9f) {
            if (start < 0 || start >= size) hi = lo - 1;
            return;
        }
        float a = (0 - start) / step, c = (size - start) / step;
        if (step < 0) std::swap(a, c);
        lo = std::max(lo, a);
        hi = std::min(hi, c);
    };
    for (int y = y0; y < y1; ++y) {
        Vec2 l = inv.apply({static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f});
        float lx = l.x - b.x, ly = l.y - b.y;
        float lo = 0, hi = static_cast<float>(x1 - x0);
        span(lx, inv.a, b.w, lo, hi);
        span(ly, inv.b, b.h, lo, hi);
        if (hi <= lo) continue;
        int k0 = std::max(0, static_cast<int>(std::ceil(lo - 1e-4f)));
        int k1 = std::min(x1 - x0, static_cast<int>(std::ceil(hi)));
        float fu = ou + (lx + inv.a * static_cast<float>(k0)) * su;
        float fv = ov + (ly + inv.b * static_cast<float>(k0)) * sv;
        float du = inv.a * su, dv = inv.b * sv;
        auto* row = reinterpret_cast<Uint32*>(dstPixels + std::ptrdiff_t{y} * target_->pitch);
        for (int k = k0; k < k1; ++k, fu += du, fv += dv) {
            int tx = static_cast<int>(fu), ty = static_cast<int>(fv);
            if (fu < static_cast<float>(tx0) || fv < static_cast<float>(ty0) || tx >= tx1 ||
                ty >= ty1)
                continue;
            Uint32 s =
                reinterpret_cast<const Uint32*>(srcPixels + std::ptrdiff_t{ty} * src->pitch)[tx];
            unsigned a = ((s >> 24) * ta + 127) / 255;
            if (a == 0) continue;
            int sr = (s >> 16) & 0xff, sg = (s >> 8) & 0xff, sb = s & 0xff;
            if (!plain) {
                sr = sr * tint.r / 255;
                sg = sg * tint.g / 255;
                sb = sb * tint.b / 255;
            }
            Uint32& d = row[x0 + k];
            if (a == 255) {
                d = 0xff000000u | (static_cast<Uint32>(sr) << 16) | (static_cast<Uint32>(sg) << 8) |
                    static_cast<Uint32>(sb);
                continue;
            }
            int dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
            int ia = static_cast<int>(a);
            dr += (sr - dr) * ia / 255;
            dg += (sg - dg) * ia / 255;
            db += (sb - db) * ia / 255;
            d = 0xff000000u | (static_cast<Uint32>(dr) << 16) | (static_cast<Uint32>(dg) << 8) |
                static_cast<Uint32>(db);
        }
    }
}

SDL_Surface* Renderer::softwareOutput() const {
    if (!software_) return nullptr;
    if (target_) return target_;
    SDL_Window* w = SDL_RenderGetWindow(sdl_);
    // The software renderer draws into the window's own surface.
    return w ? SDL_GetWindowSurface(w) : nullptr;
}

bool Renderer::blendFill(const SDL_FRect& rect, Color c) {
    // SDL's software renderer blends a filled rectangle a pixel and a channel
    // at a time (1 ms for a scene's fade at 960 by 640): the same sums here,
    // four pixels at a time.
    SDL_Surface* out = softwareOutput();
    if (!out || SDL_MUSTLOCK(out)) return false;
    const Uint32 format = out->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    // Where SDL's fill would land: corners truncated, at least a pixel each way.
    SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
               std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    SDL_Rect area{0, 0, out->w, out->h};
    if (SDL_RenderIsClipEnabled(sdl_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(sdl_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    }
    if (!SDL_IntersectRect(&r, &area, &r)) return true;
    SDL_RenderFlush(sdl_);  // what was queued lies below
    const Uint32 a = c.a, inva = 255 - a;
    auto mul = [](Uint32 x, Uint32 y) { return x * y / 255; };
    const Uint32 addRB = (mul(c.r, a) << 16) | mul(c.b, a);
    const Uint32 addGA = (a << 16) | mul(c.g, a);
    // RGB888 keeps its unused byte at 0, as SDL writes it.
    const Uint32 keep = format == SDL_PIXELFORMAT_RGB888 ? 0x00ffffffu : 0xffffffffu;
    // Each 8-bit channel in a 16-bit lane, two to a pixel; x / 255 is
    // (x + 1 + (x >> 8)) >> 8 for every x a lane holds (at most 255 * 255).
    // Eight lanes at a time in the compiler's vectors (SSE2 on any x86-64).
    typedef Uint32 Pixels __attribute__((vector_size(16)));
    typedef Uint16 Lanes __attribute__((vector_size(16)));
    const Pixels lowBytes = {0x00ff00ffu, 0x00ff00ffu, 0x00ff00ffu, 0x00ff00ffu};
    const auto inva16 = static_cast<Uint16>(inva);
    const auto blend4 = [=](Pixels d) {
        Lanes rb = reinterpret_cast<Lanes>(d & lowBytes) * inva16;
        Lanes ga = reinterpret_cast<Lanes>((d >> 8) & lowBytes) * inva16;
        rb = (rb + 1 + (rb >> 8)) >> 8;
        ga = (ga + 1 + (ga >> 8)) >> 8;
        return ((reinterpret_cast<Pixels>(rb) + addRB) |
                ((reinterpret_cast<Pixels>(ga) + addGA) << 8)) &
               keep;
    };
    const int x0 = r.x, width = r.w, y0 = r.y, y1 = r.y + r.h, pitch = out->pitch;
    auto* base = static_cast<Uint8*>(out->pixels);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(base + std::ptrdiff_t{y} * pitch) + x0;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            Pixels d;
            std::memcpy(&d, row + x, sizeof d);
            d = blend4(d);
            std::memcpy(row + x, &d, sizeof d);
        }
        // The row's last one to three pixels go through the same vector.
        if (x < width) {
            const auto bytes = static_cast<std::size_t>(width - x) * sizeof(Uint32);
            Pixels d{};
            std::memcpy(&d, row + x, bytes);
            d = blend4(d);
            std::memcpy(row + x, &d, bytes);
        }
    }
    return true;
}

void Renderer::fillPolygon(const std::vector<Vec2>& pts, const Affine& m, Color col) {
    if (pts.size() < 3 || col.a == 0) return;
    if (pts.size() == 4 && m.axisAligned() && pts[0].y == pts[1].y && pts[1].x == pts[2].x) {
        Vec2 a = m.apply(pts[0]), b = m.apply(pts[2]);
        SDL_FRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
        if (col.a < 255 && blendFill(r, col)) return;
        SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    SDL_Color c{col.r, col.g, col.b, col.a};
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size() + 1);
    Vec2 centre{0, 0};
    for (auto p : pts) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(pts.size()));
    Vec2 cc = m.apply(centre);
    v.push_back({{cc.x, cc.y}, c, {0, 0}});
    for (auto p : pts) {
        Vec2 q = m.apply(p);
        v.push_back({{q.x, q.y}, c, {0, 0}});
    }
    std::vector<int> idx;
    int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
    }
    SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void Renderer::strokePolygon(const std::vector<Vec2>& pts, const Affine& m, float width, Color col,
                             bool closed) {
    if (pts.size() < 2 || width <= 0 || col.a == 0) return;
    SDL_Color c{col.r, col.g, col.b, col.a};
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    float hw = width / 2;
    std::size_t n = pts.size();
    std::size_t segs = closed ? n : n - 1;
    auto addQuad = [&](Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        float len = d.length();
        if (len < 1e-6f) return;
        Vec2 nrm{-d.y / len * hw, d.x / len * hw};
        int base = static_cast<int>(v.size());
        for (Vec2 p : {a + nrm, b + nrm, b - nrm, a - nrm}) {
            Vec2 q = m.apply(p);
            v.push_back({{q.x, q.y}, c, {0, 0}});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    };
    for (std::size_t i = 0; i < segs; ++i) addQuad(pts[i], pts[(i + 1) % n]);
    // Round joins so thick polylines have no notches at the corners.
    if (hw * pixelScale(m) >= 1.0f) {
        std::size_t first = closed ? 0 : 1, last = closed ? n : n - 1;
        for (std::size_t i = first; i < last; ++i) {
            auto ring = circlePoints(pts[i], hw, hw * pixelScale(m));
            int base = static_cast<int>(v.size());
            Vec2 cq = m.apply(pts[i]);
            v.push_back({{cq.x, cq.y}, c, {0, 0}});
            for (auto p : ring) {
                Vec2 q = m.apply(p);
                v.push_back({{q.x, q.y}, c, {0, 0}});
            }
            int rn = static_cast<int>(ring.size());
            for (int k = 0; k < rn; ++k) {
                idx.push_back(base);
                idx.push_back(base + 1 + k);
                idx.push_back(base + 1 + (k + 1) % rn);
            }
        }
    }
    if (!v.empty())
        SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
}

void Renderer::drawText(const Text& t, const Affine& m, float alpha) {
    const auto& lines = t.lines();
    if (lines.empty()) return;
    float ps = pixelScale(m);
    int px = std::max(1, static_cast<int>(std::lround(t.fontSize() * ps)));
    TTF_Font* font = fonts_->get(t.font(), px);
    if (!font) {
        missing_.insert(Fonts::fileFor(t.font()));
        return;
    }
    Box box = t.contentBox();
    float lh = t.lineHeight();
    Color tint = t.color;
    tint.a = static_cast<std::uint8_t>(std::clamp(t.color.a * alpha, 0.0f, 255.0f));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::string key = std::to_string(px) + "|" + lines[i];
        auto it = textTextures_.find(key);
        if (it == textTextures_.end()) {
            TextTex tt;
            std::u32string lacking;
            SDL_Surface* s = fonts_->renderLine(t.font(), px, lines[i], &lacking);
            if (!lacking.empty()) {
                missingGlyphs_[lines[i]] = lacking;
                if (!fonts_->get(t.font(), px, Fonts::Fallback))
                    missing_.insert(Fonts::fileFor(t.font(), Fonts::Fallback));
            }
            if (s) {
                tt.tex = SDL_CreateTextureFromSurface(sdl_, s);
                tt.w = s->w;
                tt.h = s->h;
                SDL_FreeSurface(s);
                if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
            }
            it = textTextures_.emplace(key, tt).first;
        }
        it->second.lastUsed = frame_;
        if (!it->second.tex) continue;
        float w = static_cast<float>(it->second.w) / ps;
        float h = static_cast<float>(it->second.h) / ps;
        float lx = box.x;
        if (t.align == TextAlign::Center)
            lx = box.x + (box.w - w) / 2;
        else if (t.align == TextAlign::Right)
            lx = box.x + box.w - w;
        float ly = box.y + lh * static_cast<float>(i) + (lh - h) / 2;
        quad(it->second.tex, m, Box{lx, ly, w, h}, 0, 0, 1, 1, tint);
    }
}

void Renderer::trimTextCache() {
    // Texts that changed (scores, counters) leave textures behind; drop the
    // ones not drawn for a while.
    if (textTextures_.size() < 256) return;
    for (auto it = textTextures_.begin(); it != textTextures_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = textTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::drawNode(const DisplayObject& obj, const Affine& parent, float alpha) {
    if (!obj.isVisible || obj.isRemoved()) return;
    float a = alpha * std::clamp(obj.alpha, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    Affine m = parent * obj.localTransform();

    SDL_Rect oldClip;
    bool hadClip = SDL_RenderIsClipEnabled(sdl_);
    if (hadClip) SDL_RenderGetClipRect(sdl_, &oldClip);
    if (obj.mask()) {
        Vec2 sz = *obj.mask();
        Box mb{obj.maskX - sz.x / 2, obj.maskY - sz.y / 2, sz.x, sz.y};
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (Vec2 p : {Vec2{mb.x, mb.y}, Vec2{mb.x + mb.w, mb.y}, Vec2{mb.x, mb.y + mb.h},
                       Vec2{mb.x + mb.w, mb.y + mb.h}}) {
            Vec2 q = m.apply(p);
            minX = std::min(minX, q.x);
            minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x);
            maxY = std::max(maxY, q.y);
        }
        SDL_Rect r{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                   static_cast<int>(std::lround(maxX - minX)),
                   static_cast<int>(std::lround(maxY - minY))};
        if (hadClip) {
            SDL_Rect inter;
            if (!SDL_IntersectRect(&r, &oldClip, &inter)) inter = SDL_Rect{0, 0, 0, 0};
            r = inter;
        }
        if (r.w <= 0 || r.h <= 0) return;
        SDL_RenderSetClipRect(sdl_, &r);
    }

    switch (obj.kind()) {
        case Kind::Group: {
            auto& g = static_cast<const Group&>(obj);
            for (auto& c : g.children()) drawNode(*c, m, a);
            break;
        }
        case Kind::Image: {
            auto& img = static_cast<const Image&>(obj);
            if (const Tex* t = texture(img.file)) {
                checkSize(img.file, *t, img.width, img.height);
                quad(t->tex, m, img.contentBox(), 0, 0, 1, 1,
                     rgb(255, 255, 255, static_cast<int>(a * 255)), t->pixels);
            }
            break;
        }
        case Kind::Sprite: {
            auto& s = static_cast<const Sprite&>(obj);
            const ImageSheet& sh = s.sheet();
            if (const Tex* t = texture(sh.file)) {
                checkSize(sh.file, *t, sh.sheetWidth(), sh.sheetHeight());
                Vec2 o = sh.frameOrigin(s.sheetFrame());
                float sw = sh.sheetWidth(), shh = sh.sheetHeight();
                quad(t->tex, m, s.contentBox(), o.x / sw, o.y / shh, (o.x + sh.frameWidth) / sw,
                     (o.y + sh.frameHeight) / shh, rgb(255, 255, 255, static_cast<int>(a * 255)),
                     t->pixels);
            }
            break;
        }
        case Kind::Text:
            drawText(static_cast<const Text&>(obj), m, a);
            break;
        case Kind::Line: {
            auto& l = static_cast<const Line&>(obj);
            Color c = l.color;
            c.a = static_cast<std::uint8_t>(c.a * a);
            strokePolygon(l.points, m, l.strokeWidth, c, false);
            break;
        }
        case Kind::Rect: {
            auto& r = static_cast<const Rect&>(obj);
            auto pts = roundedRect(r.contentBox(), r.cornerRadius);
            Color f = r.fill;
            f.a = static_cast<std::uint8_t>(f.a * a);
            fillPolygon(pts, m, f);
            Color s = r.stroke;
            s.a = static_cast<std::uint8_t>(s.a * a);
            strokePolygon(pts, m, r.strokeWidth, s, true);
            break;
        }
        case Kind::Circle: {
            auto& c = static_cast<const Circle&>(obj);
            Box b = c.contentBox();
            auto pts =
                circlePoints({b.x + c.radius, b.y + c.radius}, c.radius, c.radius * pixelScale(m));
            Color f = c.fill;
            f.a = static_cast<std::uint8_t>(f.a * a);
            fillPolygon(pts, m, f);
            Color s = c.stroke;
            s.a = static_cast<std::uint8_t>(s.a * a);
            strokePolygon(pts, m, c.strokeWidth, s, true);
            break;
        }
    }

    if (obj.mask()) SDL_RenderSetClipRect(sdl_, hadClip ? &oldClip : nullptr);
}

// ---- Headless --------------------------------------------------------------

HeadlessTarget::HeadlessTarget(int width, int height) : w_(width), h_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

HeadlessTarget::~HeadlessTarget() {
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
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return {};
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
    if (missing) *missing = r.missingAssets();
    return target.savePng(path);
}

bool saveGroupAsJpeg(Runtime& rt, const DisplayObject& group, const std::string& path,
                     float scale) {
    // The group's bounds on the content area.
    Box b = group.contentBox();
    Affine world = group.worldTransform();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 p :
         {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
        Vec2 q = world.apply(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    int w = std::max(1, static_cast<int>(std::ceil((maxX - minX) * scale)));
    int h = std::max(1, static_cast<int>(std::ceil((maxY - minY) * scale)));
    HeadlessTarget target(w, h);
    if (!target.ok()) return false;
    Renderer r(target.renderer(), rt.resourceDir(), rt.fonts());
    r.setSoftwareTarget(target.surface());
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    r.draw(group, Affine::scale(scale, scale) * Affine::translate(-minX, -minY));
    return target.saveJpeg(path);
}

}  // namespace engine
