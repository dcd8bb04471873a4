/*
 * Checks the HTTP client against servers that live inside the test process, so no outside network
 * is needed. TestServer gives real answers, failures, redirects and stalls on a loopback port,
 * while SilentSocket plays a peer that refuses or never speaks. The blocking tests read results
 * directly. The asynchronous ones start requests for an owner in the scene tree, let them finish
 * in the background and then run frames, because callbacks are delivered only from a frame. Those
 * callbacks write to the test's locals without a lock, which works because frames run on the
 * thread that reads them.
 */
#include "engine/http.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.hpp"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The tests probe both sides of it: 1000 bytes get through and 1001 do not.
constexpr std::size_t kCap = 1000;  // small body cap, so oversize cases stay cheap
// The usual request timeout. It has to stay well under the two seconds the waiting helpers allow
// and the five seconds /stall holds an answer, or a timeout could not be told from either.
constexpr int kShortMs = 300;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// A real HTTP server on an ephemeral loopback port, stopped with the test.
class TestServer {
  public:
    // Every route is registered before the listening thread starts, and the constructor returns
    // only once the server is running, so a test can send requests straight away.
    TestServer() {
        server_.Get("/datetb.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("2024-05-01 12:00:00", "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        // Bodies of n bytes, announced or streamed without a length.
        server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // set_content announces the length up front, so a client can refuse the body from the
            // headers alone; the chunked route below makes it count bytes as they come.
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t n = std::stoul(req.matches[1]);
            // Called again and again with the number of bytes sent so far. For n = 1001 it writes
            // ten pieces of 100, then one of 1, and at offset 1001 it ends the stream.
            res.set_chunked_content_provider(
                "text/plain", [n](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= n) {
                        sink.done();
                        return true;
                    }
                    const std::string piece(std::min<std::size_t>(100, n - offset), 'x');
                    return sink.write(piece.data(), piece.size());
                });
        });
        // /hops/3 redirects to /hops/2 and so on; /hops/0 answers.
        server_.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hops/" + std::to_string(n - 1));
        });
        // Echoes the type and body it was sent.
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // The same server under another host name: a redirect there is not
        // followed, though it would answer.
        server_.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            // port_ is read when the request arrives, by which time the constructor has bound it.
            // Only the host name differs from url(), so a refusal can come only from comparing
            // names.
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/datetb.php");
        });
        server_.Post("/moved", [](const httplib::Request&, httplib::Response& res) {
            // A 307 keeps the method and the body, so a client that followed it would post again
            // to /echo and end with a 200 instead of this status.
            res.set_redirect("/echo", 307);
        });
        // Holds the answer back until the test lets go (or five seconds pass).
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Counts arrivals and never goes down, so waitForStalled also sees requests that came
            // before it was called. The wait below gives up the mutex, so several requests can be
            // held at once.
            ++stalled_;
            entered_.notify_all();
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so idle keep-alive connections of the
        // clients under test never tie up the server's few threads.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Every address the tests use is built from this port, so there is nothing to run without
        // it.
        if (port_ <= 0) throw std::runtime_error("no loopback port for the test server");
        // Already listening: requests wait in the backlog until the thread
        // accepts. stop() is ignored until the loop runs, so wait for it.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // Lets the held /stall handlers go first, as they would otherwise keep server threads busy for
    // up to five seconds. The thread has to be joined before it is destroyed, or the program is
    // terminated.
    ~TestServer() {
        {
            // The flag is set under the mutex so that a handler between checking it and going to
            // sleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // Waits until `n` requests are being held back at /stall.
    bool waitForStalled(int n) {
        // Returns false after two seconds without enough arrivals, so a caller fails instead of
        // hanging.
        std::unique_lock lock(mutex_);
        return entered_.wait_for(lock, std::chrono::seconds(2), [&] { return stalled_ >= n; });
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_, entered_;
    bool release_ = false;
    int stalled_ = 0;
};

// A loopback socket that never answers: listening, the kernel completes the
// handshake and nobody ever reads; bound only, every connection is refused.
class SilentSocket {
  public:
    // Port 0 lets the kernel pick a free port, which getsockname then reads back. Keeping the
    // socket bound even when it does not listen reserves the port, so no other program can start
    // answering on it during the test.
    explicit SilentSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 8), 0);
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentSocket() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe.png"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(HttpBlocking, ReturnsTheBodyOfASuccessfulAnswer) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);

    EXPECT_EQ(http.getBlocking(server.url("/datetb.php"), kShortMs), "2024-05-01 12:00:00");
    const HttpResult r = http.fetch(server.url("/datetb.php"), kShortMs);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, "");
}

