/*
 * Checks the scripted HTTP client that other tests can use in place of a network. A request is
 * recorded and waits in flight; a later frame of the runtime delivers its answer, once its delay
 * has passed and it isn't held. The tests therefore ask first, then run a frame, then look at the
 * result. Answers are tied to an owner object, and a request whose owner has gone is dropped
 * without a call.
 */
#include "engine/fake_http.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.hpp"

namespace engine {
namespace {

constexpr const char* kUrl = "http://service.test/a";

struct FakeHttpTest : ::testing::Test {
    Runtime rt{BINGLE_FIXTURE_DIR};
    // Declared after the runtime it is built on, so it is made after it and destroyed before it.
    FakeHttp http{rt};
    std::shared_ptr<Group> owner = Group::create();
    // Empty until an answer arrives, which lets a test tell no answer yet from a failed one.
    std::optional<HttpResult> got;
    void get(const std::string& url = kUrl) {
        http.get(owner, url, [this](const HttpResult& r) { got = r; });
    }
};

// What a script says is what the caller sees, with the client's rule that
// only a 2xx answer carries its body.
TEST_F(FakeHttpTest, AnswersAsScriptedOnTheNextFrame) {
    struct Case {
        const char* what;
        std::optional<FakeHttp::Answer> script;  // none: nothing scripted
        HttpResult expected;
    } const cases[] = {
        {.what = "a body",
         .script = FakeHttp::Answer{.body = "hello"},
         .expected = {.ok = true, .status = 200, .body = "hello"}},
        {.what = "no content",
         .script = FakeHttp::Answer{.status = 204},
         .expected = {.ok = true, .status = 204}},
        {.what = "an error page",
         .script = FakeHttp::Answer{.status = 404, .body = "<html>gone</html>"},
         .expected = {.status = 404, .error = "HTTP 404"}},
        {.what = "a redirect",
         .script = FakeHttp::Answer{.status = 302, .body = "elsewhere"},
         .expected = {.status = 302, .error = "HTTP 302"}},
        {.what = "no answer",
         .script = FakeHttp::Answer{.status = 0, .body = "x"},
         .expected = {.error = "no answer"}},
        {.what = "nothing scripted", .script = std::nullopt, .expected = {.error = "no answer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own address, so a script from an earlier case can't answer a later
        // one, and the last case really has none.
        const std::string url = std::string(kUrl) + "/" + c.what;
        if (c.script) http.answer(url, *c.script);
        got.reset();
        get(url);
        EXPECT_FALSE(got) << "answered inside the call";
        EXPECT_EQ(http.inFlight(), 1u);
        EXPECT_EQ(http.answersDue(), 1u);
        // A frame of zero time is enough: an answer without delay needs a frame to pass, not the
        // clock to move.
        rt.frame(0);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->ok, c.expected.ok);
        EXPECT_EQ(got->status, c.expected.status);
        EXPECT_EQ(got->body, c.expected.body);
        EXPECT_EQ(got->error, c.expected.error);
        EXPECT_EQ(http.inFlight(), 0u);
    }
}

TEST_F(FakeHttpTest, ADelayIsClockTimeAndAHoldLastsUntilReleased) {
    http.answer(kUrl, {.body = "late", .delayMs = 1000});
    get();
    // One millisecond short of the delay the request is in flight but not yet due; the next frame
    // of 1 ms makes up the 1000.
    rt.frame(999);
    EXPECT_FALSE(got);
    EXPECT_EQ(http.inFlight(), 1u);
    EXPECT_EQ(http.answersDue(), 0u);
    rt.frame(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "late");

    // Held: no time brings it; the release answers with the script of then.
    got.reset();
    http.hold(kUrl);
    get();
    rt.frame(60000);
    EXPECT_FALSE(got);
    EXPECT_EQ(http.inFlight(), 1u);
    // Scripted after the request was made. The held request gets this body and not "late", since
    // the script is read at the release, and with no delay set a frame of zero time delivers it.
    http.answer(kUrl, {.body = "now"});
    http.release(kUrl);
    rt.frame(0);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "now");
    got.reset();
    get();  // no longer held
    rt.frame(0);
    EXPECT_TRUE(got);
}

TEST_F(FakeHttpTest, RecordsEveryRequestAndAnswersNoOwnerThatIsGone) {
    http.answer(kUrl, {.body = "ok"});
    bool called = false;
    // The body, content type and timeout are passed so that the record can be checked against them
    // below.
    http.post(owner, kUrl, "a=1", "application/x-www-form-urlencoded", 250,
              [&](const HttpResult&) { called = true; });
    http.get(owner, "http://service.test/b", [&](const HttpResult&) { called = true; });
    // Both requests are still waiting when their owner is removed and its last pointer in the test
    // dropped. The next frame must clear them without running a callback.
    owner->removeSelf();
    owner.reset();
    rt.frame(0);
    EXPECT_FALSE(called);
    EXPECT_EQ(http.inFlight(), 0u);
    // The records outlive the dropped requests and keep the order of asking. This must hold before
    // the entries are indexed.
    ASSERT_EQ(http.requests().size(), 2u);
    const auto& post = http.requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, kUrl);
    EXPECT_EQ(post.body, "a=1");
    EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(post.timeoutMs, 250);
    EXPECT_EQ(http.requests()[1].method, "GET");
    EXPECT_EQ(http.requests()[1].url, "http://service.test/b");
}

// An answer may start the next request; it is answered a frame later.
TEST_F(FakeHttpTest, AnAnswerMayAskAgain) {
    http.answer(kUrl, {.body = "first"});
    std::vector<std::string> bodies;
    http.get(owner, kUrl, [&](const HttpResult& r) {
        bodies.push_back(r.body);
        // Asked while the first answer is being delivered. It must wait for the next frame;
        // answering it at once would put two bodies in the list after one frame.
        http.get(owner, kUrl, [&](const HttpResult& again) { bodies.push_back(again.body); });
    });
    rt.frame(0);
    EXPECT_EQ(bodies, std::vector<std::string>{"first"});
    EXPECT_EQ(http.answersDue(), 1u);
    rt.frame(0);
    // The same body comes twice, so a script stays in place and isn't used up by one answer.
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "first"}));
}

}  // namespace
}  // namespace engine
