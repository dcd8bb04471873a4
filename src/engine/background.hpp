#pragma once
// Work done off the game's thread. The desktop runs it on threads of its own;
// the browser build has one thread, so there a job runs on the game's thread,
// at once, and a user that must not hold a frame that long (the renderer's
// decodes) asks alongside() and cuts its work into turns of the frame itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The platform's folder's own (picked with its sources).
#include "platform_threads.hpp"

namespace engine::background {

// Whether jobs run beside the frame rather than on its thread.
constexpr bool alongside() {
    return kPlatformThreads;
}

// How many jobs can usefully run side by side (at least 1).
unsigned cores();

// Runs `job` on `copies` threads at once and returns once every copy has
// ended; where jobs do not run alongside, runs it once, here.
void together(unsigned copies, const std::function<void()>& job);

// Threads kept for their owner's life, each taking the next job queued. Made
// by one thread of their own, so the first jobs begin while the others are
// still being made. Going away drops the jobs not begun and waits for those
// running.
class Crew {
  public:
    explicit Crew(unsigned threads);
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Queues `copies` runs of `job`.
    void run(const std::function<void()>& job, unsigned copies = 1);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One thread running jobs one after the other in the order they were posted,
// made at the first post. Going away runs what is still queued first.
class Line {
  public:
    // Hands a completion to the game's thread (Runtime::post).
    using Post = std::function<void(std::function<void()>)>;

    explicit Line(Post post = nullptr);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    void post(std::function<void()> job);
    // `job` off the game's thread, then `done` back on it.
    void post(std::function<void()> job, std::function<void()> done);
    // From inside a job: `done` runs back on the game's thread, through the
    // Post; without one, right here.
    void reply(std::function<void()> done) const;
    // Waits until everything posted so far has run.
    void drain() const;
    // Jobs posted and not finished yet.
    std::size_t pending() const;

  private:
    struct Impl;
    Post post_;
    std::unique_ptr<Impl> impl_;
};

// The platform's own decoder of sound files, off the game's thread, where it
// has one: the browser's (decodeAudioData), whose samples come back in
// slices between frames. None on the desktop, where a Line decodes them.
namespace sounds {

// Whether there is one that decodes to the mixer's 16-bit frames.
bool available();

// The open mixer's side of the decodes (empty functions when none is open).
struct Sink {
    // Room for the samples of sound `id` (bytes > 0), or where they go (0);
    // null once the sound no longer wants them, which stops its decode.
    std::function<std::uint8_t*(int id, int bytes)> buffer;
    // The decode of `id` is in its buffer (ok) or failed.
    std::function<void(int id, bool ok)> decoded;
};
void connect(Sink sink);

// Hands sound `id` in file `path` over, to come back at `rate` frames a
// second of `channels` channels; false when it is not taken.
bool decode(int id, const std::string& path, int rate, int channels);
// A play waits for sound `id`: it goes before the others.
void soon(int id);

}  // namespace sounds

}  // namespace engine::background
