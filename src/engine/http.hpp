#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/handle.hpp"

namespace engine {

class Runtime;

// What one GET came back with. `ok` means a 2xx answer whose whole body fitted
// under the size cap; anything else (no connection, timeout, HTTP error,
// oversize body, refused address) leaves `ok` false and `body` empty.
struct HttpResult {
    bool ok = false;
    long status = 0;  // last HTTP status seen, 0 when no answer came
    std::string body;
    std::string error;  // short reason for the debug output, empty when ok
};

// The asynchronous requests the game makes, as game code sees them: the real
// client below, or a scripted one in tests (fake_http.hpp). Answers come on
// the event thread during a Runtime::frame.
class HttpService {
  public:
    virtual ~HttpService() = default;

    // Asynchronous GET. `onDone` runs once, on the event thread during a
    // frame, with success or failure alike - unless `owner` is gone by then
    // or this service has been destroyed. A non-positive timeout means the
    // request timeout.
    virtual void get(const Owner& owner, std::string url, int timeoutMs,
                     std::function<void(const HttpResult&)> onDone) = 0;
    void get(const Owner& owner, std::string url, std::function<void(const HttpResult&)> onDone) {
        get(owner, std::move(url), 0, std::move(onDone));
    }

    // Asynchronous POST of `body` as `contentType`, answered like get().
    virtual void post(const Owner& owner, std::string url, std::string body,
                      std::string contentType, int timeoutMs,
                      std::function<void(const HttpResult&)> onDone) = 0;
    void post(const Owner& owner, std::string url, std::string body, std::string contentType,
              std::function<void(const HttpResult&)> onDone) {
        post(owner, std::move(url), std::move(body), std::move(contentType), 0, std::move(onDone));
    }

    // Requests started whose answer has not been delivered yet.
    virtual std::size_t inFlight() const = 0;

    // The largest body an answer may have.
    virtual std::size_t maxBodyBytes() const = 0;
};

// HTTP client over libcurl. Only http and https, a total timeout on every
// request and a cap on the body, so a dead or hostile server can neither hang
// the game nor fill its memory. A GET follows a few redirects, but only to the
// same host (http may become https, never the other way): a captive portal or
// a hijacked answer sending us elsewhere is a failure. A POST follows none.
//
// Two timeouts: a blocking GET (the connectivity probe) keeps a short one, as
// it holds the event thread; asynchronous requests get the long request
// timeout, so a slow answer is still an answer.
//
// The asynchronous GET runs on a worker thread owned by this object and
// delivers its answer on the event thread during a Runtime::frame, so game
// code never sees another thread. Destroy the Http before the Runtime it
// posts to; its destructor aborts whatever is still running, and answers
// that were not delivered yet are dropped.
class Http final : public HttpService {
  public:
    static constexpr int kDefaultTimeoutMs = 3000;          // blocking GET
    static constexpr int kDefaultRequestTimeoutMs = 30000;  // get() and post()
    static constexpr std::size_t kDefaultMaxBodyBytes = 1 << 20;
    static constexpr long kMaxRedirects = 3;

    explicit Http(Runtime& runtime, std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Blocking GET on the calling thread; returns within about `timeoutMs`
    // (non-positive means the default). Safe from any thread.
    HttpResult fetch(const std::string& url, int timeoutMs = kDefaultTimeoutMs) const;

    // The body of a successful blocking GET, nothing otherwise.
    std::optional<std::string> getBlocking(const std::string& url,
                                           int timeoutMs = kDefaultTimeoutMs) const;

    // Asynchronous GET and POST as HttpService has them; may be called from
    // any thread.
    using HttpService::get;
    using HttpService::post;
    void get(const Owner& owner, std::string url, int timeoutMs,
             std::function<void(const HttpResult&)> onDone) override;
    void post(const Owner& owner, std::string url, std::string body, std::string contentType,
              int timeoutMs, std::function<void(const HttpResult&)> onDone) override;

    // The timeout of get() and post() when they are given none.
    void setRequestTimeoutMs(int ms) { requestTimeoutMs_ = ms > 0 ? ms : kDefaultRequestTimeoutMs; }
    int requestTimeoutMs() const { return requestTimeoutMs_; }

    // Requests started by get() or post() whose answer has not been handed
    // to the runtime yet.
    std::size_t inFlight() const override;

    std::size_t maxBodyBytes() const override { return maxBodyBytes_; }

  private:
    struct Worker;
    // A GET, or a POST of `*postBody` when given.
    void start(const Owner& owner, const std::string& url, int timeoutMs,
               const std::string* postBody, const std::string& contentType,
               std::function<void(const HttpResult&)> onDone);

    Runtime& runtime_;
    std::size_t maxBodyBytes_;
    int requestTimeoutMs_ = kDefaultRequestTimeoutMs;
    // Expires with this object; posted answers check it so none reaches a
    // caller whose client (and whatever held it) is already gone.
    std::shared_ptr<int> alive_;
    std::unique_ptr<Worker> worker_;
};

// Whether the desktop client follows a GET's redirect from the address `from`
// to `to`: only to the same host, over https, or over http when it came over
// http, so an https answer never sends the request on in the clear. (The
// browser's fetch keeps its own rules.)
bool followsRedirect(const std::string& from, const std::string& to);

// The JSON value of an answer's body, read with the engine's bounded JSON
// reader (nesting and size limits apply); nothing when it is not JSON.
std::optional<nlohmann::json> parseJsonAnswer(std::string_view body);

}  // namespace engine
