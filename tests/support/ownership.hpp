#pragma once
#include <cstddef>
#include <initializer_list>

#include "persistence/saved_state.hpp"

// Ownerships of every performer or scenery from their stored values (0, 1,
// 2), in the order of their saved keys.
template <class E>
bingle::EnumArray<E, bingle::Ownership> ownerships(std::initializer_list<int> values) {
    bingle::EnumArray<E, bingle::Ownership> out;
    std::size_t i = 0;
    for (int v : values) out.items[i++] = static_cast<bingle::Ownership>(v);
    return out;
}

// The one at `n` (counted from 1, as the saved keys are) in use, the others
// `others`.
template <class E>
bingle::EnumArray<E, bingle::Ownership> inUseAt(int n, bingle::Ownership others) {
    bingle::EnumArray<E, bingle::Ownership> out;
    for (auto& o : out) o = others;
    out.items[static_cast<std::size_t>(n - 1)] = bingle::Ownership::InUse;
    return out;
}