// Each case goes through both calls: fetch has to explain the failure with an error and an empty
// body, and getBlocking has to return no value at all.
TEST(HttpBlocking, FailuresYieldNothing) {
    TestServer server;
    SilentSocket refusing(false);
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/";

    struct Case {
        std::string what, url;
        // The status of the last answer received, or 0 when there was none. Failures can therefore
        // carry a 200, when the body was over the cap, or a 302, when the redirect was not
        // followed.
        long status;
    };
    const Case cases[] = {
        {"refused connection", refusing.url(), 0},
        {"not found", server.url("/status/404"), 404},
        {"server error", server.url("/status/500"), 500},
        {"announced body over the cap", server.url("/sized/1001"), 200},
        {"streamed body over the cap", server.url("/chunked/1001"), 200},
        {"too many redirects", server.url("/hops/" + std::to_string(Http::kMaxRedirects + 1)), 302},
        {"redirect to a local file", server.url("/to-file"), 302},
        {"redirect to another host", server.url("/elsewhere"), 302},
        {"local file", "file:///etc/hostname", 0},
        {"other protocol", ftp, 0},
        {"malformed address", "http://", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = http.fetch(c.url, kShortMs);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.body, "");
        EXPECT_NE(r.error, "");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(http.getBlocking(c.url, kShortMs), std::nullopt);
    }
}

// The rule each redirect of a GET passes before it is followed. Over https
// it is the only guard: no test server here speaks TLS to the client.
TEST(HttpRedirect, OnlyToTheSameHostAndNeverFromHttpsToHttp) {
    // The host is compared whole and without regard to case, so a.example.evil does not pass for
    // a.example. The port may change and http may move up to https, but https may not drop to
    // http, however the scheme is spelled. Other schemes and an empty target are refused.
    struct Case {
        const char *from, *to;
        bool followed;
    } const cases[] = {
        {"http://a.example/x", "http://a.example/y", true},
        {"http://a.example/x", "https://a.example/y", true},
        {"https://a.example/x", "https://a.example:8443/y", true},
        {"https://A.Example/x", "https://a.example/y", true},
        {"https://a.example/x", "http://a.example/y", false},
        {"https://a.example/x", "HTTP://a.example/y", false},
        {"https://a.example:443/x", "http://a.example:443/y", false},
        {"http://a.example/x", "http://b.example/y", false},
        {"https://a.example/x", "https://a.example.evil/y", false},
        {"http://a.example/x", "ftp://a.example/y", false},
        {"https://a.example/x", "file:///etc/hostname", false},
        {"http://a.example/x", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(followsRedirect(c.from, c.to), c.followed);
    }
}

// The limits themselves are allowed: exactly kCap bytes and exactly kMaxRedirects hops succeed,
// where FailuresYieldNothing has one more of each fail.
TEST(HttpBlocking, BodiesUpToTheCapAndAFewRedirectsGetThrough) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);

    EXPECT_EQ(http.getBlocking(server.url("/sized/1000"), kShortMs), std::string(kCap, 'x'));
    EXPECT_EQ(http.getBlocking(server.url("/chunked/1000"), kShortMs), std::string(kCap, 'x'));
    // An empty body is still a success: the result holds an empty string, which is not the same as
    // no value.
    EXPECT_EQ(http.getBlocking(server.url("/sized/0"), kShortMs), "");
    EXPECT_EQ(
        http.getBlocking(server.url("/hops/" + std::to_string(Http::kMaxRedirects)), kShortMs),
        "arrived");
}

