// libFuzzer target: whatever bytes a saved document holds, reading it must
// neither crash nor throw, and what the reader keeps must be clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files.hpp"
#include "persistence/gameData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::TextResult text;
    text.status = engine::ReadStatus::Ok;
    text.text.assign(reinterpret_cast<const char*>(data), size);
    engine::ReadResult r = engine::parseJson(text);
    if (!r.ok()) return 0;
    nlohmann::json clean = bingle::sanitizeGameData(r.value);
    // Cleaning twice changes nothing, and every key then reads back whole.
    if (bingle::sanitizeGameData(clean) != clean) std::abort();
    static const nlohmann::json defaults = bingle::defaultGameData();
    for (auto& [k, v] : defaults.items())
        if (!clean.contains(k)) std::abort();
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
