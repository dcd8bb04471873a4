#include "engine/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/files.hpp"
#include "engine/runtime.hpp"

namespace engine {
namespace {

// libcurl's own global set-up is not thread-safe, so it runs exactly once,
// before any handle exists, whichever thread gets here first.
CURLcode curlReady() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    return rc;
}

using SteadyClock = std::chrono::steady_clock;

// One request in progress: the easy handle and what its callbacks collect.
struct Transfer {
    CURL* easy = nullptr;
    std::string body;
    std::size_t cap = 0;
    bool oversize = false;
    bool isPost = false;
    int hops = 0;                      // redirects followed so far
    SteadyClock::time_point deadline;  // of the whole request, redirects included
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    WeakOwner owner;
    std::function<void(const HttpResult&)> onDone;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t len = size * count;
    if (len > t->cap - t->body.size()) {
        // A short count makes libcurl abort the transfer at once.
        t->oversize = true;
        return 0;
    }
    t->body.append(data, len);
    return len;
}

std::string oversizeText(std::size_t cap) {
    return "body larger than " + std::to_string(cap) + " bytes";
}

// Prepares `t` for a GET of `url`, or a POST of `*postBody` when given; an
// empty string on success, else why not.
std::string setUp(Transfer& t, const std::string& url, int timeoutMs, std::size_t cap,
                  const std::string* postBody = nullptr, const std::string& contentType = {}) {
    if (const CURLcode rc = curlReady(); rc != CURLE_OK) return curl_easy_strerror(rc);
    t.easy = curl_easy_init();
    if (!t.easy) return "could not create a transfer";
    t.cap = cap;
    if (timeoutMs <= 0) timeoutMs = Http::kDefaultTimeoutMs;
    t.isPost = postBody != nullptr;
    t.deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);

    CURL* e = t.easy;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, opt, value);
    };
    set(CURLOPT_URL, url.c_str());
    // Worker threads must not be hit by libcurl's SIGALRM-based timeouts.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Redirects are followed by hand (nextHop), so each target is checked.
    set(CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
    // Don't wait for a stuck name lookup when a transfer is torn down.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    // Refuses up front when the server announces a body that is too big;
    // collectBody catches the ones that don't say.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    set(CURLOPT_WRITEFUNCTION, &collectBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errbuf);
    set(CURLOPT_USERAGENT, "BingleBop");
    if (postBody) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        set(CURLOPT_COPYPOSTFIELDS, postBody->c_str());
        // No "Expect: 100-continue": many small servers never answer it and
        // the body would wait a second for nothing.
        for (const std::string& h : {"Content-Type: " + contentType, std::string("Expect:")}) {
            curl_slist* more = curl_slist_append(t.headers, h.c_str());
            if (!more) return "out of memory";
            t.headers = more;
        }
        set(CURLOPT_HTTPHEADER, t.headers);
    }
    if (rc != CURLE_OK) return curl_easy_strerror(rc);
    return {};
}

// Scheme and host of an address, lower case; empty when it has none.
std::pair<std::string, std::string> schemeAndHost(const char* url) {
    std::pair<std::string, std::string> out;
    CURLU* u = curl_url();
    if (!u) return out;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        out = {scheme, host};
        for (std::string* s : {&out.first, &out.second})
            std::transform(s->begin(), s->end(), s->begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

// Where a finished GET that was answered with a redirect may go next: the
// same host over http or https (no downgrade from https), within the hop
// limit. Empty when the answer stands as it is.
std::string nextHop(Transfer& t, CURLcode code) {
    if (code != CURLE_OK || t.isPost || t.oversize || t.hops >= Http::kMaxRedirects) return {};
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status >= 400) return {};
    char* here = nullptr;
    char* there = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &here);
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &there);
    if (!here || !there || !followsRedirect(here, there)) return {};
    return there;
}

// Points `t` at the redirect target with what is left of its time; false
// when no time is left.
bool rearm(Transfer& t, const std::string& url) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - SteadyClock::now())
            .count();
    if (left <= 0) return false;
    ++t.hops;
    t.body.clear();
    t.errbuf[0] = '\0';
    curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left));
    return true;
}

HttpResult finish(Transfer& t, CURLcode code) {
    HttpResult r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.oversize || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = oversizeText(t.cap);
    } else if (code != CURLE_OK) {
        r.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
        r.body = std::move(t.body);
    }
    return r;
}

