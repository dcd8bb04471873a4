/*
 * Gathers this device's saved progress into a Record, and writes the merge of that with a received
 * one back to the level rows, the documents and the ledger. The merged record is also kept in a
 * file and serves as the baseline for the next build: new level starts and changed choices are
 * recognised by comparing the current state with it. That is why applyRecord stores it before
 * anything else. Its later steps each run even if one before them failed, so a false result can
 * mean a partly applied record.
 */
#include "persistence/progress_sync.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>

#include "engine/files.hpp"
#include "persistence/balance_ledger.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"

namespace bingle::progress {

using json = nlohmann::json;

namespace {

constexpr long long kMaxCount = 2000000000;

// The game's best times; the level rows read elsewhere leave them out.
std::array<int, kLevels> bestTimes(ProgressDb& db) {
    // Levels without a readable time stay 0, which means no time and gives way to any real one in
    // a merge. An error midway keeps the times read so far.
    std::array<int, kLevels> t{};
    if (!db.hasConnection()) return t;
    try {
        SQLite::Statement q(db.raw(),
                            "SELECT levelNo, levelBestTime FROM levelInfo WHERE gameMode = 1;");
        while (q.executeStep()) {
            int n = q.getColumn(0).getInt();
            if (n >= 1 && n <= kLevels)
                t[static_cast<std::size_t>(n - 1)] = static_cast<int>(
                    std::clamp<long long>(q.getColumn(1).getInt64(), 0, kMaxCount));
        }
    } catch (const std::exception&) {
    }
    return t;
}

// A file that can't be read or doesn't pass parseRecord counts as none, and buildRecord then
// treats the device as one that never merged.
std::optional<Record> keptRecord(const engine::Files& files) {
    auto t = files.readText(kRecordFile);
    if (!t.ok()) return std::nullopt;
    return parseRecord(t.text);
}

// A balance below 0 shows as 0 in the documents: -50 coins become 0, while the debt itself stays
// in the ledgers.
int clampCount(long long n) {
    return static_cast<int>(std::clamp<long long>(n, 0, kMaxCount));
}

json gameDataNow(const engine::Files& files) {
    auto doc = readGameData(files, kGameDataFile);
    return sanitizeGameData(doc ? *doc : defaultGameData());
}

// The one of a kind in use (2), 1-based; a sanitized document has one.
int inUse(const json& gd, const char* prefix, int count) {
    for (int k = 1; k <= count; ++k)
        if (gd[prefix + std::to_string(k)].get<int>() == 2) return k;
    // The last of a kind is also the default in LastUsed: character 4, scenery 3.
    return count;
}

// Through the database's own commit, so the writer syncs the rows as it
// does a result's.
bool writeRows(ProgressDb& db, const Record& m) {
    return db.transact([&m](SQLite::Database& sql) {
        SQLite::Statement u(
            sql,
            "UPDATE levelInfo SET totalStar = ?, levelScore = ?, levelBestScore = ?, "
            "levelBestTime = ?, levelPlay = ?, totalRetry = ? "
            "WHERE levelNo = ? AND gameMode = 1;");
        for (int n = 1; n <= kLevels; ++n) {
            const LevelResult& l = m.levels[static_cast<std::size_t>(n - 1)];
            u.bind(1, l.stars);
            u.bind(2, l.score);
            u.bind(3, l.bestScore);
            u.bind(4, l.bestTime);
            u.bind(5, l.played);
            // totalRetry gets the starts of all devices, not just this one's; buildRecord relies
            // on that when it subtracts the kept total.
            u.bind(6, clampCount(totalPlays(m, n)));
            u.bind(7, n);
            u.exec();
            // SQLite takes new bindings only after a reset, so the loop can't go on to the next
            // level without it.
            u.reset();
        }
    });
}

}  // namespace

Record buildRecord(const engine::Files& files, ProgressDb& db, long long nowMs) {
    const json gd = gameDataNow(files);
    auto levelDoc = readGameData(files, kLevelFile);
    std::optional<json> levels = levelDoc ? sanitizeLevelData(*levelDoc) : std::nullopt;
    const json reached = levels ? *levels : defaultLevelData();
    const std::optional<Record> base = keptRecord(files);
    const DeviceLedger mine = loadLedger(files, gd);

    Record local;
    // Holds this device's part only. The shares of other devices come in from base in the final
    // merge.
    DeviceShare own{mine.ledger, {}};
    const DeviceShare* known = nullptr;
    if (base) {
        auto it = base->devices.find(mine.device);
        if (it != base->devices.end()) known = &it->second;
    }
    const auto times = bestTimes(db);
    for (int n = 1; n <= kLevels; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        auto row = db.row(n);
        // A level without a row keeps zeros, which lose against whatever base holds for it.
        if (!row) continue;
        local.levels[i] = {row->totalStar, row->levelScore, row->levelBestScore, times[i],
                           row->levelPlay};
        // The starts beyond those of the last merge are this device's.
        long long here = row->totalRetry;
        // Say the kept record has 12 starts of a level, 5 of them from this device, and the row
        // now says 15: the 3 new ones are local, giving 5 + 3 = 8. A row below the kept total adds
        // nothing, and without a kept record all starts in the row count as local.
        own.plays[i] = base ? (known ? known->plays[i] : 0) +
                                  std::max<long long>(0, here - totalPlays(*base, n))
                            : here;
    }
    local.devices.emplace(mine.device, own);
    for (std::size_t i = 0; i < kModes; ++i) local.reached[i] = reached[i]["level"].get<int>();
    // Owned (1) and in use (2) both become 1; which one is in use travels in lastUsed.
    for (int k = 1; k <= kCharacters; ++k)
        local.characters[k - 1] = gd["buyChar" + std::to_string(k)].get<int>() > 0 ? 1 : 0;
    for (int k = 1; k <= kSceneries; ++k)
        local.sceneries[k - 1] = gd["buyScene" + std::to_string(k)].get<int>() > 0 ? 1 : 0;
    for (std::size_t i = 0; i < kHighestKeys.size(); ++i)
        local.highest[i] = gd[kHighestKeys[i]].get<long long>();
    for (std::size_t i = 0; i < kDateKeys.size(); ++i) local.dates[i] = gd[kDateKeys[i]];

    LastUsed choices{0,
                     mine.device,
                     gd["musicMute"].get<int>(),
                     gd["soundMute"].get<int>(),
                     inUse(gd, "buyChar", kCharacters),
                     inUse(gd, "buyScene", kSceneries)};
    auto sameChoices = [&](const LastUsed& u) {
        return u.musicMute == choices.musicMute && u.soundMute == choices.soundMute &&
               u.character == choices.character && u.scenery == choices.scenery;
    };
    // Unchanged choices keep their old stamp and device, so building a record doesn't by itself
    // make this device the one last used.
    if (base && sameChoices(base->lastUsed)) {
        local.lastUsed = base->lastUsed;
    } else if (!base && sameChoices(LastUsed{})) {
        // A device that never merged and never chose anything (a new phone)
        // makes no claim: the game it joins keeps its choices.
        local.lastUsed = choices;
    } else {
        // Never behind a stamp already seen, whatever this clock says.
        choices.stamp = std::max(nowMs, base ? base->lastUsed.stamp + 1 : 0);
        local.lastUsed = choices;
    }
    // Merging with base also brings back what the local files may have lost since, such as an
    // owned character.
    return base ? merge(*base, local) : local;
}

bool applyRecord(const engine::Files& files, ProgressDb& db, const Record& received,
                 long long nowMs) {
    // Turns the record down before anything is written, unlike the failures after the kept record
    // is stored.
    if (!db.hasConnection() || !db.writable() || db.pendingWrites() > 0) return false;
    const Record m = merge(buildRecord(files, db, nowMs), received);
    // The kept record first: the starts counted as this device's are the
    // ones beyond it, so rows written after it are never counted twice.
    if (!files.writeText(kRecordFile, toJson(m).dump())) return false;
    // Were a row raised from 12 to 17 by another device's starts while the kept total was still
    // 12, the next build would take those 5 for local ones.
    bool ok = writeRows(db, m);

    // The call stands left of && so that it runs even when ok is already false; the same holds for
    // the steps below.
    ok = updateLevelData(files,
                         [&](json& d) {
                             for (std::size_t i = 0; i < kModes; ++i)
                                 d[i]["level"] = std::max(d[i]["level"].get<int>(), m.reached[i]);
                         }) &&
         ok;

    // Not through updateGameData: these balances come from the ledgers, and
    // are no change made on this device.
    json d = gameDataNow(files);
    d["totalCoin"] = clampCount(coinBalance(m));
    for (int k = 1; k <= kPowers; ++k)
        d["TarvoPower" + std::to_string(k)] = clampCount(powerCount(m, k));
    // If the character last used isn't owned in m, no key gets 2 here; sanitizeGameData, run
    // before the write, sees to it that one is in use.
    for (int k = 1; k <= kCharacters; ++k)
        d["buyChar" + std::to_string(k)] =
            m.characters[k - 1] ? (k == m.lastUsed.character ? 2 : 1) : 0;
    for (int k = 1; k <= kSceneries; ++k)
        d["buyScene" + std::to_string(k)] =
            m.sceneries[k - 1] ? (k == m.lastUsed.scenery ? 2 : 1) : 0;
    for (std::size_t i = 0; i < kHighestKeys.size(); ++i) d[kHighestKeys[i]] = m.highest[i];
    for (std::size_t i = 0; i < kDateKeys.size(); ++i) d[kDateKeys[i]] = m.dates[i];
    d["musicMute"] = m.lastUsed.musicMute;
    d["soundMute"] = m.lastUsed.soundMute;
    ok = writeGameData(files, kGameDataFile, sanitizeGameData(d)) && ok;

    // A ledger of this device that was lost here but reached the others.
    DeviceLedger mine = loadLedger(files, d);
    auto it = m.devices.find(mine.device);
    // Ledgers compare by seq first, so the stored one is replaced only by one that is further
    // along. This keeps the device from giving out entry numbers again that others have already
    // seen.
    if (it != m.devices.end() && mine.ledger < it->second.ledger) {
        mine.ledger = it->second.ledger;
        ok = storeLedger(files, mine) && ok;
    }
    return ok;
}

bool applyRecordText(const engine::Files& files, ProgressDb& db, std::string_view text,
                     long long nowMs) {
    auto r = parseRecord(text);
    if (!r) {
        // The refused text is cut to the size limit and put aside, and the player's progress stays
        // untouched. Whether that saving works doesn't change the result.
        files.writeText(kRefusedRecordFile, text.substr(0, kMaxRecordBytes));
        files.keepAside(kRefusedRecordFile);
        return false;
    }
    return applyRecord(files, db, *r, nowMs);
}

}  // namespace bingle::progress
