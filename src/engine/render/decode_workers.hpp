#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/background.hpp"
#include "engine/render/picture_loader.hpp"

struct SDL_Surface;

namespace engine {

// Pictures of a new screen being decoded ahead of its first frame. The
// workers hold it too, so that a renderer going away mid-batch leaves them
// nothing dangling.
struct DecodeBatch {
    DecodeBatch(std::string resourceDir, std::vector<std::uint32_t> formats,
                std::vector<std::string> files, bool wantHi);
    ~DecodeBatch();
    DecodeBatch(const DecodeBatch&) = delete;
    DecodeBatch& operator=(const DecodeBatch&) = delete;

    // Decodes picture k into out[k], then marks it ready.
    void decode(std::size_t k);
    // Marks picture k ready, decoded or not; the last one wakes a waiter.
    void finish(std::size_t k);

    struct Picture {
        SDL_Surface* s = nullptr;
        bool hiRes = false;
    };
    const std::string resourceDir;
    const std::vector<std::uint32_t> formats;
    const std::vector<std::string> files;
    const bool wantHi;
    std::vector<Picture> out;
    // Set once out[k] holds its picture; read before taking it.
    std::unique_ptr<std::atomic<bool>[]> ready;
    std::atomic<std::size_t> left{0};
    std::atomic<bool> cancelled{false};
    // The uploads' progress, on the frame's thread.
    std::vector<bool> uploadedOne;
    std::size_t uploaded = 0;

  private:
    friend class DecodeWorkers;
    std::size_t next_ = 0;               // decoded in turns of the frame: the next one
    std::vector<std::size_t> order_;     // decoded on threads: largest file first
    std::atomic<std::size_t> taken_{0};  // ... and how far the threads are in it
    std::mutex doneMutex_;
    std::condition_variable done_;
};

// Decodes batches off the frame: on worker threads on the desktop, in turns
// of the frame in the browser, which has one thread.
class DecodeWorkers {
  public:
    DecodeWorkers();
    ~DecodeWorkers();
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    // Whether decoding runs alongside the frame: without, nothing is worth
    // decoding before there is a renderer.
    static bool alongside();
    // Starts decoding the batch where threads run it.
    void start(const std::shared_ptr<DecodeBatch>& batch);
    // Where the frame decodes: a part of the batch, about half a frame's time
    // and at least one picture, skipping those `needed` says are not.
    static void turn(DecodeBatch& b, const std::function<bool(const std::string&)>& needed);
    // Sleeps until the batch is decoded, at most `ms`; not at all without threads.
    static void wait(DecodeBatch& b, int ms);
    // Decodes the whole batch before returning, side by side where it can.
    static void decodeAll(DecodeBatch& b);

  private:
    std::unique_ptr<background::Crew> crew_;
};

}  // namespace engine