HttpResult failure(std::string why) {
    HttpResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

// The thread that runs every asynchronous GET of one Http through a single
// multi handle, so a slow server delays nobody else's answer.
struct Http::Worker {
    Runtime& runtime;
    std::weak_ptr<int> alive;

    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    std::size_t inFlight = 0;                         // guarded by mutex
    bool stopping = false;                            // guarded by mutex

    CURLM* multi = nullptr;  // set once under the mutex, before the thread starts
    std::thread thread;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;  // the thread's own

    Worker(Runtime& rt, std::weak_ptr<int> token) : runtime(rt), alive(std::move(token)) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (thread.joinable()) {
            curl_multi_wakeup(multi);
            thread.join();
        }
        // Aborted transfers die here, on the destroying thread, so nothing the
        // callbacks captured is ever released on the worker.
        for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        incoming.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    // Hands the answer to the event thread. The callback travels inside the
    // posted function, so it is released there too.
    void deliver(Transfer& t, HttpResult result) {
        runtime.post(t.owner,
                     [token = alive, onDone = std::move(t.onDone), result = std::move(result)] {
                         if (!token.expired()) onDone(result);
                     });
        std::lock_guard lock(mutex);
        --inFlight;
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                fresh.swap(incoming);
            }
            for (auto& t : fresh) {
                CURL* easy = t->easy;
                if (const CURLMcode mc = curl_multi_add_handle(multi, easy); mc != CURLM_OK) {
                    deliver(*t, failure(curl_multi_strerror(mc)));
                    continue;
                }
                running.emplace(easy, std::move(t));
            }

            int active = 0;
            curl_multi_perform(multi, &active);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message is gone once its handle leaves the multi.
                CURL* easy = msg->easy_handle;
                const CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                auto node = running.extract(easy);
                if (node.empty()) continue;
                Transfer& t = *node.mapped();
                if (const std::string next = nextHop(t, code); !next.empty()) {
                    if (!rearm(t, next)) {
                        deliver(t, failure("timed out while redirected"));
                        continue;
                    }
                    if (const CURLMcode mc = curl_multi_add_handle(multi, easy); mc != CURLM_OK) {
                        deliver(t, failure(curl_multi_strerror(mc)));
                        continue;
                    }
                    running.insert(std::move(node));
                    continue;
                }
                deliver(t, finish(t, code));
            }
            // libcurl shortens the wait to its own next timeout; get() and the
            // destructor cut it short through curl_multi_wakeup.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

Http::Http(Runtime& runtime, std::size_t maxBodyBytes)
    : runtime_(runtime), maxBodyBytes_(maxBodyBytes), alive_(std::make_shared<int>(0)) {
    worker_ = std::make_unique<Worker>(runtime_, alive_);
}

Http::~Http() {
    alive_.reset();
    worker_.reset();
}

HttpResult Http::fetch(const std::string& url, int timeoutMs) const {
    Transfer t;
    if (std::string why = setUp(t, url, timeoutMs, maxBodyBytes_); !why.empty())
        return failure(std::move(why));
    for (;;) {
        const CURLcode code = curl_easy_perform(t.easy);
        const std::string next = nextHop(t, code);
        if (next.empty()) return finish(t, code);
        if (!rearm(t, next)) return failure("timed out while redirected");
    }
}

void Http::start(const Owner& owner, const std::string& url, int timeoutMs,
                 const std::string* postBody, const std::string& contentType,
                 std::function<void(const HttpResult&)> onDone) {
    if (timeoutMs <= 0) timeoutMs = requestTimeoutMs_;
    auto t = std::make_unique<Transfer>();
    t->owner = owner;
    t->onDone = std::move(onDone);
    std::string why = setUp(*t, url, timeoutMs, maxBodyBytes_, postBody, contentType);

    Worker& w = *worker_;
    std::unique_lock lock(w.mutex);
    if (why.empty() && !w.thread.joinable()) {
        w.multi = curl_multi_init();
        if (w.multi)
            w.thread = std::thread([&w] { w.run(); });
        else
            why = "could not start the network thread";
    }
    if (!why.empty()) {
        lock.unlock();
        // Still answered through a frame, like every other outcome.
        runtime_.post(owner, [token = std::weak_ptr<int>(alive_), fn = std::move(t->onDone),
                              result = failure(std::move(why))] {
            if (!token.expired()) fn(result);
        });
        return;
    }
    w.incoming.push_back(std::move(t));
    ++w.inFlight;
    lock.unlock();
    curl_multi_wakeup(w.multi);
}

std::size_t Http::inFlight() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->inFlight;
}

bool followsRedirect(const std::string& from, const std::string& to) {
    const auto [fromScheme, fromHost] = schemeAndHost(from.c_str());
    const auto [toScheme, toHost] = schemeAndHost(to.c_str());
    const bool schemeOk = toScheme == "https" || (toScheme == "http" && fromScheme == "http");
    return schemeOk && !toHost.empty() && toHost == fromHost;
}

std::optional<nlohmann::json> parseJsonAnswer(std::string_view body) {
    ReadResult r = parseJsonText(body);
    if (!r.ok()) return std::nullopt;
    return std::move(r.value);
}

}  // namespace engine
