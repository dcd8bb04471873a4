// libFuzzer target: whatever bytes a saved document holds, reading it must
// neither crash nor throw, and what the reader keeps must be clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files.hpp"
#include "persistence/game_documents.hpp"

namespace {

// Safe only because the reader refused anything deeper than the bound.
int depthOf(const nlohmann::json& v) {
    int deepest = 0;
    if (v.is_array() || v.is_object())
        for (auto& child : v) deepest = std::max(deepest, depthOf(child));
    return v.is_array() || v.is_object() ? deepest + 1 : 0;
}

int inUse(const nlohmann::json& doc, const char* prefix, int count) {
    int n = 0;
    for (int i = 1; i <= count; ++i) n += doc[prefix + std::to_string(i)] == 2;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::TextResult text;
    text.status = engine::ReadStatus::Ok;
    text.text.assign(reinterpret_cast<const char*>(data), size);
    engine::ReadResult r = engine::parseJson(text);
    // The same text read as the game reads a file of it.
    engine::ReadResult capped = engine::parseJsonText(text.text);
    if (size > engine::Files::kDefaultMaxSize && capped.ok()) std::abort();
    if (!r.ok()) return 0;
    if (depthOf(r.value) > engine::kMaxJsonDepth) std::abort();
    nlohmann::json clean = bingle::sanitizeGameData(r.value);
    // Cleaning twice changes nothing, and every key then reads back whole.
    if (bingle::sanitizeGameData(clean) != clean) std::abort();
    static const nlohmann::json defaults = bingle::defaultGameData();
    for (auto& [k, v] : defaults.items())
        if (!clean.contains(k)) std::abort();
    if (inUse(clean, "buyChar", 4) != 1 || inUse(clean, "buyScene", 3) != 1) std::abort();
    if (auto level = bingle::sanitizeLevelData(r.value)) {
        if (level->size() != 3) std::abort();
        for (auto& e : *level) {
            int n = e["level"].get<int>();
            if (n < 0 || n > 50) std::abort();
        }
    }
    (void)clean.dump();
    return 0;
}
