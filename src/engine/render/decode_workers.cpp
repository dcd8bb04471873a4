#include "engine/render/decode_workers.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace engine {

DecodeBatch::DecodeBatch(std::string dir, std::vector<std::uint32_t> f,
                         std::vector<std::string> names, bool hi)
    : resourceDir(std::move(dir)),
      formats(std::move(f)),
      files(std::move(names)),
      wantHi(hi),
      out(files.size()),
      ready(std::make_unique<std::atomic<bool>[]>(files.size())),
      left(files.size()),
      uploadedOne(files.size(), false) {}

DecodeBatch::~DecodeBatch() {
    for (auto& d : out)
        if (d.s) SDL_FreeSurface(d.s);
}

void DecodeBatch::decode(std::size_t k) {
    out[k].s = loadPicture(resourceDir, formats, files[k], wantHi, out[k].hiRes);
    finish(k);
}

void DecodeBatch::finish(std::size_t k) {
    ready[k].store(true, std::memory_order_release);
    if (left.fetch_sub(1, std::memory_order_release) == 1) {
        std::lock_guard lock(doneMutex_);
        done_.notify_all();
    }
}

namespace {
unsigned decodeThreads() {
    return std::min(background::cores(), 8u);
}
}  // namespace

DecodeWorkers::DecodeWorkers() = default;
DecodeWorkers::~DecodeWorkers() = default;

bool DecodeWorkers::alongside() {
    return background::alongside();
}

void DecodeWorkers::start(const std::shared_ptr<DecodeBatch>& shared) {
    // Without threads the frame decodes the batch in turns.
    if (!background::alongside()) return;
    // Threads kept for the renderer's life: a screen change would otherwise
    // start a thread for each (about 60 us each on the frame's thread).
    if (!crew_) crew_ = std::make_unique<background::Crew>(decodeThreads());
    DecodeBatch& b = *shared;
    // The screen is ready when its slowest worker is: the largest files go
    // first, each worker taking the next picture left, so two large ones do
    // not end up one after the other on one worker while the rest wait.
    b.order_.resize(b.files.size());
    std::vector<std::uintmax_t> bytes(b.files.size());
    for (std::size_t k = 0; k < b.files.size(); ++k) {
        b.order_[k] = k;
        bytes[k] = pictureFileBytes(b.resourceDir, b.files[k], b.wantHi);
    }
    std::stable_sort(b.order_.begin(), b.order_.end(),
                     [&](std::size_t x, std::size_t y) { return bytes[x] > bytes[y]; });
    crew_->run(
        [shared] {
            DecodeBatch& b = *shared;
            for (std::size_t at; !b.cancelled && (at = b.taken_.fetch_add(1)) < b.files.size();)
                b.decode(b.order_[at]);
        },
        std::min<unsigned>(decodeThreads(), static_cast<unsigned>(b.files.size())));
}

void DecodeWorkers::turn(DecodeBatch& b, const std::function<bool(const std::string&)>& needed) {
    if (background::alongside()) return;  // the threads have it
    // Pictures in turns of about half a frame, at least one a turn.
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 turn = SDL_GetPerformanceFrequency() / 120;
    while (b.next_ < b.files.size()) {
        const std::size_t k = b.next_++;
        // A frame drawn meanwhile may have taken it already.
        if (needed(b.files[k]))
            b.decode(k);
        else
            b.finish(k);
        if (SDL_GetPerformanceCounter() - start >= turn) break;
    }
}

void DecodeWorkers::wait(DecodeBatch& b, int ms) {
    if (!background::alongside()) return;  // nobody to wait for
    std::unique_lock lock(b.doneMutex_);
    b.done_.wait_for(lock, std::chrono::milliseconds(ms),
                     [&b] { return b.left.load(std::memory_order_acquire) == 0; });
}

void DecodeWorkers::decodeAll(DecodeBatch& b) {
    std::atomic<std::size_t> next{0};
    background::together(decodeThreads(), [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < b.files.size();) b.decode(k);
    });
}

}  // namespace engine
