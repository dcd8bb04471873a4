/*
 * Collects event names and posts them as JSON batches, one at a time; each reply calls flush()
 * again, so names logged during a request form the next batch.
 */
#include "game/analytics.hpp"

#include <nlohmann/json.hpp>

namespace bingle {

Analytics::Analytics(engine::HttpService& http, std::shared_ptr<engine::Group> owner)
    : http_(http), owner_(owner) {}

void Analytics::start(const std::string& key, const std::string& url) {
    key_ = key;
    url_ = url;
    started_ = true;
}

void Analytics::logEvent(const std::string& name) {
    if (!started_) return;
    queue_.push_back(name);
    flush();
}

void Analytics::flush() {
    auto owner = owner_.lock();
    if (sending_ || queue_.empty() || !owner) return;
    nlohmann::json body = {{"key", key_}, {"events", queue_}};
    queue_.clear();
    sending_ = true;
    // The client's long request timeout: a slow batch is late, not lost.
    http_.post(owner, url_, body.dump(), "application/json", [this](const engine::HttpResult& r) {
        // Cleared whether or not the post succeeded, or no later batch could leave; sent_ counts
        // only successes.
        sending_ = false;
        if (r.ok) ++sent_;
        flush();
    });
}

}  // namespace bingle
