#pragma once
#include <cstddef>
#include <string>

#include "persistence/saved_state.hpp"

namespace bingle {

// What the shop and the results boards' offers sell, in coins. 0: given,
// never sold.
inline constexpr auto kPerformerPrice = byEnum<Performer>(20000, 20000, 20000, 0);
inline constexpr auto kSceneryPrice = byEnum<Scenery>(15000, 15000, 0);
// A pack of powers: how many, for how much.
inline constexpr auto kPowerPackSize = byEnum<Power>(3, 1, 3);
inline constexpr auto kPowerPackPrice = byEnum<Power>(20000, 30000, 25000);
// The congratulation of a pack bought.
inline constexpr auto kPowerPackBought =
    byEnum<Power>("You've successfully purchased 3 extra life powers.",
                  "You've successfully purchased 1 skip power.",
                  "You've successfully purchased 3 navigator powers.");

// Performers and sceneries are owned and put in use alike; these reach
// either by its place in the stored order.
enum class ItemKind { Performer, Scenery };

inline std::size_t itemCount(ItemKind kind) {
    return kind == ItemKind::Performer ? EnumArray<Performer, int>::kSize
                                       : EnumArray<Scenery, int>::kSize;
}
inline int itemPrice(ItemKind kind, std::size_t k) {
    return kind == ItemKind::Performer ? kPerformerPrice.items[k] : kSceneryPrice.items[k];
}
inline const std::string& itemKey(ItemKind kind, std::size_t k) {
    return kind == ItemKind::Performer ? performerKey(static_cast<Performer>(k))
                                       : sceneryKey(static_cast<Scenery>(k));
}
inline Ownership& ownership(SavedState& s, ItemKind kind, std::size_t k) {
    return kind == ItemKind::Performer ? s.performers.items[k] : s.sceneries.items[k];
}

}  // namespace bingle
