#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace bingle::levels {

// The number of levels the table holds (levels 1 to count()).
int count();
// The JSON text of level n; empty when there is no such level.
std::optional<std::string> text(int n);

// A level document checked for what the gameplay needs: a stand record and
// `levels.retry`. The error names what is wrong.
struct Decoded {
    nlohmann::json doc;
    std::string error;
    bool ok() const { return error.empty(); }
};
Decoded decode(const std::string& text);

}  // namespace bingle::levels