// Covers two kinds of silence: a connection that the kernel completes and no program reads, and a
// server that has taken the request but holds its answer.
TEST(HttpBlocking, GivesUpOnAServerThatNeverAnswers) {
    TestServer server;
    SilentSocket silent(true);
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);

    for (const std::string& url : {silent.url(), server.url("/stall")}) {
        SCOPED_TRACE(url);
        const auto start = Clock::now();
        const HttpResult r = http.fetch(url, kShortMs);
        const long took = msSince(start);
        EXPECT_FALSE(r.ok);
        // The lower bound, with 50 ms of slack, shows that the request really waited and did not
        // fail at once. The upper one is far below the five seconds after which /stall would
        // answer by itself.
        EXPECT_GE(took, kShortMs - 50);
        EXPECT_LT(took, 1500) << "the request outlived its own timeout";
    }
}

// Frames until `done` holds or two seconds pass; the answers arrive only here.
template <class Pred>
bool frameUntil(Runtime& rt, Pred done) {
    // The condition is tested before the time, so one that already holds returns true without
    // running a frame.
    const auto start = Clock::now();
    while (!done()) {
        if (msSince(start) > 2000) return false;
        std::this_thread::sleep_for(milliseconds(2));
        rt.frame(16);
    }
    return true;
}

// Waits for the transfers without running a frame, so on success the answers are finished but
// still undelivered. Tests use that gap to remove an owner or the client before delivery.
bool waitIdle(const Http& http) {
    const auto start = Clock::now();
    while (http.inFlight() > 0) {
        if (msSince(start) > 2000) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

TEST(HttpAsync, AnswersArriveOnTheEventThreadDuringAFrame) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);
    auto owner = Group::create(rt.sceneLayer().get());

    // One record per request, filled by its callback: how often it ran, whether a frame was
    // running, on which thread, and with what.
    struct Seen {
        int calls = 0;
        bool inFrame = false;
        std::thread::id thread;
        HttpResult result;
    };
    // Sized up front because the callbacks write to their elements by index.
    std::vector<Seen> seen(3);
    bool framing = false;
    const std::string urls[] = {server.url("/datetb.php"), server.url("/status/404"),
                                server.url("/chunked/5000")};
    for (std::size_t i = 0; i < 3; ++i) {
        // i is copied because the loop is over by the time the callback runs; the rest is captured
        // by reference and outlives the frames below.
        http.get(owner, urls[i], kShortMs, [&, i](const HttpResult& r) {
            ++seen[i].calls;
            seen[i].inFrame = framing;
            seen[i].thread = std::this_thread::get_id();
            seen[i].result = r;
        });
    }
    ASSERT_TRUE(waitIdle(http));
    for (const auto& s : seen) EXPECT_EQ(s.calls, 0) << "answered outside a frame";

    framing = true;
    rt.frame(16);
    framing = false;
    // A second frame with the flag down: an answer delivered twice would show here as a count of 2
    // and inFrame false.
    rt.frame(16);
    for (const auto& s : seen) {
        EXPECT_EQ(s.calls, 1);
        EXPECT_TRUE(s.inFrame);
        EXPECT_EQ(s.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(seen[0].result.ok);
    EXPECT_EQ(seen[0].result.body, "2024-05-01 12:00:00");
    EXPECT_FALSE(seen[1].result.ok);
    EXPECT_EQ(seen[1].result.status, 404);
    EXPECT_FALSE(seen[2].result.ok) << "over the cap";
    EXPECT_EQ(seen[2].result.body, "");
}

TEST(HttpAsync, PostSendsItsBodyAndTypeAndIsAnsweredLikeAGet) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt);  // the echo is bigger than the small test cap
    auto owner = Group::create(rt.sceneLayer().get());

    // Long enough that libcurl would otherwise ask for "100-continue".
    const std::string body =
        R"({"key":"ABC","events":[")" + std::string(2000, 'e') + R"(", "\u00e9&="]})";
    // Each stays empty until its callback runs, so the wait below can test them directly.
    std::optional<HttpResult> echoed, missing, moved;
    http.post(owner, server.url("/echo"), body, "application/json", kShortMs,
              [&](const HttpResult& r) { echoed = r; });
    http.post(owner, server.url("/status/404"), body, "application/json", kShortMs,
              [&](const HttpResult& r) { missing = r; });
    // A post is never sent on by a redirect, not even to the same host.
    http.post(owner, server.url("/moved"), body, "application/json", kShortMs,
              [&](const HttpResult& r) { moved = r; });
    ASSERT_TRUE(frameUntil(rt, [&] { return echoed && missing && moved; }));
    EXPECT_TRUE(echoed->ok) << echoed->error;
    EXPECT_EQ(echoed->body, "application/json|" + body);
    EXPECT_FALSE(missing->ok);
    EXPECT_FALSE(moved->ok);
    // The post stopped at the redirect itself; had it gone on to /echo, the status would be 200.
    EXPECT_EQ(moved->status, 307);
}

