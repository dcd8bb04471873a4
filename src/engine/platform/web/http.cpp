// The browser's HTTP client: emscripten's fetch in place of libcurl. The
// browser runs one thread and never lets a request block it, so every request
// is asynchronous; its answer is posted to the runtime and handed over during
// a frame, exactly as the desktop worker's are.
#include <emscripten/fetch.h>

#include <cstring>
#include <string_view>

#include "engine/files.hpp"
#include "engine/http.hpp"
#include "engine/runtime.hpp"

namespace engine {

namespace {

HttpResult failure(std::string why, long status = 0) {
    HttpResult r;
    r.status = status;
    r.error = std::move(why);
    return r;
}

// The page's own origin ("/probe.png") or http(s); nothing else leaves.
bool allowedUrl(std::string_view url) {
    return (url.size() > 1 && url[0] == '/' && url[1] != '/') || url.starts_with("http://") ||
           url.starts_with("https://");
}

struct Memory {
    std::size_t inFlight = 0;
};

}  // namespace

struct Http::Worker : Memory {};

namespace {

struct Request {
    Runtime* runtime;
    std::weak_ptr<int> alive;
    Memory* worker;
    WeakOwner owner;
    std::string url, body, contentType;
    std::size_t cap;
    std::function<void(const HttpResult&)> onDone = {};
};

// Fetch calls onsuccess only for a whole 2xx answer. Everything else comes
// to onerror: an HTTP error, no connection, the timeout, or an answer cut off
// after its headers, whose status still reads 200 then.
void finished(emscripten_fetch_t* f, bool whole) {
    auto* req = static_cast<Request*>(f->userData);
    HttpResult r;
    r.status = f->status;
    if (whole && f->status >= 200 && f->status < 300) {
        if (f->numBytes > req->cap) {
            r = failure("body larger than " + std::to_string(req->cap) + " bytes", f->status);
        } else {
            r.ok = true;
            r.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
        }
    } else if (f->status >= 300 && f->readyState == 4) {
        r = failure("HTTP " + std::to_string(f->status), f->status);
    } else {
        r = failure(f->readyState == 4 ? "no connection or timed out" : "no whole answer in time");
    }
    emscripten_fetch_close(f);
    if (!req->alive.expired()) {
        --req->worker->inFlight;
        if (req->onDone)
            req->runtime->post(req->owner, [token = req->alive, fn = std::move(req->onDone), r] {
                if (!token.expired()) fn(r);
            });
    }
    delete req;
}

void send(Request* req, int timeoutMs, bool isPost) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, isPost ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs);
    attr.userData = req;
    attr.onsuccess = [](emscripten_fetch_t* f) { finished(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { finished(f, false); };
    const char* headers[] = {"Content-Type", req->contentType.c_str(), nullptr};
    if (isPost) {
        attr.requestData = req->body.data();
        attr.requestDataSize = req->body.size();
        if (!req->contentType.empty()) attr.requestHeaders = headers;
    }
    ++req->worker->inFlight;
    emscripten_fetch(&attr, req->url.c_str());
}

}  // namespace

Http::Http(Runtime& runtime, std::size_t maxBodyBytes)
    : runtime_(runtime), maxBodyBytes_(maxBodyBytes), alive_(std::make_shared<int>(0)) {
    worker_ = std::make_unique<Worker>();
}

Http::~Http() {
    alive_.reset();
}

// The page's one thread must never wait: a blocking GET has no answer here.
HttpResult Http::fetch(const std::string&, int) const {
    return failure("no blocking requests in the browser");
}

void Http::start(const Owner& owner, const std::string& url, int timeoutMs,
                 const std::string* postBody, const std::string& contentType,
                 std::function<void(const HttpResult&)> onDone) {
    if (timeoutMs <= 0) timeoutMs = requestTimeoutMs_;
    if (!allowedUrl(url)) {
        runtime_.post(owner, [token = std::weak_ptr<int>(alive_), fn = std::move(onDone)] {
            if (!token.expired()) fn(failure("only http and https"));
        });
        return;
    }
    auto* req = new Request{&runtime_,   alive_,       worker_.get(),
                            owner,       url,          postBody ? *postBody : std::string(),
                            contentType, maxBodyBytes_};
    req->onDone = std::move(onDone);
    send(req, timeoutMs, postBody != nullptr);
}

std::size_t Http::inFlight() const {
    return worker_->inFlight;
}

std::optional<nlohmann::json> parseJsonAnswer(std::string_view body) {
    TextResult text;
    text.status = ReadStatus::Ok;
    text.text = std::string(body);
    ReadResult r = parseJson(text);
    if (!r.ok()) return std::nullopt;
    return std::move(r.value);
}

}  // namespace engine
