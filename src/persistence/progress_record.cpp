/*
 * Turns records and ledgers into JSON and reads them back, refusing any value that fails a check.
 * One Checker is passed through the whole reading: the first missing or out-of-range field clears
 * its flag for good, and the result is given out only if the flag still stands at the end. Text
 * goes through a size-limited parse first and then takes the same path as ready JSON. The keys and
 * ranges used for reading must stay in step with what toJson writes.
 */
#include "persistence/progress_record.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/device.hpp"
#include "engine/files.hpp"

namespace bingle::progress {

using json = nlohmann::json;

namespace {

// The largest count game-data.txt holds, and the largest sum of counts.
constexpr long long kMaxCount = 2000000000;
// Keeps sums over devices within a long long: 64 devices at this limit make 6.4 * 10^16, and the
// type holds about 9.2 * 10^18.
constexpr long long kMaxSum = 1000000000000000;

// The highest values of the keys merged by the highest value, in kHighestKeys'
// order; the lowest is 0 but for dailyPrize (1 or 2).
constexpr std::array<long long, kHighestKeys.size()> kHighestMax = {
    1, 1, 2, 1, kMaxCount, kMaxCount, kMaxCount, 1, 1};

// Reads the fields of a value, remembering whether any was missing or out of
// range; the caller refuses the whole value then.
struct Checker {
    // Never set back to true, so a caller may read many fields in a row and test this once before
    // using them.
    bool ok = true;

    // Returns a pointer into obj, valid only as long as obj is. After any earlier failure it
    // returns null without looking, so a non-null result also means that everything read before
    // was good.
    const json* field(const json& obj, const char* key) {
        if (!ok || !obj.is_object()) return fail();
        auto it = obj.find(key);
        if (it == obj.end()) return fail();
        return &*it;
    }
    const json* fail() {
        ok = false;
        return nullptr;
    }
    // Accepts whole numbers only; a fraction, a boolean or a string fails. A number outside lo to
    // hi is still returned, so the result counts only while ok holds.
    long long number(const json& v, long long lo, long long hi) {
        long long n = 0;
        if (v.is_number_unsigned()) {
            // Checked before the cast, because a value above the long long maximum would turn
            // negative and might then land inside a range that allows negative numbers.
            auto u = v.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
                return fail(), 0;
            n = static_cast<long long>(u);
        } else if (v.is_number_integer()) {
            n = v.get<long long>();
        } else {
            return fail(), 0;
        }
        if (n < lo || n > hi) fail();
        return n;
    }
    long long number(const json& obj, const char* key, long long lo, long long hi) {
        const json* v = field(obj, key);
        return v ? number(*v, lo, hi) : 0;
    }
    // The cast loses nothing for an accepted value as long as hi fits an int; the largest limit
    // passed here, kMaxCount, does.
    int small(const json& obj, const char* key, long long lo, long long hi) {
        return static_cast<int>(number(obj, key, lo, hi));
    }
    // The array must have exactly N elements. A missing field or another length gives all zeros
    // and a failed checker, so the zeros must not be taken for data.
    template <typename T, std::size_t N>
    std::array<T, N> list(const json& obj, const char* key, long long lo, long long hi) {
        std::array<T, N> out{};
        const json* v = field(obj, key);
        if (!v) return out;
        if (!v->is_array() || v->size() != N) return fail(), out;
        for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<T>(number((*v)[i], lo, hi));
        return out;
    }
};

// 0, 1 (slotDate only) or a date; whole numbers kept as integers so two
// copies of one value compare equal.
json checkedDate(Checker& c, const json& v, bool mayBeOne) {
    if (v.is_string()) {
        if (!engine::parseDateTime(v.get<std::string>())) c.fail();
        return v;
    }
    // Without mayBeOne the range is 0 to 0, which leaves 0 as the only number allowed.
    return c.number(v, 0, mayBeOne ? 1 : 0);
}

json entryJson(const LedgerEntry& e) {
    return {{"n", e.n}, {"coins", e.coins}, {"powers", e.powers}};
}

std::optional<Ledger> checkedLedger(Checker& c, const json& v) {
    Ledger l;
    l.seq = c.number(v, "seq", 0, kMaxSum);
    l.earned = c.number(v, "earned", 0, kMaxSum);
    l.spent = c.number(v, "spent", 0, kMaxSum);
    l.gained = c.list<long long, kPowers>(v, "gained", 0, kMaxSum);
    l.used = c.list<long long, kPowers>(v, "used", 0, kMaxSum);
    const json* recent = c.field(v, "recent");
    // Must come before recent is used: the pointer is null whenever this or an earlier field
    // failed.
    if (!c.ok) return std::nullopt;
    if (!recent->is_array() || recent->size() > kRecentEntries) return std::nullopt;
    // Entry numbers must rise strictly and lie among the last kRecentEntries up to seq. With seq
    // 40, last starts at 8, so the first entry may be 9 to 40; if it is 20, the next must be 21 to
    // 40. A repeated or misplaced number fails the range check.
    long long last = l.seq - static_cast<long long>(kRecentEntries);
    for (const json& e : *recent) {
        LedgerEntry entry;
        entry.n = c.number(e, "n", last + 1, l.seq);
        entry.coins = c.number(e, "coins", -kMaxCount, kMaxCount);
        entry.powers = c.list<long long, kPowers>(e, "powers", -kMaxCount, kMaxCount);
        if (!c.ok) return std::nullopt;
        last = entry.n;
        l.recent.push_back(entry);
    }
    return l;
}

std::optional<Record> checkedRecord(const json& v) {
    Checker c;
    // Comes first, so the fields of a record with another version are not read by this version's
    // rules.
    if (c.number(v, "version", kRecordVersion, kRecordVersion) != kRecordVersion) return {};
    Record r;
    const json* levels = c.field(v, "levels");
    if (!c.ok || !levels->is_array() || levels->size() != kLevels) return {};
    for (std::size_t i = 0; i < kLevels; ++i) {
        const json& l = (*levels)[i];
        r.levels[i] = {c.small(l, "totalStar", 0, 3), c.small(l, "levelScore", 0, kMaxCount),
                       c.small(l, "levelBestScore", 0, kMaxCount),
                       c.small(l, "levelBestTime", 0, kMaxCount), c.small(l, "levelPlay", 0, 1)};
    }
    r.reached = c.list<int, kModes>(v, "level", 0, kLevels);
    if (const json* owned = c.field(v, "owned")) {
        r.characters = c.list<int, kCharacters>(*owned, "characters", 0, 1);
        r.sceneries = c.list<int, kSceneries>(*owned, "sceneries", 0, 1);
    }
    if (const json* gd = c.field(v, "gameData")) {
        // The positions are tied to the key lists: index 2 is dailyPrize, with a lowest value of
        // 1, and date 0 is slotDate, which may be 1. Reordering kHighestKeys or kDateKeys means
        // changing these tests too, along with kHighestMax and the defaults in Record.
        for (std::size_t i = 0; i < kHighestKeys.size(); ++i)
            r.highest[i] = c.number(*gd, kHighestKeys[i], i == 2 ? 1 : 0, kHighestMax[i]);
        for (std::size_t i = 0; i < kDateKeys.size(); ++i)
            if (const json* d = c.field(*gd, kDateKeys[i])) r.dates[i] = checkedDate(c, *d, i == 0);
    }
    const json* devices = c.field(v, "devices");
    if (!c.ok || !devices->is_object() || devices->size() > kMaxDevices) return {};
    for (const auto& [id, share] : devices->items()) {
        if (!isDeviceId(id)) return {};
        auto ledger = checkedLedger(c, share);
        if (!ledger) return {};
        // plays sits in the same JSON object as the ledger's own fields. A bad list here only
        // marks the checker, and the record is refused further on.
        DeviceShare s{*ledger, c.list<long long, kLevels>(share, "plays", 0, kMaxCount)};
        r.devices.emplace(id, s);
    }
    if (const json* u = c.field(v, "lastUsed")) {
        r.lastUsed.stamp = c.number(*u, "stamp", 0, kMaxSum);
        if (const json* d = c.field(*u, "device")) {
            // Anything but a string becomes "-", which is neither empty nor a device id and so
            // fails below. An empty id passes, since a default LastUsed has one.
            std::string id = d->is_string() ? d->get<std::string>() : "-";
            if (id.empty() || isDeviceId(id))
                r.lastUsed.device = id;
            else
                c.fail();
        }
        r.lastUsed.musicMute = c.small(*u, "musicMute", 0, 2);
        r.lastUsed.soundMute = c.small(*u, "soundMute", 0, 1);
        r.lastUsed.character = c.small(*u, "character", 1, kCharacters);
        r.lastUsed.scenery = c.small(*u, "scenery", 1, kSceneries);
    }
    // The blocks above that are skipped when their field is missing leave defaults in r. This test
    // keeps such a half-filled record from getting out.
    if (!c.ok) return {};
    return r;
}

}  // namespace

// Upper case is refused too: ids are map keys, and two spellings of one id would count as two
// devices.
bool isDeviceId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
           });
}

