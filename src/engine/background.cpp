// What the platforms' lines share: a completion goes back the same way.
#include "engine/background.hpp"

namespace engine::background {

void Line::post(std::function<void()> job, std::function<void()> done) {
    post([this, job = std::move(job), done = std::move(done)]() mutable {
        if (job) job();
        reply(std::move(done));
    });
}

void Line::reply(std::function<void()> done) const {
    if (!done) return;
    if (post_)
        post_(std::move(done));
    else
        done();
}

}  // namespace engine::background
