/*
 * Checks that the record reader takes a well-formed record and refuses one with a single thing
 * wrong. goodRecord builds the valid JSON; the first test damages a fresh copy in one way per case
 * and offers it both as a JSON value and as text. The second test works on raw text, where length
 * and syntax can already rule a record out.
 */
#include "persistence/progress_record.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace bingle::progress;
using json = nlohmann::json;

namespace {

const std::string kDevice(32, '7');

// A record as a device sends it after some play.
json goodRecord() {
    Record r;
    r.levels[0] = {3, 2500, 2500, 0, 1};
    r.reached[0] = 1;
    r.dates[0] = "2027-01-01 10:00:00";
    DeviceShare s;
    // The totals agree with the entries: entry 1 earns the 75 coins, entry 2 uses one of the first
    // power, and seq 2 is the number of the last entry. Cases below break such ties one at a time.
    s.ledger = {2, 75, 0, {0, 0, 0}, {1, 0, 0}, {{1, 75, {0, 0, 0}}, {2, 0, {-1, 0, 0}}}};
    s.plays[0] = 2;
    r.devices[kDevice] = s;
    r.lastUsed = {1798848000000, kDevice, 0, 0, 4, 3};
    return toJson(r);
}

TEST(ProgressRecord, OnlyTheShapeTheGameWritesIsTaken) {
    // The undamaged record has to pass first; otherwise every refusal below could come from a
    // fault in goodRecord and prove nothing about the damage.
    ASSERT_TRUE(recordFromJson(goodRecord()));
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    } cases[] = {
        {"no version", [](json& j) { j.erase("version"); }},
        {"a later version", [](json& j) { j["version"] = 2; }},
        {"not an object", [](json& j) { j = json::array(); }},
        {"a level short", [](json& j) { j["levels"].erase(j["levels"].size() - 1); }},
        {"four stars", [](json& j) { j["levels"][0]["totalStar"] = 4; }},
        {"a negative score", [](json& j) { j["levels"][0]["levelBestScore"] = -1; }},
        {"a score as text", [](json& j) { j["levels"][0]["levelScore"] = "2500"; }},
        {"a fraction", [](json& j) { j["levels"][0]["levelScore"] = 2.5; }},
        {"a score past any the game counts", [](json& j) { j["levels"][0]["levelScore"] = 1e12; }},
        {"a level past the last", [](json& j) { j["level"][0] = 51; }},
        {"an item half owned", [](json& j) { j["owned"]["characters"][1] = 2; }},
        {"a scenery missing", [](json& j) { j["owned"]["sceneries"].erase(0); }},
        {"a malformed date", [](json& j) { j["gameData"]["slotDate"] = "2027-1-1 10:00"; }},
        {"the offline marker where it cannot be", [](json& j) { j["gameData"]["currDate"] = 1; }},
        {"a daily prize of three hours", [](json& j) { j["gameData"]["dailyPrize"] = 3; }},
        {"a key missing", [](json& j) { j["gameData"].erase("twCount"); }},
        {"a device id that is not one",
         [](json& j) { j["devices"]["../../etc"] = j["devices"][kDevice]; }},
        {"an entry past the ledger's count",
         [](json& j) { j["devices"][kDevice]["recent"][1]["n"] = 3; }},
        {"entries out of order",
         [](json& j) {
             std::swap(j["devices"][kDevice]["recent"][0], j["devices"][kDevice]["recent"][1]);
         }},
        {"negative earnings", [](json& j) { j["devices"][kDevice]["earned"] = -75; }},
        {"a huge number", [](json& j) { j["devices"][kDevice]["seq"] = 18446744073709551615ULL; }},
        {"plays of 49 levels", [](json& j) { j["devices"][kDevice]["plays"].erase(0); }},
        {"too many devices",
         [](json& j) {
             for (int i = 0; i < 64; ++i) {
                 // Four digits and 28 letters give a well-formed id of 32 characters, so the count
                 // alone is wrong: 64 new devices beside the existing one make 65.
                 std::string id = std::to_string(1000 + i) + std::string(28, 'a');
                 j["devices"][id] = j["devices"][kDevice];
             }
         }},
        {"a fifth character in use", [](json& j) { j["lastUsed"]["character"] = 5; }},
        {"a last-used device that is not one", [](json& j) { j["lastUsed"]["device"] = 7; }},
    };
    for (const auto& c : cases) {
        json j = goodRecord();
        c.damage(j);
        EXPECT_FALSE(recordFromJson(j)) << c.name;
        // Dumping and parsing again covers the path a received text takes, where numbers get their
        // JSON type from how they are written.
        EXPECT_FALSE(parseRecord(j.dump())) << c.name;
    }
}

TEST(ProgressRecord, TextIsCappedBeforeItIsDecoded) {
    // Trailing spaces are legal JSON, so in the padded case below only the length can be the
    // reason for refusal.
    const std::string good = goodRecord().dump();
    EXPECT_TRUE(parseRecord(good));
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"padded past the cap", good + std::string(kMaxRecordBytes, ' ')},
        {"nested deep", std::string(100000, '[') + std::string(100000, ']')},
        {"not JSON", "{\"version\":1,"},
        {"nothing", ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(parseRecord(c.text)) << c.name;
}

}  // namespace