TEST(HttpAsync, AStalledServerHoldsUpNoOtherAnswer) {
    TestServer server;
    SilentSocket silent(true);
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);
    auto owner = Group::create(rt.sceneLayer().get());

    std::optional<HttpResult> stalled;
    int fast = 0;
    http.get(owner, silent.url(), kShortMs, [&](const HttpResult& r) { stalled = r; });
    for (int i = 0; i < 3; ++i)
        http.get(owner, server.url("/datetb.php"), kShortMs, [&](const HttpResult& r) {
            if (r.ok) ++fast;
        });

    // The three quick answers have to arrive inside the stalled request's 300 ms, or the check
    // that it is still open fails.
    ASSERT_TRUE(frameUntil(rt, [&] { return fast == 3; }));
    EXPECT_FALSE(stalled) << "the stalled request finished before its timeout";
    ASSERT_TRUE(frameUntil(rt, [&] { return stalled.has_value(); }));
    EXPECT_FALSE(stalled->ok);
}

// Redirects on the same host are followed in the background too, and not to
// another host; a request given no timeout takes the client's request timeout.
TEST(HttpAsync, RedirectsAndTheRequestTimeout) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);
    // The three requests below pass no timeout of their own. With this one /stall fails after
    // about 300 ms, well inside the two seconds frameUntil allows and before the server would
    // answer late.
    http.setRequestTimeoutMs(kShortMs);
    auto owner = Group::create(rt.sceneLayer().get());

    std::optional<HttpResult> hops, elsewhere, stalled;
    http.get(owner, server.url("/hops/" + std::to_string(Http::kMaxRedirects)),
             [&](const HttpResult& r) { hops = r; });
    http.get(owner, server.url("/elsewhere"), [&](const HttpResult& r) { elsewhere = r; });
    http.get(owner, server.url("/stall"), [&](const HttpResult& r) { stalled = r; });
    ASSERT_TRUE(frameUntil(rt, [&] { return hops && elsewhere && stalled; }))
        << "the stalled request did not end at the request timeout";
    EXPECT_TRUE(hops->ok) << hops->error;
    EXPECT_EQ(hops->body, "arrived");
    EXPECT_FALSE(elsewhere->ok);
    EXPECT_EQ(elsewhere->status, 302);
    EXPECT_FALSE(stalled->ok);
}

// Two owners send the same request and only one is removed. The answer that does arrive at the
// other shows that the frames delivered, so the missing call is due to the removal.
TEST(HttpAsync, AnswerForARemovedOwnerIsDropped) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    Http http(rt, kCap);
    auto gone = Group::create(rt.sceneLayer().get());
    auto stays = Group::create(rt.sceneLayer().get());

    int goneCalls = 0, staysCalls = 0;
    http.get(gone, server.url("/datetb.php"), kShortMs, [&](const HttpResult&) { ++goneCalls; });
    http.get(stays, server.url("/datetb.php"), kShortMs, [&](const HttpResult&) { ++staysCalls; });
    ASSERT_TRUE(waitIdle(http));

    // The answer is already queued when the owner leaves the tree.
    gone->removeSelf();
    // Drops the test's own reference as well, so that it does not keep the removed owner alive.
    gone.reset();
    rt.frame(16);
    rt.frame(16);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(staysCalls, 1);
}

// The client ends with the inner scope while the runtime lives on, so the frame afterwards would
// run a callback that was still queued.
TEST(HttpAsync, QueuedAnswerIsDroppedOnceTheClientIsGone) {
    TestServer server;
    Runtime rt(BINGLE_FIXTURE_DIR);
    auto owner = Group::create(rt.sceneLayer().get());
    int calls = 0;
    {
        Http http(rt, kCap);
        http.get(owner, server.url("/datetb.php"), kShortMs, [&](const HttpResult&) { ++calls; });
        ASSERT_TRUE(waitIdle(http));
    }
    rt.frame(16);
    EXPECT_EQ(calls, 0);
}

