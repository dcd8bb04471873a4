/*
 * Joins two copies of a player's progress field by field and works out the totals that span
 * devices. merge hands each field to a helper that picks the larger or better value and never
 * adds, so what both copies already share is not counted twice. Adding is left to the three sums
 * at the end, which run over the per-device shares, where each device stands once.
 */
#include "persistence/progress_merge.hpp"

#include <algorithm>
#include <tuple>

namespace bingle::progress {

namespace {

LevelResult mergeLevel(const LevelResult& a, const LevelResult& b) {
    LevelResult m;
    m.stars = std::max(a.stars, b.stars);
    // The score that goes with the stars: of the run with the most stars,
    // the higher one.
    m.score = std::max(std::pair{a.stars, a.score}, std::pair{b.stars, b.score}).second;
    m.bestScore = std::max(a.bestScore, b.bestScore);
    // 0 means no time yet, so a plain minimum would let it win: 0 and 40 give 40, and so do 55 and
    // 40.
    if (a.bestTime == 0 || b.bestTime == 0)
        m.bestTime = std::max(a.bestTime, b.bestTime);
    else
        m.bestTime = std::min(a.bestTime, b.bestTime);
    m.played = std::max(a.played, b.played);
    return m;
}

// Never spun (0) < spun offline, not dated yet (1) < any date, later ones
// higher. Dates of this shape sort as text.
std::tuple<int, std::string> dateRank(const nlohmann::json& v) {
    if (v.is_string()) return {2, v.get<std::string>()};
    if (v.is_number() && v.get<double>() == 1) return {1, ""};
    return {0, ""};
}

template <typename T, std::size_t N>
std::array<T, N> highest(const std::array<T, N>& a, const std::array<T, N>& b) {
    std::array<T, N> m{};
    for (std::size_t i = 0; i < N; ++i) m[i] = std::max(a[i], b[i]);
    return m;
}

// Both shares belong to one device and overlap, so adding them would count its entries twice. The
// ledger is taken whole, seq compared first: seq 9 beats seq 7, and its sums and recent entries
// stay together.
DeviceShare mergeShare(const DeviceShare& a, const DeviceShare& b) {
    return {std::max(a.ledger, b.ledger), highest(a.plays, b.plays)};
}

}  // namespace

Record merge(const Record& a, const Record& b) {
    Record m;
    for (int i = 0; i < kLevels; ++i) m.levels[i] = mergeLevel(a.levels[i], b.levels[i]);
    m.reached = highest(a.reached, b.reached);
    m.characters = highest(a.characters, b.characters);
    m.sceneries = highest(a.sceneries, b.sceneries);
    m.highest = highest(a.highest, b.highest);
    for (std::size_t i = 0; i < kDateKeys.size(); ++i)
        m.dates[i] = dateRank(a.dates[i]) >= dateRank(b.dates[i]) ? a.dates[i] : b.dates[i];
    m.devices = a.devices;
    for (const auto& [id, share] : b.devices) {
        auto it = m.devices.find(id);
        if (it == m.devices.end())
            m.devices.emplace(id, share);
        else
            it->second = mergeShare(it->second, share);
    }
    m.lastUsed = std::max(a.lastUsed, b.lastUsed);
    return m;
}

long long coinBalance(const Record& r) {
    long long sum = 0;
    for (const auto& [id, share] : r.devices) sum += share.ledger.earned - share.ledger.spent;
    return sum;
}

// kind indexes the arrays unchecked, so it must be 1 to 3. Gaining 4 and using 2 on one device and
// using 1 on another gives 1 + 2 - 1 = 2.
long long powerCount(const Record& r, int kind) {
    const auto k = static_cast<std::size_t>(kind - 1);
    long long sum = 1;
    for (const auto& [id, share] : r.devices) sum += share.ledger.gained[k] - share.ledger.used[k];
    return sum;
}

long long totalPlays(const Record& r, int levelNo) {
    long long sum = 0;
    for (const auto& [id, share] : r.devices) sum += share.plays[levelNo - 1];
    return sum;
}

}  // namespace bingle::progress
