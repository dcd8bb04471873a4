#include "engine/render/decode_workers.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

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
    return std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
}
}  // namespace

#ifndef __EMSCRIPTEN__

// Threads kept for the renderer's life: a screen change would otherwise start
// a thread for each (about 60 us each on the frame's thread). The threads
// themselves are started by one thread of their own, so the first batch's
// work begins while the others are still being made.
class DecodeWorkers::Pool {
  public:
    explicit Pool(unsigned n) {
        starter_ = std::thread([this, n] {
            for (unsigned i = 0; i < n; ++i) {
                std::lock_guard lock(m_);
                if (stop_) break;
                threads_.emplace_back([this] { work(); });
            }
        });
    }
    ~Pool() {
        starter_.join();
        {
            std::lock_guard lock(m_);
            stop_ = true;
            jobs_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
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

DecodeWorkers::DecodeWorkers() = default;
DecodeWorkers::~DecodeWorkers() = default;

bool DecodeWorkers::alongside() {
    return true;
}

void DecodeWorkers::start(const std::shared_ptr<DecodeBatch>& shared) {
    if (!pool_) pool_ = std::make_unique<Pool>(decodeThreads());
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
    pool_->run(
        [shared] {
            DecodeBatch& b = *shared;
            for (std::size_t at; !b.cancelled && (at = b.taken_.fetch_add(1)) < b.files.size();)
                b.decode(b.order_[at]);
        },
        std::min<unsigned>(decodeThreads(), static_cast<unsigned>(b.files.size())));
}

void DecodeWorkers::turn(DecodeBatch&, const std::function<bool(const std::string&)>&) {}

void DecodeWorkers::wait(DecodeBatch& b, int ms) {
    std::unique_lock lock(b.doneMutex_);
    b.done_.wait_for(lock, std::chrono::milliseconds(ms),
                     [&b] { return b.left.load(std::memory_order_acquire) == 0; });
}

void DecodeWorkers::decodeAll(DecodeBatch& b) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < decodeThreads(); ++i)
        workers.emplace_back([&] {
            for (std::size_t k; (k = next.fetch_add(1)) < b.files.size();) b.decode(k);
            // As in the pool's threads.
            SDL_TLSCleanup();
        });
    for (auto& w : workers) w.join();
}

#else

// The browser build has one thread: the frame decodes in turns.
class DecodeWorkers::Pool {};

DecodeWorkers::DecodeWorkers() = default;
DecodeWorkers::~DecodeWorkers() = default;

bool DecodeWorkers::alongside() {
    return false;
}

void DecodeWorkers::start(const std::shared_ptr<DecodeBatch>&) {}

void DecodeWorkers::turn(DecodeBatch& b, const std::function<bool(const std::string&)>& needed) {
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

void DecodeWorkers::wait(DecodeBatch&, int) {}

void DecodeWorkers::decodeAll(DecodeBatch& b) {
    for (std::size_t k = 0; k < b.files.size(); ++k) b.decode(k);
}

#endif

}  // namespace engine
