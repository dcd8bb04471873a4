#pragma once
#include <cstddef>
#include <string>

#include "persistence/saved_state.hpp"

namespace bingle {

// What the shop and the results boards' offers sell, in coins. 0: given,
// never sold.
inline constexpr EnumArray<Performer, int> kPerformerPrice{{20000, 20000, 20000, 0}};
inline constexpr EnumArray<Scenery, int> kSceneryPrice{{15000, 15000, 0}};
// A pack of powers: how many, for how much.
inline constexpr EnumArray<Power, int> kPowerPackSize{{3, 1, 3}};
inline constexpr EnumArray<Power, int> kPowerPackPrice{{20000, 30000, 25000}};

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