json toJson(const Ledger& l) {
    json recent = json::array();
    for (const LedgerEntry& e : l.recent) recent.push_back(entryJson(e));
    return {{"seq", l.seq},       {"earned", l.earned}, {"spent", l.spent},
            {"gained", l.gained}, {"used", l.used},     {"recent", recent}};
}

// A key renamed here must be renamed in checkedRecord as well, or records written by this code are
// refused when read back.
json toJson(const Record& r) {
    json levels = json::array();
    for (const LevelResult& l : r.levels)
        levels.push_back({{"totalStar", l.stars},
                          {"levelScore", l.score},
                          {"levelBestScore", l.bestScore},
                          {"levelBestTime", l.bestTime},
                          {"levelPlay", l.played}});
    json gameData = json::object();
    for (std::size_t i = 0; i < kHighestKeys.size(); ++i) gameData[kHighestKeys[i]] = r.highest[i];
    for (std::size_t i = 0; i < kDateKeys.size(); ++i) gameData[kDateKeys[i]] = r.dates[i];
    json devices = json::object();
    for (const auto& [id, s] : r.devices) {
        json d = toJson(s.ledger);
        d["plays"] = s.plays;
        devices[id] = d;
    }
    const LastUsed& u = r.lastUsed;
    return {{"version", kRecordVersion},
            {"levels", levels},
            {"level", r.reached},
            {"owned", {{"characters", r.characters}, {"sceneries", r.sceneries}}},
            {"gameData", gameData},
            {"devices", devices},
            {"lastUsed",
             {{"stamp", u.stamp},
              {"device", u.device},
              {"musicMute", u.musicMute},
              {"soundMute", u.soundMute},
              {"character", u.character},
              {"scenery", u.scenery}}}};
}

std::optional<Record> recordFromJson(const json& v) {
    return checkedRecord(v);
}

std::optional<Ledger> ledgerFromJson(const json& v) {
    Checker c;
    return checkedLedger(c, v);
}

std::optional<Record> parseRecord(std::string_view text) {
    // Text that is too long or is not JSON ends in the same nullopt as a record with bad fields;
    // the caller can't tell them apart.
    auto r = engine::parseJsonText(text, kMaxRecordBytes);
    if (!r.ok()) return std::nullopt;
    return checkedRecord(r.value);
}

}  // namespace bingle::progress
