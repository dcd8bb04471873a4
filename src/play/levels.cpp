/*
 * Looks up level texts by number and turns a text into a checked JSON document. decode runs its
 * checks in a fixed order and stops at the first that fails, so an empty error means that all of
 * them passed.
 */
#include "play/levels.hpp"

#include <map>

#include "engine/files.hpp"

namespace bingle::generated {
const std::map<int, std::string>& levelTexts();
}

namespace bingle::levels {

int count() {
    // Levels run from 1 without gaps; stop at the first missing one.
    int n = 0;
    while (generated::levelTexts().count(n + 1)) ++n;
    return n;
}

std::optional<std::string> text(int n) {
    auto& t = generated::levelTexts();
    auto it = t.find(n);
    // A text past a gap is refused although the table holds it: with keys 1, 2 and 4, count() is 2
    // and text(4) gives nothing.
    if (it == t.end() || n > count()) return std::nullopt;
    return it->second;
}

Decoded decode(const std::string& text) {
    Decoded d;
    auto parsed = engine::parseJsonText(text);
    if (parsed.ok()) d.doc = std::move(parsed.value);
    if (!parsed.ok() || !d.doc.is_object()) {
        d.error = "the level is not a JSON object";
        return d;
    }
    auto objects = d.doc.find("objects");
    if (objects == d.doc.end() || !objects->is_array()) {
        d.error = "the level has no objects list";
        return d;
    }
    if (objects->size() > kMaxObjects) {
        d.error = "the level has " + std::to_string(objects->size()) + " objects, more than the " +
                  std::to_string(kMaxObjects) + " a level may hold";
        return d;
    }
    bool stand = false;
    // contains comes before r["name"] because operator[] on a mutable JSON object inserts a
    // missing key, which would change the document.
    for (auto& r : *objects)
        if (r.is_object() && r.contains("name") && r["name"].is_string() && r["name"] == "stand")
            stand = true;
    if (!stand) {
        d.error = "the level has no stand";
        return d;
    }
    auto lv = d.doc.find("levels");
    // The number test guards get, which throws on other types; a retry of 0.5 fails and 1 passes.
    if (lv == d.doc.end() || !lv->is_object() || !(*lv).contains("retry") ||
        !(*lv)["retry"].is_number() || (*lv)["retry"].get<double>() < 1) {
        d.error = "the level's levels.retry is missing";
        return d;
    }
    return d;
}

}  // namespace bingle::levels
