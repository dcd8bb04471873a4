/*
 * Answers requests from a script through the runtime instead of a network. get and post feed
 * start, which records the request, adds a pending entry and schedules its answer unless the
 * address is held; release schedules the held entries later. The scheduled callback finds its
 * entry again by id in deliver, which removes it and then calls onDone.
 */
#include "engine/fake_http.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace engine {

void FakeHttp::get(const Owner& owner, std::string url, int timeoutMs,
                   std::function<void(const HttpResult&)> onDone) {
    start(owner, {"GET", std::move(url), {}, {}, timeoutMs}, std::move(onDone));
}

void FakeHttp::post(const Owner& owner, std::string url, std::string body, std::string contentType,
                    int timeoutMs, std::function<void(const HttpResult&)> onDone) {
    start(owner, {"POST", std::move(url), std::move(body), std::move(contentType), timeoutMs},
          std::move(onDone));
}

void FakeHttp::start(const Owner& owner, Request r, std::function<void(const HttpResult&)> onDone) {
    const bool held = held_.contains(r.url);
    const std::uint64_t id = nextId_++;
    pending_.push_back({id, r.url, owner, std::move(onDone), held});
    const Answer a = scripted(r.url);
    requests_.push_back(std::move(r));
    if (!held) schedule(pending_.back(), a);
}

FakeHttp::Answer FakeHttp::scripted(const std::string& url) const {
    auto it = script_.find(url);
    return it != script_.end() ? it->second : Answer{.status = 0};
}

void FakeHttp::release(const std::string& url) {
    held_.erase(url);
    const Answer a = scripted(url);
    for (auto& p : pending_) {
        // An entry already scheduled has held false, so releasing the same address twice does not
        // schedule a second answer for it.
        if (p.url != url || !p.held) continue;
        p.held = false;
        schedule(p, a);
    }
}

void FakeHttp::schedule(Pending& p, const Answer& a) {
    std::weak_ptr<int> alive = alive_;
    // Captures the id, not p: pending_ is a vector, so the entry may move or be erased before this
    // runs.
    auto fn = [this, alive, id = p.id, a] {
        if (!alive.expired()) deliver(id, a);
    };
    if (a.delayMs <= 0) {
        p.due = true;
        runtime_.post(p.owner, std::move(fn));
    } else if (auto owner = p.owner.lock()) {
        runtime_.timer(owner, a.delayMs, std::move(fn));
    }
}

void FakeHttp::deliver(std::uint64_t id, const Answer& a) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) return;
    // Moved out and erased before the call, since a get or post inside onDone can grow pending_
    // and invalidate the iterator.
    auto onDone = std::move(it->onDone);
    pending_.erase(it);
    HttpResult r;
    r.status = a.status;
    // A 204 is ok; a 404 gives the error "HTTP 404" and no body.
    r.ok = a.status >= 200 && a.status < 300;
    if (r.ok)
        r.body = a.body;
    else
        r.error = a.status == 0 ? "no answer" : "HTTP " + std::to_string(a.status);
    // The answer may start the next request.
    onDone(r);
}

std::size_t FakeHttp::answersDue() const {
    return static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(),
                      [](const Pending& p) { return p.due && isAlive(p.owner); }));
}

std::size_t FakeHttp::inFlight() const {
    return static_cast<std::size_t>(std::count_if(
        pending_.begin(), pending_.end(), [](const Pending& p) { return isAlive(p.owner); }));
}

}  // namespace engine