TEST(HttpAsync, DestroyingTheClientAbortsRequestsInFlight) {
    TestServer server;
    SilentSocket silent(true);
    Runtime rt(BINGLE_FIXTURE_DIR);
    auto owner = Group::create(rt.sceneLayer().get());

    // The callback holds the last reference to something; it must be released
    // on this thread, never on the worker.
    struct Tracker {
        explicit Tracker(std::thread::id* where) : releasedOn(where) {}
        // Records the thread on which the last reference is dropped.
        ~Tracker() { *releasedOn = std::this_thread::get_id(); }
        std::thread::id* releasedOn;
    };
    // Starts as the id of no thread, so the comparison at the end also fails if the tracker was
    // never released.
    std::thread::id releasedOn;
    int calls = 0;
    // Held by pointer so that the test can time the destructor by itself.
    auto http = std::make_unique<Http>(rt, kCap);
    auto tracker = std::make_shared<Tracker>(&releasedOn);
    http->get(owner, silent.url(), 10000, [&calls, tracker](const HttpResult&) { ++calls; });
    http->get(owner, server.url("/stall"), 10000, [&](const HttpResult&) { ++calls; });
    // From here on only the client's callback keeps the tracker alive.
    tracker.reset();
    // Makes sure one request has reached the server and is being held, so the destructor meets
    // work that is really under way.
    ASSERT_TRUE(server.waitForStalled(1));
    ASSERT_EQ(http->inFlight(), 2u);

    const auto start = Clock::now();
    http.reset();
    // Both requests have ten seconds to run and /stall holds for five, so a destructor that waited
    // for either would go well past this bound.
    EXPECT_LT(msSince(start), 1000) << "the destructor waited for the requests";
    EXPECT_EQ(releasedOn, std::this_thread::get_id());
    rt.frame(16);
    EXPECT_EQ(calls, 0);
}

TEST(HttpAsync, ClientsOnSeparateThreadsWorkSideBySide) {
    TestServer server;
    // What each game thread saw; checked here, after the threads are done.
    struct Outcome {
        bool blockingOk = false;
        int answers = 0;
        std::vector<std::string> errors;
    };
    // Sized before the threads start and never resized after, so each thread can write to its own
    // element without a lock.
    std::vector<Outcome> outcomes(3);
    // Each game thread probes, then runs a chain of requests, each started
    // from the previous answer (the test server's backlog is small, so the
    // threads keep one connection each at a time).
    auto play = [&](Outcome& out) {
        Runtime rt(BINGLE_FIXTURE_DIR);
        Http http(rt, kCap);
        auto owner = Group::create(rt.sceneLayer().get());
        const auto self = std::this_thread::get_id();
        out.blockingOk = http.getBlocking(server.url("/datetb.php"), kShortMs).has_value();
        // Captures itself by reference, so it has to stay in scope while requests are answered;
        // frameUntil below keeps it there. Problems are noted in out and checked later on the main
        // thread.
        std::function<void(const HttpResult&)> next = [&](const HttpResult& r) {
            ++out.answers;
            if (!r.ok) out.errors.push_back(r.error);
            if (std::this_thread::get_id() != self) out.errors.push_back("wrong thread");
            // The first request is sent from outside and the answers numbered 1 to 3 each send
            // another, so the chain ends at four.
            if (out.answers < 4) http.get(owner, server.url("/datetb.php"), kShortMs, next);
        };
        http.get(owner, server.url("/datetb.php"), kShortMs, next);
        // The return value can be ignored: a chain that ran out of time leaves fewer than four
        // answers, which the check at the end reports.
        frameUntil(rt, [&] { return out.answers == 4; });
    };
    std::vector<std::thread> threads;
    // std::thread copies its arguments, so std::ref is needed for the thread to write to the
    // element itself.
    for (auto& out : outcomes) threads.emplace_back(play, std::ref(out));
    // The outcomes may be read only after every join, which also keeps the server alive for as
    // long as the threads use it.
    for (auto& t : threads) t.join();
    for (const auto& out : outcomes) {
        EXPECT_TRUE(out.blockingOk);
        EXPECT_EQ(out.answers, 4);
        EXPECT_EQ(out.errors, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace engine
