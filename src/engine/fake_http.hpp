#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/http.hpp"

namespace engine {

class Runtime;

// An HttpService that answers from a script instead of the network, so game
// behaviour that needs an answer is tested without real servers or real
// time. Answers come on the event thread during a frame, after their delay
// in the runtime's clock time; an address with no script is refused at once
// (as nothing listening would be). Every request is recorded.
//
// Timeouts are not applied: a test that wants one scripts the failure it
// gives, after the delay it takes.
class FakeHttp final : public HttpService {
  public:
    struct Answer {
        long status = 200;  // 0: no answer came (refused, timed out)
        std::string body;
        double delayMs = 0;  // clock time from the request to its answer
    };
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url, body, contentType;
        int timeoutMs = 0;
    };

    explicit FakeHttp(Runtime& runtime) : runtime_(runtime) {}
    FakeHttp(const FakeHttp&) = delete;
    FakeHttp& operator=(const FakeHttp&) = delete;

    // How requests to `url` are answered from now on.
    void answer(const std::string& url, Answer a) { script_[url] = std::move(a); }
    // Requests to `url` from now on wait, however long, until release():
    // they are then answered as scripted at that time, after its delay.
    void hold(const std::string& url) { held_.insert(url); }
    void release(const std::string& url);

    const std::vector<Request>& requests() const { return requests_; }

    using HttpService::get;
    using HttpService::post;
    void get(const Owner& owner, std::string url, int timeoutMs,
             std::function<void(const HttpResult&)> onDone) override;
    void post(const Owner& owner, std::string url, std::string body, std::string contentType,
              int timeoutMs, std::function<void(const HttpResult&)> onDone) override;
    // Requests held or under their delay whose owner is still there.
    std::size_t inFlight() const override;
    // Of those, the ones answered in the next frame, whatever its time.
    std::size_t answersDue() const;
    std::size_t maxBodyBytes() const override { return Http::kDefaultMaxBodyBytes; }

  private:
    struct Pending {
        std::uint64_t id;
        std::string url;
        WeakOwner owner;
        std::function<void(const HttpResult&)> onDone;
        bool held;
        bool due = false;
    };
    Answer scripted(const std::string& url) const;
    void start(const Owner& owner, Request r, std::function<void(const HttpResult&)> onDone);
    void schedule(Pending& p, const Answer& a);
    void deliver(std::uint64_t id, const Answer& a);

    Runtime& runtime_;
    std::map<std::string, Answer> script_;
    std::set<std::string> held_;
    std::vector<Request> requests_;
    std::vector<Pending> pending_;
    std::uint64_t nextId_ = 0;
    // Scheduled answers check it, so none arrives after this object is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
