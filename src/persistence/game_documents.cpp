/*
 * Reads, repairs and writes the two saved documents, game-data.txt and level.txt. Each update
 * reads the document afresh, repairs it in memory, lets the caller edit it and writes it back
 * whole, so no copy is kept between calls. A successful game-data.txt update also goes to the
 * balance ledger. inspectDocument is the launch check that sets damaged documents aside or holds
 * them from writes, and so belongs before the first update.
 */
#include "persistence/game_documents.hpp"

#include <functional>
#include <string>
#include <vector>

#include "engine/device.hpp"
#include "persistence/balance_ledger.hpp"

namespace bingle {

namespace {

// Call this only with a value savedValueValid has accepted, since the optional is read unchecked.
// Numbers come out as int, the type the later reads ask for.
json normalised(const json& v) {
    if (v.is_string()) return v;
    return static_cast<int>(*wholeNumber(v));
}

}  // namespace

std::optional<json> readGameData(const engine::Files& files, const std::string& name) {
    auto r = files.readJson(name);
    if (!r.ok()) return std::nullopt;
    return r.value;
}

bool writeGameData(const engine::Files& files, const std::string& name, const json& value) {
    return files.writeJson(name, value);
}

json defaultGameData() {
    json d = json::object();
    for (auto& r : savedKeys()) d[r.key] = r.firstRun;
    return d;
}

json defaultLevelData() {
    return json::array({{{"level", 0}}, {{"level", 0}}, {{"level", 0}}});
}

namespace {

// Exactly one of a kind in use (2): of several, the first stays; with none,
// the first owned one (1) is put in use, and the free one (`fallback`, always
// owned) when nothing else is.
template <class E>
void oneInUse(json& doc, const std::string& (*keyOf)(E), E fallback) {
    const auto inUse = static_cast<int>(Ownership::InUse);
    const auto owned = static_cast<int>(Ownership::Owned);
    // Values of 2, 1, 2 become 2, 1, 1; values of 0, 1, 1 become 0, 2, 1; with all at 0 the
    // fallback is set to 2.
    bool seen = false;
    for (E e : allOf<E>()) {
        const std::string& k = keyOf(e);
        if (doc[k].get<int>() != inUse) continue;
        if (seen) doc[k] = owned;
        seen = true;
    }
    if (seen) return;
    for (E e : allOf<E>()) {
        const std::string& k = keyOf(e);
        if (doc[k].get<int>() == owned) {
            doc[k] = inUse;
            return;
        }
    }
    doc[keyOf(fallback)] = inUse;
}

}  // namespace

json sanitizeGameData(const json& doc) {
    // Anything but an object counts as empty, so each saved key then gets its first-run value.
    json out = doc.is_object() ? doc : json::object();
    for (auto& r : savedKeys()) {
        auto it = out.find(r.key);
        if (it == out.end() || !savedValueValid(r, *it))
            out[r.key] = r.firstRun;
        else
            *it = normalised(*it);
    }
    // Must follow the loop above: oneInUse reads its keys as int without checking, and a missing
    // or mistyped value would throw.
    oneInUse(out, &performerKey, Performer::Clown);
    oneInUse(out, &sceneryKey, Scenery::BigTop);
    return out;
}

std::optional<json> sanitizeLevelData(const json& doc) {
    if (!doc.is_array()) return std::nullopt;
    json out = json::array();
    // The result has exactly three entries: a short list is filled up and extra entries are
    // dropped. A level outside 0 to 50, such as 51, becomes 0, while the entry's other fields are
    // kept.
    for (std::size_t i = 0; i < 3; ++i) {
        int level = 0;
        if (i < doc.size() && doc[i].is_object() && doc[i].contains("level")) {
            auto n = wholeNumber(doc[i]["level"]);
            if (n && *n >= 0 && *n <= 50) level = static_cast<int>(*n);
        }
        json entry = i < doc.size() && doc[i].is_object() ? doc[i] : json::object();
        entry["level"] = level;
        out.push_back(entry);
    }
    return out;
}

int gameDataInt(const engine::Files& files, const std::string& key) {
    const SavedKey* r = savedKey(key);
    auto doc = readGameData(files, kGameDataFile);
    if (!doc || !doc->is_object()) return r ? r->firstRun : 0;
    auto it = doc->find(key);
    if (it == doc->end()) return r ? r->firstRun : 0;
    // A known key passes the same check as in sanitizeGameData, but nothing is written back. A key
    // outside the table gives its whole number, or 0.
    if (r) {
        if (!savedValueValid(*r, *it) || it->is_string()) return r->firstRun;
        return static_cast<int>(*wholeNumber(*it));
    }
    auto n = wholeNumber(*it);
    return n ? static_cast<int>(*n) : 0;
}

int levelReached(const engine::Files& files, int gameMode) {
    auto doc = readGameData(files, kLevelFile);
    if (!doc) return 0;
    auto clean = sanitizeLevelData(*doc);
    if (!clean || gameMode < 1 || gameMode > 3) return 0;
    // Modes count from 1 and the list from 0, so mode 3 reads entry 2.
    return (*clean)[static_cast<std::size_t>(gameMode - 1)]["level"].get<int>();
}

bool updateGameData(const engine::Files& files, const std::function<void(json&)>& change) {
    auto doc = readGameData(files, kGameDataFile);
    json d = sanitizeGameData(doc ? *doc : defaultGameData());
    // Taken after the repair and before the edit, so the ledger sees only what the edit did:
    // totalCoin going from 100 to 350 makes an entry of 250, and a repaired value makes none.
    const json before = d;
    change(d);
    // Leaving here on a failed write keeps the ledger from recording coins the document does not
    // hold.
    if (!writeGameData(files, kGameDataFile, d)) return false;
    // Every change of the coins and powers passes here: the ledger hears it.
    noteBalanceChange(files, before, d);
    return true;
}

bool updateLevelData(const engine::Files& files, const std::function<void(json&)>& change) {
    auto doc = readGameData(files, kLevelFile);
    std::optional<json> clean = doc ? sanitizeLevelData(*doc) : std::nullopt;
    json d = clean ? *clean : defaultLevelData();
    change(d);
    return writeGameData(files, kLevelFile, d);
}

DocumentState inspectDocument(engine::Files& files, const std::string& name,
                              const std::function<void(const std::string&)>& note) {
    auto r = files.readJson(name);
    if (r.status == engine::ReadStatus::Missing) return DocumentState::Missing;
    if (r.status == engine::ReadStatus::Unreadable) {
        files.holdUnread(name);
        if (note) note(name + " cannot be read; left as it is and not written this run");
        return DocumentState::Unreadable;
    }
    // A file that parses but has the wrong outer type, such as a list in game-data.txt, is treated
    // as broken too.
    bool usable = r.ok() && (name == kLevelFile ? r.value.is_array() : r.value.is_object());
    if (usable) return DocumentState::Ok;
    if (auto kept = files.keepAside(name)) {
        if (note) note(name + " could not be read; kept as " + *kept);
    } else {
        // Nothing is destroyed: it stays, and this run writes over it never.
        files.hold(name);
        if (note) note(name + " could not be read nor kept aside; it is not written this run");
    }
    return DocumentState::Broken;
}

}  // namespace bingle
