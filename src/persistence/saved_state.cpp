/*
 * Ties the keys of a JSON document to the fields of SavedState through one table of rows. A row
 * carries a key, a first-run value, a rule and, where a field exists, a load and a store function.
 * The constructor, the loaders and the store function all go through that table, so a key has one
 * definition for every direction. Loading checks a value against its rule first and falls back to
 * the first-run value, so a field never receives one the rule refuses. Rows without functions can
 * still be looked up and checked, but loading and storing pass over them.
 */
#include "persistence/saved_state.hpp"

#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/device.hpp"

namespace bingle {

namespace {

using json = nlohmann::json;

// The member is a template argument because SavedField holds plain function pointers, and a lambda
// converts to one only when it captures nothing.
template <auto Member>
SavedField count() {
    return {[](SavedState& s, int v) { s.*Member = v; },
            [](const SavedState& s) { return s.*Member; }};
}
// Loads any nonzero value as true but stores exactly 0 or 1, the two values the Flag rule accepts.
template <auto Member>
SavedField flag() {
    return {[](SavedState& s, int v) { s.*Member = v != 0; },
            [](const SavedState& s) { return s.*Member ? 1 : 0; }};
}
template <auto Member, auto Index>
SavedField element() {
    return {[](SavedState& s, int v) {
                auto& slot = (s.*Member)[Index];
                // The cast goes to the slot's own type, so one function serves the int counts of
                // powers and the Ownership values of performers and sceneries.
                slot = static_cast<std::remove_reference_t<decltype(slot)>>(v);
            },
            [](const SavedState& s) { return static_cast<int>((s.*Member)[Index]); }};
}

// One row per value of E, keyed PREFIX1, PREFIX2, ...
template <class E, auto Member, std::size_t... I>
void addRows(std::vector<SavedKey>& rows, const char* prefix, SavedRule rule, int (*firstRun)(E),
             std::index_sequence<I...>) {
    (rows.push_back({prefix + std::to_string(I + 1), firstRun(static_cast<E>(I)), rule,
                     element<Member, static_cast<E>(I)>()}),
     ...);
}
// Supplies the indices 0 to Count - 1 to the overload above, which adds 1 for the key: Power has
// three values, so indices 0, 1, 2 become the keys ending in 1, 2, 3. Reordering an enum would
// therefore attach stored values to other items.
template <class E, auto Member>
void addRows(std::vector<SavedKey>& rows, const char* prefix, SavedRule rule, int (*firstRun)(E)) {
    addRows<E, Member>(rows, prefix, rule, firstRun,
                       std::make_index_sequence<static_cast<std::size_t>(E::Count)>{});
}

std::vector<SavedKey> makeRows() {
    using R = SavedRule;
    // musicMute has its own pair of lambdas because Music is a single enum with three values,
    // which neither count nor flag can carry.
    std::vector<SavedKey> rows = {
        {"totalCoin", 0, R::Count, count<&SavedState::totalCoin>()},
        {"gamePlayed", 1, R::Count, count<&SavedState::gamePlayed>()},
        {"musicMute",
         0,
         R::Ternary,
         {[](SavedState& s, int v) { s.music = static_cast<Music>(v); },
          [](const SavedState& s) { return static_cast<int>(s.music); }}},
        {"soundMute", 0, R::Flag, flag<&SavedState::soundOff>()},
        {"bgmusicMute", 0, R::Zero, {}},
    };
    addRows<Power, &SavedState::powers>(rows, "TarvoPower", R::Count, [](Power) { return 1; });
    // The clown and the big top are everyone's from the start, and in use.
    addRows<Performer, &SavedState::performers>(rows, "buyChar", R::Ternary, [](Performer p) {
        // Clown has index 3, so buyChar4 starts at 2 and buyChar1 to buyChar3 start at 0.
        return static_cast<int>(p == Performer::Clown ? Ownership::InUse : Ownership::NotOwned);
    });
    addRows<Scenery, &SavedState::sceneries>(rows, "buyScene", R::Ternary, [](Scenery s) {
        return static_cast<int>(s == Scenery::BigTop ? Ownership::InUse : Ownership::NotOwned);
    });
    // An empty field leaves both pointers null. Such a row is listed so that savedKey finds it and
    // savedValueValid can judge its value.
    std::vector<SavedKey> rest = {
        {"levelPlayed", 0, R::Flag, flag<&SavedState::instructionsShown>()},
        {"levelUnlock_flag", 0, R::Flag, flag<&SavedState::allLevelsUnlocked>()},
        {"loadAchievemetsCheck", 0, R::Zero, {}},
        {"tableCreate", 1, R::Flag, {}},
        {"fbCount", 0, R::Count, {}},
        {"twCount", 0, R::Flag, {}},
        {"fbLikeCount", 0, R::Count, {}},
        {"mailCount", 0, R::Count, {}},
        {"rateUsFlag", 0, R::Flag, {}},
        {"checkoutApps", 0, R::Flag, {}},
        {"dailyPrize", 1, R::OneOrTwo, {}},
        {"slotDate", 0, R::DateOr01, {}},
        {"slotDateOs", 0, R::DateOr0, {}},
        {"currDate", 0, R::DateOr0, {}},
        {"skipCount", 0, R::Zero, {}},
        {"highScore", 0, R::Zero, {}},
        {"shareDate", 0, R::Zero, {}},
        {"playlevelStar", 0, R::Zero, {}},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// The static table exists once for each E, not for each prefix: the prefix of the first call stays
// for good. Each enum must therefore be asked for with a single prefix, the same one makeRows
// uses, or savedKey won't find the result.
template <class E>
const std::string& keyOf(const char* prefix, E e) {
    static const EnumArray<E, std::string> keys = [prefix] {
        EnumArray<E, std::string> k;
        for (E v : allOf<E>()) k[v] = prefix + std::to_string(indexOf(v) + 1);
        return k;
    }();
    return keys[e];
}

}  // namespace

// Built on the first call, so a SavedState constructed during static initialisation still finds
// it. The vector is never changed afterwards, which keeps the pointers from savedKey valid.
const std::vector<SavedKey>& savedKeys() {
    static const std::vector<SavedKey> rows = makeRows();
    return rows;
}

const SavedKey* savedKey(const std::string& key) {
    for (auto& r : savedKeys())
        if (r.key == key) return &r;
    return nullptr;
}

const std::string& powerKey(Power p) {
    return keyOf("TarvoPower", p);
}
const std::string& performerKey(Performer p) {
    return keyOf("buyChar", p);
}
const std::string& sceneryKey(Scenery s) {
    return keyOf("buyScene", s);
}

SavedState::SavedState() {
    for (auto& r : savedKeys())
        if (r.field.load) r.field.load(*this, r.firstRun);
}

// If several are marked InUse, the first in enum order wins: with Magician and Clown both in use,
// the answer is Magician.
Performer SavedState::performerInUse() const {
    for (Performer p : allOf<Performer>())
        if (performers[p] == Ownership::InUse) return p;
    return Performer::Clown;
}

Scenery SavedState::sceneryInUse() const {
    for (Scenery s : allOf<Scenery>())
        if (sceneries[s] == Ownership::InUse) return s;
    return Scenery::BigTop;
}

std::optional<long long> wholeNumber(const json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Below 9e15 a double still represents every whole number exactly, and the cast to long
        // long cannot overflow. Infinity and NaN are turned away by isfinite.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return static_cast<long long>(d);
    }
    return std::nullopt;
}

bool savedValueValid(const SavedKey& row, const json& v) {
    // The date rules are settled first because they alone accept text; every other rule needs a
    // whole number. A text must parse as a date, so "0" in quotes is not the same as the number 0.
    if (row.rule == SavedRule::DateOr01 || row.rule == SavedRule::DateOr0) {
        if (v.is_string()) return engine::parseDateTime(v.get<std::string>()).has_value();
        auto n = wholeNumber(v);
        return n && (*n == 0 || (row.rule == SavedRule::DateOr01 && *n == 1));
    }
    auto n = wholeNumber(v);
    if (!n) return false;
    switch (row.rule) {
        case SavedRule::Count:
            // The upper limit lies below the largest 32-bit int, 2147483647, so loadRow can narrow
            // an accepted value to int without loss.
            return *n >= 0 && *n <= 2000000000;
        case SavedRule::Flag:
            return *n == 0 || *n == 1;
        case SavedRule::Ternary:
            return *n >= 0 && *n <= 2;
        case SavedRule::Zero:
            return *n == 0;
        case SavedRule::OneOrTwo:
            return *n == 1 || *n == 2;
        default:
            return false;
    }
}

std::optional<int> savedValue(const SavedState& s, const std::string& key) {
    const SavedKey* r = savedKey(key);
    if (!r || !r->field.store) return std::nullopt;
    return r->field.store(s);
}

namespace {

// A missing key and a refused value end the same way, with the first-run value. For buyScene2, a
// stored 5 breaks the Ternary rule and loads as 0, while 2.0 is accepted and loads as 2.
void loadRow(SavedState& s, const json& doc, const SavedKey& r) {
    if (!r.field.load) return;
    auto it = doc.find(r.key);
    auto n = it == doc.end() || !savedValueValid(r, *it) ? std::nullopt : wholeNumber(*it);
    r.field.load(s, n ? static_cast<int>(*n) : r.firstRun);
}

}  // namespace

void loadSavedState(SavedState& s, const json& doc) {
    for (auto& r : savedKeys()) loadRow(s, doc, r);
}

// Fields whose keys are not listed keep their present values, and unknown keys are skipped.
void loadSavedState(SavedState& s, const json& doc, const std::vector<std::string>& keys) {
    for (auto& k : keys)
        if (const SavedKey* r = savedKey(k)) loadRow(s, doc, *r);
}

void storeSavedState(const SavedState& s, json& doc, const std::vector<std::string>& keys) {
    for (auto& k : keys) {
        const SavedKey* r = savedKey(k);
        // Assigning through doc[k] adds the key when it is absent. Keys without a store function
        // are left as the document has them.
        if (r && r->field.store) doc[k] = r->field.store(s);
    }
}

}  // namespace bingle
