#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "persistence/progress_merge.hpp"

namespace engine {
class Files;
}

namespace bingle {

// This device's ledger of coins and powers, beside the documents. The game
// keeps only balances in game-data.txt; each change of them is written here
// too as an entry with its own number, so that progress carried to other
// devices counts every coin once.
inline constexpr const char* kLedgerFile = "balance-ledger.json";

struct DeviceLedger {
    std::string device;  // this device's id, made once
    progress::Ledger ledger;
};

// The ledger as stored; when there is none (or it is damaged: kept aside),
// a new one with a new device id whose first entry is what `gameData` holds
// (the coins, the powers beyond the first of each kind), as earned here.
// It is written when made.
DeviceLedger loadLedger(const engine::Files& files, const nlohmann::json& gameData);
bool storeLedger(const engine::Files& files, const DeviceLedger& l);

// Adds an entry to a ledger; nothing when the entry changes nothing.
void addEntry(progress::Ledger& l, long long coins, const std::array<long long, 3>& powers);

// Called with game-data.txt before and after a change that was written: an
// entry for what the change did to the coins and powers.
void noteBalanceChange(const engine::Files& files, const nlohmann::json& before,
                       const nlohmann::json& after);

}  // namespace bingle
