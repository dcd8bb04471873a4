#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/files.hpp"
#include "persistence/saved_state.hpp"

namespace bingle {

using json = nlohmann::json;

inline constexpr const char* kGameDataFile = "game-data.txt";
inline constexpr const char* kLevelFile = "level.txt";

// Reads a document of the documents directory; empty when it is missing or
// cannot be decoded.
std::optional<json> readGameData(const engine::Files& files, const std::string& name);
// Writes a document whole and atomically; a failed write changes nothing.
bool writeGameData(const engine::Files& files, const std::string& name, const json& value);

// The first-run game-data.txt.
json defaultGameData();
// The first-run level.txt: one entry per game mode.
json defaultLevelData();

// A game-data.txt as stored, with every key that is missing or holds a value
// it can never hold (a wrong type, a fraction, a negative count) set to its
// first-run default, and exactly one performer and one scenery in use. Other
// keys are kept as they are.
json sanitizeGameData(const json& doc);
// The same for level.txt; nullopt when it is not a list at all.
std::optional<json> sanitizeLevelData(const json& doc);

// A whole number key of game-data.txt, read fresh; the default when the
// stored value is not valid.
int gameDataInt(const engine::Files& files, const std::string& key);
// `level` of a game mode in level.txt, read fresh (0 when unreadable).
int levelReached(const engine::Files& files, int gameMode);

// Read, change and write: `change` edits the freshly read document, which is
// then written back whole. A missing or broken document starts from the
// first-run one. Returns whether the write succeeded.
bool updateGameData(const engine::Files& files, const std::function<void(json&)>& change);
bool updateLevelData(const engine::Files& files, const std::function<void(json&)>& change);

// How a document stood when the game started.
enum class DocumentState { Missing, Broken, Unreadable, Ok };
// Looks at a document once at launch: a broken one is kept aside (NAME.broken,
// NAME.broken.1, ...) so nothing the player earned is silently destroyed; one
// that cannot be moved is left in place and held from writes for this run.
// One that cannot be read at all (refused, a folder or a pipe in its place,
// an I/O error) may still hold the player's progress: it stays where it is,
// this run neither reads nor writes it, and the next run reads it again.
// `note` hears what was done (debug output).
DocumentState inspectDocument(engine::Files& files, const std::string& name,
                              const std::function<void(const std::string&)>& note = {});

}  // namespace bingle
