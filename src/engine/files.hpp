#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class ReadStatus {
    Ok,
    Missing,     // no such file
    Broken,      // its content is damaged: too big, empty or not JSON
    Unreadable,  // there, but not to be read now: refused, not a plain file, an I/O error
};

// Documents nested deeper than this read as Broken: the game copies, compares
// and writes values recursively, and a deep one would overflow the stack.
inline constexpr int kMaxJsonDepth = 64;
// How many copies of one broken document are kept (NAME.broken, NAME.broken.1,
// ...); with all of them taken, a broken document is left where it is.
inline constexpr int kMaxKeptCopies = 100;

// NOLINTNEXTLINE(bugprone-exception-escape): json's move never throws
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

// The system calls that reads and writes of files go through. A test puts its
// own in place to see the steps of a write in their order, or to make a fault
// that it could not make otherwise (a refused open, when it runs as root).
struct FileSystem {
    std::function<int(const char* path, int flags)> open;
    std::function<long(int fd, void* buffer, std::size_t size)> read;
    // `path` names what fd is open on (a file or a folder).
    std::function<int(int fd, const char* path)> sync;
    std::function<int(const char* from, const char* to)> rename;

    static const FileSystem& real();
};

// The writable documents directory and the read-only resource directory.
//
// Documents are named by a plain file name; a name holding a path separator
// or ".." is refused, so a name that came from outside cannot reach another
// folder. Writes replace a document whole or not at all: a crash or a full disk
// leaves the previous version in place. Nothing here throws.
//
// Writes happen on the calling thread until writeInBackground() hands them to
// one writer thread: then a write returns at once, the writes run in the order
// they were asked for, and a read of a document with a write still queued is
// served that write's text. Copies of a Files share its writer.
class Files {
  public:
    static constexpr std::size_t kDefaultMaxSize = std::size_t{4} * 1024 * 1024;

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
    // Reads and writes from now on go through `system` (null: the real one).
    void useFileSystem(std::shared_ptr<const FileSystem> system) { system_ = std::move(system); }
    const FileSystem& fileSystem() const { return system_ ? *system_ : FileSystem::real(); }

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

    // False when refused or (written here) failed; a queued write returns true
    // and a failure is reported to onWriteFailed later.
    bool writeJson(std::string_view name, const nlohmann::json& value) const;
    bool writeText(std::string_view name, std::string_view text) const;

    // From now on writes go to the writer thread; `post` runs a failure report
    // on the event thread (Runtime::post). A build without threads keeps
    // writing inline.
    void writeInBackground(std::function<void(std::function<void()>)> post);
    bool writesInBackground() const { return static_cast<bool>(writer_); }
    // Runs `job` on the writer after every write queued so far (at once without
    // a writer); `what` is told to onWriteFailed when it returns false.
    void afterWrites(std::string what, std::function<bool()> job) const;
    // Runs `done` on the event thread (through the writer's `post`) once every
    // write and job queued so far has finished, failed ones included; at once,
    // here, without a writer. The frame never waits for it.
    void whenWritten(std::function<void()> done) const;
    // Waits until every write handed over so far has finished. Whatever reads
    // the folder other than through this object calls it first.
    void drain() const;
    // Writes handed over and not finished yet.
    std::size_t pendingWrites() const;

    // Renames a document (replacing newName); used to keep a broken one aside.
    bool moveAside(std::string_view name, std::string_view newName) const;
    // Keeps a document aside under the first free name of NAME.broken,
    // NAME.broken.1, ...; never replaces anything. The name it got, or nullopt
    // when it could not be moved.
    std::optional<std::string> keepAside(std::string_view name) const;
    bool remove(std::string_view name) const;

    // Writes of a held document fail: one that is broken and could not be
    // kept aside must not be overwritten.
    void hold(std::string_view name) { held_.emplace(name); }
    bool isHeld(std::string_view name) const { return held_.count(std::string(name)) != 0; }
    // A document that could not be read is held, and reads it as Unreadable
    // for the rest of the run even if it could be read later: the run goes on
    // with what it saw at the start, and the next run reads it back.
    void holdUnread(std::string_view name) {
        hold(name);
        unread_.emplace(name);
    }

    // Temporary files that interrupted writes left behind (not those of a
    // write still running in another process). Returns how many went.
    int removeLeftoverTemporaries() const;

    // Told the document's name whenever a write of it fails (held ones aside).
    std::function<void(const std::string&)> onWriteFailed;

  private:
    class Writer;
    std::filesystem::path documentsDir_;
    std::filesystem::path resourceDir_;
    std::size_t maxSize_ = kDefaultMaxSize;
    std::set<std::string> held_;
    std::set<std::string> unread_;
    std::shared_ptr<const FileSystem> system_;
    std::shared_ptr<Writer> writer_;
};

// Reads a file whole, never waiting for one (a pipe or a device is refused
// as Unreadable, as is a file the system will not open or read); Broken when
// it is over maxSize bytes.
TextResult readFile(const std::filesystem::path& path, std::size_t maxSize,
                    const FileSystem& system = FileSystem::real());
// Parses text as JSON; Broken for empty or malformed text, text over maxSize
// bytes and nesting deeper than kMaxJsonDepth. Every JSON the game reads, from
// a file or the network, goes through here.
ReadResult parseJsonText(std::string_view text, std::size_t maxSize = Files::kDefaultMaxSize);
ReadResult parseJson(const TextResult& text);
// The deepest nesting of arrays and objects in JSON text, without parsing it;
// the scan stops once past `limit`. Brackets inside strings do not count.
int jsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);
// Replaces path atomically: a temporary file beside it, synced to the disk
// before it is renamed into place, then the folder synced.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     const FileSystem& system = FileSystem::real());
// Renames without ever replacing what is at `to`.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// NAME.broken for copy 0, NAME.broken.N after it.
std::filesystem::path keptName(const std::filesystem::path& path, int copy);
// Keeps path aside under the first keptName that is free together with its
// companions (path + each suffix, such as a database's "-journal"), moving the
// companions that exist along with it. nullopt when nothing could be moved.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               const std::vector<std::string>& companions = {});

}  // namespace engine
