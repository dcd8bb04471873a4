#pragma once
#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bingle {

// A fixed array indexed by an enum class whose last value is Count.
template <class E, class T>
struct EnumArray {
    static constexpr std::size_t kSize = static_cast<std::size_t>(E::Count);
    std::array<T, kSize> items{};

    constexpr T& operator[](E e) { return items[static_cast<std::size_t>(e)]; }
    constexpr const T& operator[](E e) const { return items[static_cast<std::size_t>(e)]; }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    bool operator==(const EnumArray&) const = default;
};

// An EnumArray from one value for each enum value, in order: a table that
// misses a new value does not compile.
template <class E, class T, class... Rest>
constexpr EnumArray<E, T> byEnum(T first, Rest... rest) {
    static_assert(1 + sizeof...(Rest) == EnumArray<E, T>::kSize, "one value for each");
    return {{first, static_cast<T>(rest)...}};
}

// Every value of an enum class that ends in Count, in order.
template <class E>
constexpr std::array<E, static_cast<std::size_t>(E::Count)> allOf() {
    std::array<E, static_cast<std::size_t>(E::Count)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<E>(i);
    return all;
}
template <class E>
constexpr std::size_t indexOf(E e) {
    return static_cast<std::size_t>(e);
}

// The music switch. The values are the stored ones.
enum class Music { NeverSwitched = 0, Off = 1, SwitchedOn = 2 };
// What the player has of a performer or a scenery. The values are the stored ones.
enum class Ownership { NotOwned = 0, Owned = 1, InUse = 2 };

// The order is the stored one: TarvoPower1, 2, 3.
enum class Power { ExtraLife, Skip, Navigator, Count };
// The order is the stored one: buyChar1 .. buyChar4. The clown is everyone's
// first performer; a new one goes before Count and takes the next key.
enum class Performer { NewClown, Magician, StuntMan, Clown, Count };
// The order is the stored one: buyScene1 .. buyScene3.
enum class Scenery { Fairground, CityStage, BigTop, Count };

// The part of the game's state that game-data.txt mirrors. A fresh one holds
// the first-run values of the table below.
struct SavedState {
    SavedState();

    int totalCoin{};   // the coin balance
    int gamePlayed{};  // launches so far, this one included
    Music music{};
    bool soundOff{};
    EnumArray<Power, int> powers{};  // how many of each the player holds
    EnumArray<Performer, Ownership> performers{};
    EnumArray<Scenery, Ownership> sceneries{};
    bool instructionsShown{};  // the first play's instructions were shown
    bool allLevelsUnlocked{};  // bought with coins in the level selection

    bool musicOn() const { return music != Music::Off; }
    // The clown, and the big top, when (against the shop's rule) none is in use.
    Performer performerInUse() const;
    Scenery sceneryInUse() const;
};

// What a key may hold; anything else is replaced by its first-run value.
enum class SavedRule {
    Count,     // a whole number from 0
    Flag,      // 0 or 1
    Ternary,   // 0, 1 or 2
    Zero,      // always 0, carried along
    OneOrTwo,  // 1 or 2
    DateOr01,  // a date string, 0 or 1
    DateOr0,   // a date string or 0
};

// How a row reaches its field; both are empty for a key the document keeps
// alone.
struct SavedField {
    void (*load)(SavedState&, int) = nullptr;
    int (*store)(const SavedState&) = nullptr;
};

// One key of game-data.txt.
struct SavedKey {
    std::string key;
    int firstRun;
    SavedRule rule;
    SavedField field;
};

// Every key of game-data.txt, in one place.
const std::vector<SavedKey>& savedKeys();
const SavedKey* savedKey(const std::string& key);

// The keys of a power, a performer and a scenery.
const std::string& powerKey(Power p);
const std::string& performerKey(Performer p);
const std::string& sceneryKey(Scenery s);

// Whether a stored value is one its key may hold.
bool savedValueValid(const SavedKey& row, const nlohmann::json& value);
// A JSON number that is a whole number (2.0 counts, 2.5 does not).
std::optional<long long> wholeNumber(const nlohmann::json& v);

// The stored value of a key's field; none for a key the document keeps alone.
std::optional<int> savedValue(const SavedState& s, const std::string& key);

// Every field (or those of `keys`) from its key of a sanitised document.
void loadSavedState(SavedState& s, const nlohmann::json& doc);
void loadSavedState(SavedState& s, const nlohmann::json& doc, const std::vector<std::string>& keys);
// The fields of `keys` into the document, as stored values.
void storeSavedState(const SavedState& s, nlohmann::json& doc,
                     const std::vector<std::string>& keys);

}  // namespace bingle
