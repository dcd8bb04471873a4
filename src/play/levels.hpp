#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace bingle::levels {

// The number of levels the table holds (levels 1 to count()).
int count();
// The JSON text of level n; empty when there is no such level.
std::optional<std::string> text(int n);

// The most records a level document may hold. A stage of this many of the
// costliest objects (cannons, moving rings and barrels) still runs its frame
// in a small part of the 16.7 ms of a frame, leaving the rest for drawing
// (bench/crowd_bench measures it).
inline constexpr std::size_t kMaxObjects = 200;

// A level document checked for what the gameplay needs: a stand record,
// `levels.retry` and no more than kMaxObjects records. The error names what
// is wrong.
// NOLINTNEXTLINE(bugprone-exception-escape): json's move never throws
struct Decoded {
    nlohmann::json doc;
    std::string error;
    bool ok() const { return error.empty(); }
};
Decoded decode(const std::string& text);

}  // namespace bingle::levels
