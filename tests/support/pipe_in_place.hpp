#pragma once
// A named pipe where a file is expected, with nothing writing into it. Opened
// the blocking way, it would hold the reader (and the test) for good; so after
// `patience` a rescuer opens it for writing and closes it again, and the stuck
// reader comes back with an empty file: a wrong answer the test can see,
// rather than a test that never ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

class PipeInPlace {
  public:
    explicit PipeInPlace(std::filesystem::path path,
                         std::chrono::milliseconds patience = std::chrono::milliseconds(2000))
        : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        rescuer_ = std::thread([this, patience] {
            std::unique_lock lock(m_);
            if (cv_.wait_for(lock, patience, [this] { return done_; })) return;
            while (!done_) {
                // Succeeds only while someone has the pipe open for reading.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    rescued_ = true;
                }
                cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
            }
        });
    }
    ~PipeInPlace() { stop(); }
    PipeInPlace(const PipeInPlace&) = delete;
    PipeInPlace& operator=(const PipeInPlace&) = delete;

    // Ends the watch; true when a reader had to be let go.
    bool stop() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (rescuer_.joinable()) rescuer_.join();
        return rescued_;
    }

  private:
    std::filesystem::path path_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    bool rescued_ = false;
    std::thread rescuer_;
};
