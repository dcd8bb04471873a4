// Work off the game's thread on the desktop: threads.
#include "engine/background.hpp"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::background {

namespace {
// A failed decode leaves SDL's error text in the thread's storage, which SDL
// frees only for threads it started itself.
void threadEnds() {
    SDL_TLSCleanup();
}
}  // namespace

unsigned cores() {
    // hardware_concurrency() may return 0 when the count is unknown; the floor keeps the answer at
    // 1 or more.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Blocks until every copy has returned, which is why the threads can share `job` by reference.
// With 0 copies it returns without running it.
void together(unsigned copies, const std::function<void()>& job) {
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < copies; ++i)
        threads.emplace_back([&job] {
            job();
            threadEnds();
        });
    for (auto& t : threads) t.join();
}

// ---------------------------------------------------------------------------

struct Crew::Impl {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    std::vector<std::thread> threads;
    std::thread starter;

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [this] { return stop || !jobs.empty(); });
                // Checked before the queue, so a stopping crew takes no further job.
                if (stop) break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run with the mutex released, so that other workers can take jobs meanwhile and a job
            // may itself call run().
            job();
        }
        threadEnds();
    }
};

Crew::Crew(unsigned n) : impl_(std::make_unique<Impl>()) {
    // Making a thread costs about 60 us: the starter makes them, not the
    // thread that asked.
    impl_->starter = std::thread([impl = impl_.get(), n] {
        for (unsigned i = 0; i < n; ++i) {
            std::lock_guard lock(impl->m);
            if (impl->stop) break;
            impl->threads.emplace_back([impl] { impl->work(); });
        }
    });
}

Crew::~Crew() {
    // Joined first: after this nobody adds to `threads`, so the loop below can walk it without the
    // lock.
    impl_->starter.join();
    {
        std::lock_guard lock(impl_->m);
        impl_->stop = true;
        // Jobs not yet begun are dropped; those already running are waited for by the joins.
        impl_->jobs.clear();
    }
    impl_->cv.notify_all();
    for (auto& t : impl_->threads) t.join();
}

// Queues the copies and returns without waiting. With 3 copies on 2 idle workers, two run side by
// side and the third starts when a worker is free.
void Crew::run(const std::function<void()>& job, unsigned copies) {
    {
        std::lock_guard lock(impl_->m);
        for (unsigned i = 0; i < copies; ++i) impl_->jobs.push_back(job);
    }
    impl_->cv.notify_all();
}

// ---------------------------------------------------------------------------

struct Line::Impl {
    mutable std::mutex m;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    // True from the moment a job leaves the queue until it returns, so an empty queue alone
    // doesn't pass for finished work.
    bool busy = false;
    bool stopping = false;
    std::thread thread;

    void loop() {
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) break;  // stopping, nothing left
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            job();
            lock.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
        lock.unlock();
        threadEnds();
    }
};

Line::Line(Post post) : post_(std::move(post)), impl_(std::make_unique<Impl>()) {}

// Unlike Crew, jobs still queued are run before the join returns, because loop() leaves only once
// the queue is empty.
Line::~Line() {
    {
        std::lock_guard lock(impl_->m);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void Line::post(std::function<void()> job) {
    {
        std::lock_guard lock(impl_->m);
        impl_->jobs.push_back(std::move(job));
        // The first post starts the thread. Testing under the mutex keeps two simultaneous posts
        // from starting two.
        if (!impl_->thread.joinable())
            impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
    }
    impl_->wake.notify_one();
}

// Must not be called from a job of this same line: `busy` stays true until that job returns, so
// the wait would never end.
void Line::drain() const {
    std::unique_lock lock(impl_->m);
    impl_->idle.wait(lock, [this] { return impl_->jobs.empty() && !impl_->busy; });
}

std::size_t Line::pending() const {
    std::lock_guard lock(impl_->m);
    // One job running and two queued give 3.
    return impl_->jobs.size() + (impl_->busy ? 1 : 0);
}

// ---------------------------------------------------------------------------

namespace sounds {

bool available() {
    return false;
}
// The sink is dropped: decode() below refuses every sound, so there is nothing to report to it.
void connect(Sink) {}
bool decode(int, const std::string&, int, int) {
    return false;
}
void soon(int) {}

}  // namespace sounds

}  // namespace engine::background
