// The desktop's work off the game's thread: what its users count on (the
// order of a line, completions handed back, nothing lost when it goes, copies
// that really run side by side).
#include "engine/background.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::background {
namespace {

using namespace std::chrono_literals;

// Holds a job until opened, so what is queued behind it waits.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

TEST(Background, ALineRunsItsJobsInOrderOffTheCallersThread) {
    std::vector<std::function<void()>> posted;  // the game's thread's queue
    Line line([&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
    Gate gate;
    std::vector<int> order;  // written by the line only
    std::thread::id ranOn;
    line.post([&] {
        ranOn = std::this_thread::get_id();
        gate.wait();
    });
    for (int k = 1; k <= 3; ++k) line.post([&order, k] { order.push_back(k); });
    std::vector<std::string> done;
    line.post([&order] { order.push_back(4); }, [&done] { done.emplace_back("done"); });
    EXPECT_EQ(line.pending(), 5u) << "nothing runs past the held job";
    gate.release();
    line.drain();
    EXPECT_EQ(line.pending(), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // The completion waits for the game's thread to run it.
    EXPECT_TRUE(done.empty());
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(done, std::vector<std::string>{"done"});
}

TEST(Background, ALineGoingAwayRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    Gate gate;
    {
        Line line;
        line.post([&] { gate.wait(); });
        for (int k = 0; k < 3; ++k) line.post([&] { ++ran; });
        // Without a post, a reply runs where the job is.
        line.post(nullptr, [&] { ++ran; });
        gate.release();
    }
    EXPECT_EQ(ran.load(), 4);
}

TEST(Background, CopiesRunSideBySide) {
    // Each copy waits for all the others: copies run one after the other
    // would wait for ever, so the wait is bounded and counted.
    constexpr unsigned kCopies = 3;
    struct Meeting {
        std::mutex m;
        std::condition_variable cv;
        unsigned arrived = 0;
        std::atomic<unsigned> met{0};
        void join() {
            std::unique_lock lock(m);
            ++arrived;
            cv.notify_all();
            if (cv.wait_for(lock, 5s, [this] { return arrived == kCopies; })) ++met;
        }
    };
    {
        Meeting meeting;
        together(kCopies, [&] { meeting.join(); });
        EXPECT_EQ(meeting.met.load(), kCopies) << "together";
    }
    {
        Meeting meeting;
        {
            Crew crew(kCopies);
            crew.run([&] { meeting.join(); }, kCopies);
            // The crew's threads are made by one of their own; wait for the copies here.
            std::unique_lock lock(meeting.m);
            meeting.cv.wait_for(lock, 5s, [&] { return meeting.arrived == kCopies; });
        }
        EXPECT_EQ(meeting.met.load(), kCopies) << "crew";
    }
}

}  // namespace
}  // namespace engine::background
