#include "persistence/balance_ledger.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/files.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_record.hpp"
#include "persistence/progress_sync.hpp"

namespace bingle {

namespace {

// The most a balance in game-data.txt can be.
constexpr long long kMaxBalance = 2000000000;

std::string newDeviceId() {
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rd()));
        id += part;
    }
    return id;
}

// The balances of a game-data.txt, its broken or missing values as the
// first-run ones.
struct Balances {
    long long coins = 0;
    std::array<long long, 3> powers{};
};

Balances balances(const nlohmann::json& gameData) {
    json d = sanitizeGameData(gameData);
    Balances b;
    b.coins = d["totalCoin"].get<long long>();
    for (int k = 0; k < 3; ++k)
        b.powers[k] = d["TarvoPower" + std::to_string(k + 1)].get<long long>();
    return b;
}

}  // namespace

void addEntry(progress::Ledger& l, long long coins, const std::array<long long, 3>& powers) {
    if (coins == 0 && powers == std::array<long long, 3>{}) return;
    progress::LedgerEntry e{l.seq + 1, coins, powers};
    l.seq = e.n;
    (coins > 0 ? l.earned : l.spent) += coins > 0 ? coins : -coins;
    for (std::size_t k = 0; k < 3; ++k)
        (powers[k] > 0 ? l.gained[k] : l.used[k]) += powers[k] > 0 ? powers[k] : -powers[k];
    l.recent.push_back(e);
    if (l.recent.size() > progress::kRecentEntries) l.recent.erase(l.recent.begin());
}

DeviceLedger loadLedger(const engine::Files& files, const nlohmann::json& gameData) {
    auto r = files.readJson(kLedgerFile);
    if (r.ok() && r.value.is_object()) {
        auto id = r.value.value("device", std::string());
        auto l = progress::ledgerFromJson(r.value.value("ledger", json()));
        if (progress::isDeviceId(id) && l) return {id, *l};
    }
    // A damaged one is kept; its device is gone for good, and this one
    // starts again from the balances the documents hold, less what the last
    // merge wrote into them: that is in the merged devices' ledgers already
    // (the lost id's among them) and must not be counted again.
    if (r.status != engine::ReadStatus::Missing) files.keepAside(kLedgerFile);
    DeviceLedger fresh{newDeviceId(), {}};
    Balances b = balances(gameData);
    Balances merged{0, {1, 1, 1}};  // the free power of each kind
    if (auto t = files.readText(progress::kRecordFile); t.ok())
        if (auto kept = progress::parseRecord(t.text)) {
            // Clamped as the merge wrote them.
            merged.coins = std::clamp<long long>(progress::coinBalance(*kept), 0, kMaxBalance);
            for (int k = 0; k < 3; ++k)
                merged.powers[static_cast<std::size_t>(k)] =
                    std::clamp<long long>(progress::powerCount(*kept, k + 1), 0, kMaxBalance);
        }
    addEntry(fresh.ledger, b.coins - merged.coins,
             {b.powers[0] - merged.powers[0], b.powers[1] - merged.powers[1],
              b.powers[2] - merged.powers[2]});
    storeLedger(files, fresh);
    return fresh;
}

bool storeLedger(const engine::Files& files, const DeviceLedger& l) {
    return files.writeJson(kLedgerFile, {{"version", progress::kRecordVersion},
                                         {"device", l.device},
                                         {"ledger", progress::toJson(l.ledger)}});
}

void noteBalanceChange(const engine::Files& files, const nlohmann::json& before,
                       const nlohmann::json& after) {
    Balances a = balances(before), b = balances(after);
    std::array<long long, 3> powers{};
    for (std::size_t k = 0; k < 3; ++k) powers[k] = b.powers[k] - a.powers[k];
    if (a.coins == b.coins && powers == std::array<long long, 3>{}) return;
    DeviceLedger l = loadLedger(files, before);
    addEntry(l.ledger, b.coins - a.coins, powers);
    storeLedger(files, l);
}

}  // namespace bingle
