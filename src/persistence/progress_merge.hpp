#pragma once
#include <array>
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace bingle {

// A player's progress as carried between devices: what the documents and the
// level rows hold, in a shape where two copies that went apart can be merged
// without losing anything either of them earned. Every field merges by a rule
// that is order-free and idempotent (a join), so copies may meet in any order,
// any number of times, and end up the same.
namespace progress {

inline constexpr int kLevels = 50;
inline constexpr int kModes = 3;
inline constexpr int kCharacters = 4;
inline constexpr int kSceneries = 3;
inline constexpr int kPowers = 3;
// How many of a device's latest ledger entries are kept as they were; the
// older ones live on only in the device's sums.
inline constexpr std::size_t kRecentEntries = 32;

// One change of the balances made on one device. (device, n) is unique: a
// device numbers its entries 1, 2, 3, ... and never reuses a number.
struct LedgerEntry {
    long long n = 0;
    long long coins = 0;  // earned (positive) or spent (negative)
    std::array<long long, kPowers> powers{};
    bool operator==(const LedgerEntry&) const = default;
    // Spelled out rather than a defaulted <=>: the web build's standard
    // library has no <=> for arrays, strings or vectors yet.
    bool operator<(const LedgerEntry& o) const {
        return std::tie(n, coins, powers) < std::tie(o.n, o.coins, o.powers);
    }
};

// Everything one device has changed in the balances: the sums of its entries
// 1 to seq, and the latest of them. Only that device writes it, so a copy
// with a higher seq knows everything a lower one does.
struct Ledger {
    long long seq = 0;
    long long earned = 0, spent = 0;  // coins, both counted up from 0
    std::array<long long, kPowers> gained{}, used{};
    std::vector<LedgerEntry> recent;  // oldest first
    bool operator==(const Ledger&) const = default;
    bool operator<(const Ledger& o) const {
        return std::tie(seq, earned, spent, gained, used, recent) <
               std::tie(o.seq, o.earned, o.spent, o.gained, o.used, o.recent);
    }
};

// What one device added that is summed over devices.
struct DeviceShare {
    Ledger ledger;
    std::array<long long, kLevels> plays{};  // level starts on this device
    bool operator==(const DeviceShare&) const = default;
};

// A level row as the game keeps it.
struct LevelResult {
    int stars = 0;      // best stars
    int score = 0;      // score of the run that earned the stored stars
    int bestScore = 0;  // best score
    int bestTime = 0;   // best time, 0 while there is none
    int played = 0;     // 1 once started
    bool operator==(const LevelResult&) const = default;
};

// The choices that follow the device last used. The stamp is a clock in
// milliseconds that never goes back behind a stamp already seen, so a device
// whose clock is late still wins once it changes something after a merge.
struct LastUsed {
    long long stamp = 0;
    std::string device;
    int musicMute = 0, soundMute = 0;
    int character = 4;  // the one in use, 1 to 4
    int scenery = 3;    // 1 to 3
    bool operator==(const LastUsed&) const = default;
    bool operator<(const LastUsed& o) const {
        return std::tie(stamp, device, musicMute, soundMute, character, scenery) <
               std::tie(o.stamp, o.device, o.musicMute, o.soundMute, o.character, o.scenery);
    }
};

// game-data.txt keys merged by the highest value: things done or bought once
// (a one-time reward, the two-hour prize, all levels unlocked) stay done.
inline constexpr std::array<const char*, 9> kHighestKeys = {
    "levelPlayed", "levelUnlock_flag", "dailyPrize", "twCount",     "fbCount",
    "fbLikeCount", "mailCount",        "rateUsFlag", "checkoutApps"};
// game-data.txt's daily-prize dates, merged by the latest.
inline constexpr std::array<const char*, 3> kDateKeys = {"slotDate", "slotDateOs", "currDate"};

struct Record {
    std::array<LevelResult, kLevels> levels{};
    std::array<int, kModes> reached{};                    // level.txt, per game mode
    std::array<int, kCharacters> characters{0, 0, 0, 1};  // 1: owned
    std::array<int, kSceneries> sceneries{0, 0, 1};
    std::array<long long, kHighestKeys.size()> highest{0, 0, 1, 0, 0, 0, 0, 0, 0};
    std::array<nlohmann::json, kDateKeys.size()> dates{0, 0, 0};
    std::map<std::string, DeviceShare> devices;
    LastUsed lastUsed;
    bool operator==(const Record&) const = default;
};

Record merge(const Record& a, const Record& b);

// Coins: everything earned minus everything spent, on every device. Below 0
// when two devices spent the same coins apart: that debt stays, and the
// coins earned next pay it first.
long long coinBalance(const Record& r);
// Powers of a kind (1 to 3): the first one every game starts with, plus what
// the devices gained, minus what they used.
long long powerCount(const Record& r, int kind);
// Starts of a level (1 to 50) over all devices.
long long totalPlays(const Record& r, int levelNo);

}  // namespace progress
}  // namespace bingle
