#pragma once
// Holds the document writer inside a job until let go, so that what is queued
// after it waits. Let go at the latest when it goes, so a test that stops early
// does not leave the writer stuck; declare it after the Files it holds.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/files.hpp"

class WriterGate {
  public:
    WriterGate() = default;
    explicit WriterGate(const engine::Files& files, const char* name = "held") {
        files.afterWrites(name, job());
    }
    ~WriterGate() { release(); }
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

    // The job to queue; it waits until release().
    std::function<bool()> job() const {
        return [s = s_] {
            std::unique_lock lock(s->m);
            s->cv.wait(lock, [&] { return s->open; });
            return true;
        };
    }
    void release() {
        {
            std::lock_guard lock(s_->m);
            s_->open = true;
        }
        s_->cv.notify_all();
    }

  private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
    };
    std::shared_ptr<State> s_ = std::make_shared<State>();
};
