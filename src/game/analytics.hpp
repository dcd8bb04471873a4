#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/http.hpp"

namespace bingle {

// Our own small analytics service: started with the game's key, it queues
// named events and posts them as JSON to the analytics address in the
// background, one batch at a time, never holding up a frame.
class Analytics {
  public:
    Analytics(engine::HttpService& http, std::shared_ptr<engine::Group> owner);

    void start(const std::string& key, const std::string& url);
    bool started() const { return started_; }
    // Queues the event and sends what is queued when no batch is under way.
    void logEvent(const std::string& name);
    // Drops what has not been sent (the device went offline).
    void dropQueued() { queue_.clear(); }

    const std::vector<std::string>& queued() const { return queue_; }
    std::size_t sentBatches() const { return sent_; }

  private:
    void flush();
    engine::HttpService& http_;
    std::weak_ptr<engine::Group> owner_;
    std::string key_, url_;
    bool started_ = false;
    bool sending_ = false;
    std::vector<std::string> queue_;
    std::size_t sent_ = 0;
};

}  // namespace bingle
