#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class ReadStatus {
    Ok,
    Missing,  // no such file
    Broken,   // there, but unreadable, too big, empty or not JSON
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    nlohmann::json value;  // set only when Ok

    bool ok() const { return status == ReadStatus::Ok; }
};

struct TextResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;

    bool ok() const { return status == ReadStatus::Ok; }
};

// The writable documents directory and the read-only resource directory.
//
// Documents are named by a plain file name; a name holding a path separator
// or ".." is refused, so a name that came from outside cannot reach another
// folder. Writes replace a document whole or not at all: a crash or a full disk
// leaves the previous version in place. Nothing here throws.
class Files {
  public:
    static constexpr std::size_t kDefaultMaxSize = 4 * 1024 * 1024;

    // The platform's per-user folder and the assets the game was built with.
    Files();
    Files(std::filesystem::path documentsDir, std::filesystem::path resourceDir);

    static std::filesystem::path defaultDocumentsDir();
    // "assets" beside the executable when there is one, else the build's assets.
    static std::filesystem::path defaultResourceDir();

    const std::filesystem::path& documentsDir() const { return documentsDir_; }
    const std::filesystem::path& resourceDir() const { return resourceDir_; }

    // Larger files read as Broken.
    void setMaxSize(std::size_t bytes) { maxSize_ = bytes; }

    static bool isDocumentName(std::string_view name);

    // Empty when the name is refused.
    std::filesystem::path documentPath(std::string_view name) const;
    // A relative path inside the resource directory ("sound/a.mp3"); empty when
    // absolute or climbing out with "..".
    std::filesystem::path resourcePath(std::string_view name) const;

    bool exists(std::string_view name) const;
    ReadResult readJson(std::string_view name) const;
    TextResult readText(std::string_view name) const;
    ReadResult readResourceJson(std::string_view name) const;

    bool writeJson(std::string_view name, const nlohmann::json& value) const;
    bool writeText(std::string_view name, std::string_view text) const;

    // Renames a document (replacing newName); used to keep a broken one aside.
    bool moveAside(std::string_view name, std::string_view newName) const;
    bool remove(std::string_view name) const;

  private:
    std::filesystem::path documentsDir_;
    std::filesystem::path resourceDir_;
    std::size_t maxSize_ = kDefaultMaxSize;
};

// Reads a file whole; Broken when it cannot be read or is over maxSize bytes.
TextResult readFile(const std::filesystem::path& path, std::size_t maxSize);
// Parses text as JSON; Broken for empty or malformed text.
ReadResult parseJson(const TextResult& text);
// Replaces path atomically (temporary file beside it, fsync, rename).
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace engine
