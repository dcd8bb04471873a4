#include "persistence/game_documents.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/device.hpp"
#include "persistence/balance_ledger.hpp"

namespace bingle {

namespace {

enum class Rule { Count, Flag, Tri, Zero, OneTwo, Date01, Date0 };

struct KeyRule {
    const char* key;
    int def;
    Rule rule;
};

// Every key of game-data.txt with its first-run value and what it may hold.
const std::vector<KeyRule>& rules() {
    static const std::vector<KeyRule> r = {
        {"totalCoin", 0, Rule::Count},       {"gamePlayed", 1, Rule::Count},
        {"musicMute", 0, Rule::Tri},         {"soundMute", 0, Rule::Flag},
        {"bgmusicMute", 0, Rule::Zero},      {"TarvoPower1", 1, Rule::Count},
        {"TarvoPower2", 1, Rule::Count},     {"TarvoPower3", 1, Rule::Count},
        {"buyChar1", 0, Rule::Tri},          {"buyChar2", 0, Rule::Tri},
        {"buyChar3", 0, Rule::Tri},          {"buyChar4", 2, Rule::Tri},
        {"buyScene1", 0, Rule::Tri},         {"buyScene2", 0, Rule::Tri},
        {"buyScene3", 2, Rule::Tri},         {"levelPlayed", 0, Rule::Flag},
        {"levelUnlock_flag", 0, Rule::Flag}, {"loadAchievemetsCheck", 0, Rule::Zero},
        {"tableCreate", 1, Rule::Flag},      {"fbCount", 0, Rule::Count},
        {"twCount", 0, Rule::Flag},          {"fbLikeCount", 0, Rule::Count},
        {"mailCount", 0, Rule::Count},       {"rateUsFlag", 0, Rule::Flag},
        {"checkoutApps", 0, Rule::Flag},     {"dailyPrize", 1, Rule::OneTwo},
        {"slotDate", 0, Rule::Date01},       {"slotDateOs", 0, Rule::Date0},
        {"currDate", 0, Rule::Date0},        {"skipCount", 0, Rule::Zero},
        {"highScore", 0, Rule::Zero},        {"shareDate", 0, Rule::Zero},
        {"playlevelStar", 0, Rule::Zero},
    };
    return r;
}

const KeyRule* ruleFor(const std::string& key) {
    for (auto& r : rules())
        if (key == r.key) return &r;
    return nullptr;
}

// A JSON number that is a whole number (2.0 counts, 2.5 does not).
std::optional<long long> wholeNumber(const json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return static_cast<long long>(d);
    }
    return std::nullopt;
}

bool valid(const KeyRule& r, const json& v) {
    if (r.rule == Rule::Date01 || r.rule == Rule::Date0) {
        if (v.is_string()) return engine::parseDateTime(v.get<std::string>()).has_value();
        auto n = wholeNumber(v);
        return n && (*n == 0 || (r.rule == Rule::Date01 && *n == 1));
    }
    auto n = wholeNumber(v);
    if (!n) return false;
    switch (r.rule) {
        case Rule::Count:
            return *n >= 0 && *n <= 2000000000;
        case Rule::Flag:
            return *n == 0 || *n == 1;
        case Rule::Tri:
            return *n >= 0 && *n <= 2;
        case Rule::Zero:
            return *n == 0;
        case Rule::OneTwo:
            return *n == 1 || *n == 2;
        default:
            return false;
    }
}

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
    for (auto& r : rules()) d[r.key] = r.def;
    return d;
}

json defaultLevelData() {
    return json::array({{{"level", 0}}, {{"level", 0}}, {{"level", 0}}});
}

namespace {

// Exactly one of a kind in use (2): of several, the first stays; with none,
// the first owned one (1) is put in use, and the free one (`fallback`, always
// owned) when nothing else is.
void oneInUse(json& doc, const std::vector<const char*>& keys, const char* fallback) {
    bool seen = false;
    for (const char* k : keys) {
        if (doc[k].get<int>() != 2) continue;
        if (seen) doc[k] = 1;
        seen = true;
    }
    if (seen) return;
    for (const char* k : keys) {
        if (doc[k].get<int>() == 1) {
            doc[k] = 2;
            return;
        }
    }
    doc[fallback] = 2;
}

}  // namespace

json sanitizeGameData(const json& doc) {
    json out = doc.is_object() ? doc : json::object();
    for (auto& r : rules()) {
        auto it = out.find(r.key);
        if (it == out.end() || !valid(r, *it))
            out[r.key] = r.def;
        else
            *it = normalised(*it);
    }
    oneInUse(out, {"buyChar1", "buyChar2", "buyChar3", "buyChar4"}, "buyChar4");
    oneInUse(out, {"buyScene1", "buyScene2", "buyScene3"}, "buyScene3");
    return out;
}

std::optional<json> sanitizeLevelData(const json& doc) {
    if (!doc.is_array()) return std::nullopt;
    json out = json::array();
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
    const KeyRule* r = ruleFor(key);
    auto doc = readGameData(files, kGameDataFile);
    if (!doc || !doc->is_object()) return r ? r->def : 0;
    auto it = doc->find(key);
    if (it == doc->end()) return r ? r->def : 0;
    if (r) {
        if (!valid(*r, *it) || it->is_string()) return r->def;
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
    return (*clean)[static_cast<std::size_t>(gameMode - 1)]["level"].get<int>();
}

bool updateGameData(const engine::Files& files, const std::function<void(json&)>& change) {
    auto doc = readGameData(files, kGameDataFile);
    json d = sanitizeGameData(doc ? *doc : defaultGameData());
    const json before = d;
    change(d);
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
