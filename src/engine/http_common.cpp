// The calls both clients share: the desktop's libcurl and the browser's fetch
// differ only in fetch() and start().
#include "engine/http.hpp"

namespace engine {

std::optional<std::string> Http::getBlocking(const std::string& url, int timeoutMs) const {
    HttpResult r = fetch(url, timeoutMs);
    if (!r.ok) return std::nullopt;
    return std::move(r.body);
}

void Http::get(const Owner& owner, std::string url, int timeoutMs,
               std::function<void(const HttpResult&)> onDone) {
    start(owner, url, timeoutMs, nullptr, {}, std::move(onDone));
}

void Http::post(const Owner& owner, std::string url, std::string body, std::string contentType,
                int timeoutMs, std::function<void(const HttpResult&)> onDone) {
    start(owner, url, timeoutMs, &body, contentType, std::move(onDone));
}

}  // namespace engine
