// game-server's linked games in-process, where the clock can be moved: how
// long a code lives and how many devices one game takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../tools/game-server/link.hpp"
#include "persistence/progress_record.hpp"

namespace fs = std::filesystem;
namespace progress = bingle::progress;
using nlohmann::json;

namespace {

// Calls the link functions directly on a store in a temporary folder. Time is an argument of each
// call, so a test moves the clock by assigning `now` and never has to sleep.
struct LinkedGames : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("bingle-link-" + std::to_string(::getpid()));
    gameserver::StoreLimits limits;
    std::unique_ptr<gameserver::Store> store;
    long long now = 1'800'000'000;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Far above what a test asks for: `now` often stands still, so all the calls would
        // otherwise count against a single minute's cap.
        limits.clientJoinsPerMinute = 1000;
        limits.clientCodesPerMinute = 1000;
        store = gameserver::openStore((dir / "state.db").string(), limits);
    }
    void TearDown() override {
        // The store lets go of its database before the folder under it is removed.
        store.reset();
        fs::remove_all(dir);
    }
    // Pads the number with 'a' to 32 characters, so device(12) is thirty 'a' and then 12, and
    // different numbers give different ids.
    static std::string device(int n) {
        std::string id = std::to_string(n);
        return std::string(32 - id.size(), 'a') + id;
    }
    gameserver::LinkAnswer call(const std::string& what, json body) {
        // Fills in an empty record, so that a test names only the fields it is about.
        if (!body.contains("record")) body["record"] = progress::toJson(progress::Record{});
        return gameserver::linkCall(*store, limits, "198.51.100.7", what, body, now);
    }
    // With a token the code is for the game that token belongs to; without one the call starts a
    // game.
    std::string newCode(const std::string& token = {}) {
        json body = {{"device", device(0)}};
        if (!token.empty()) body["token"] = token;
        const auto a = call("code", body);
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body.value("code", "");
    }
    int join(const std::string& code, int n) {
        return call("join", {{"code", code}, {"device", device(n)}}).status;
    }
};

TEST_F(LinkedGames, ACodeLivesTenMinutesAndOnlyTheNewestOfAGameCounts) {
    const auto made = call("code", {{"device", device(0)}});
    ASSERT_EQ(made.status, 200);
    const std::string token = made.body["token"];
    const std::string first = made.body["code"];

    const std::string older = newCode(token);
    const std::string newest = newCode(token);
    struct Case {
        const char* what;
        std::string code;
        long long later;
        int status;
    } cases[] = {
        {"the game's first code, replaced", first, 0, 404},
        {"a replaced one", older, 0, 404},
        {"the newest, at its last second", newest, gameserver::kCodeSeconds - 1, 200},
    };
    // Each case sets the clock from the same start, and each joins as a device of its own, so no
    // result depends on the case before.
    const long long start = now;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        now = start + cases[i].later;
        EXPECT_EQ(join(cases[i].code, i + 1), cases[i].status);
    }
    // Set back so that the code is made at `start` and tried exactly kCodeSeconds later. With the
    // case one second earlier, this pins the limit from both sides.
    now = start;
    const std::string late = newCode(token);
    now = start + gameserver::kCodeSeconds;
    EXPECT_EQ(join(late, 9), 404) << "a code ten minutes old";
}

TEST_F(LinkedGames, AGameTakesSixteenDevicesAndNoMore) {
    const auto made = call("code", {{"device", device(0)}});
    ASSERT_EQ(made.status, 200);
    const std::string token = made.body["token"];
    std::string last;
    // Starts at 1 because device 0 made the game and already has a place; the joins fill the rest.
    // Each takes a new code, as a code links once.
    for (int n = 1; n < gameserver::kDevicesPerGame; ++n) {
        const auto a = call("join", {{"code", newCode(token)}, {"device", device(n)}});
        ASSERT_EQ(a.status, 200) << n;
        // Ends as the token of the device that joined last, the one unlinked below to free a
        // place.
        last = a.body["token"];
    }
    const std::string tried = newCode(token);
    EXPECT_EQ(join(tried, 99), 409);
    // A place given up is free again, and the code refused for a full game
    // still links; once it has, it is used up.
    EXPECT_EQ(call("unlink", {{"token", last}}).status, 200);
    EXPECT_EQ(join(tried, 99), 200);
    EXPECT_EQ(join(tried, 98), 404);
}

// Spaces and dashes are dropped and small letters raised before the length is judged. Seven or
// nine characters, or one of O, 1 and I, make the whole code unreadable, which is an empty result.
TEST(LinkCodes, ATypedCodeIsReadThroughCaseAndDashes) {
    struct Case {
        const char* typed;
        const char* read;
    } cases[] = {
        {"ABCD2345", "ABCD2345"}, {"abcd-2345", "ABCD2345"}, {" ab cd 23 45 ", "ABCD2345"},
        {"ABCD234", ""},          {"ABCD23456", ""},         {"ABCD234O", ""},
        {"ABCD2341", ""},         {"ABCD234I", ""},          {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(gameserver::typedCode(c.typed), c.read) << c.typed;
}

}  // namespace
