/*
 * Stores documents as whole files and reports trouble as a status, false or nullopt. A write goes
 * to a temporary file that is synced and renamed over the document, either on the calling thread
 * or as a job in Writer's queue. A read looks at the text of a queued write before it goes to the
 * disk, so callers see their own writes at once. Operations that rename or delete documents drain
 * the queue first, or a queued write could recreate the name they just dealt with. Damaged
 * documents are moved to a free name, together with their companion files.
 */
#include "engine/files.hpp"

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "engine/background.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop then
        // offers the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a rename durable; a failure here does not undo the write.
void syncDirectory(const fs::path& dir, const FileSystem& system = FileSystem::real()) {
    // The parent path of a bare file name is empty, which stands for the current folder.
    const char* path = dir.empty() ? "." : dir.c_str();
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    system.sync(fd, path);
    ::close(fd);
}

constexpr const char* kTempMark = ".tmp-";

// ".NAME.tmp-PID-XXXXXX" (or ".NAME.tmp-XXXXXX" of older builds): the pid of
// its writer, 0 for the older form; -1 when it is no temporary of ours.
long temporaryOwner(const std::string& file) {
    // For ".save.json.tmp-1234-AbC123" the mark is at 10, the rest is "1234-AbC123", the suffix
    // has its 6 characters and the result is 1234. The last mark counts, as the document's own
    // name may contain one, and a mark before position 2 would leave no document name.
    if (file.size() < 2 || file[0] != '.') return -1;
    const std::size_t mark = file.rfind(kTempMark);
    if (mark == std::string::npos || mark < 2) return -1;
    const std::string rest = file.substr(mark + std::string_view(kTempMark).size());
    const std::size_t dash = rest.find('-');
    const std::string suffix = dash == std::string::npos ? rest : rest.substr(dash + 1);
    if (suffix.size() != 6) return -1;
    if (dash == std::string::npos) return 0;
    const std::string pid = rest.substr(0, dash);
    // At most 9 digits, so the value fits a 32-bit pid_t when it is later passed to kill.
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(pid.c_str(), nullptr, 10);
}

}  // namespace

const FileSystem& FileSystem::real() {
    // Built once on first use; the language makes that initialisation thread-safe, which matters
    // because the writer thread asks for it too.
    static const FileSystem system{
        [](const char* path, int flags) { return ::open(path, flags); },
        [](int fd, void* buffer, std::size_t size) {
            return static_cast<long>(::read(fd, buffer, size));
        },
        [](int fd, const char*) { return ::fsync(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
    return system;
}

TextResult readFile(const fs::path& path, std::size_t maxSize, const FileSystem& system) {
    TextResult result;
    // Without O_NONBLOCK a pipe in the file's place would hold the game here
    // until something wrote into it.
    const int fd = system.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        // Other errors leave open whether there is a file, and must not look like Missing.
        result.status =
            (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
        return result;
    }
    result.status = ReadStatus::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    // From here Broken is the result unless the loop reaches the end of the file: too large a
    // size, growth past the limit and an exception such as a failed allocation all end with it. An
    // empty file is Ok here and becomes Broken only when parsed as JSON.
    result.status = ReadStatus::Broken;
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize) {
        ::close(fd);
        return result;
    }
    try {
        std::string text;
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[8192];
        for (;;) {
            const long n = system.read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::close(fd);
                result.status = ReadStatus::Unreadable;  // the disk, not the content
                return result;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxSize) {  // grew while we read it
                ::close(fd);
                return result;
            }
        }
        result.text = std::move(text);
        result.status = ReadStatus::Ok;
    } catch (...) {
        result.text.clear();
    }
    ::close(fd);
    return result;
}

// Walks the text once, counting open brackets and remembering the highest count: [{"a":"]"}] gives
// 2, because the bracket in the string is skipped. With a limit of 64 the scan stops at 65, which
// is enough for the caller's comparison.
int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) break;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Unmatched closers are ignored at depth 0. Otherwise "]]][" would count from -3 and
            // hide the nesting that follows.
            --depth;
        }
    }
    return deepest;
}

ReadResult parseJsonText(std::string_view text, std::size_t maxSize) {
    ReadResult result;
    result.status = ReadStatus::Broken;
    // Refused before the parser builds anything: a deep value would be
    // copied recursively by whoever takes it.
    if (text.size() > maxSize || jsonNestingDepth(text) > kMaxJsonDepth) return result;
    try {
        // With exceptions turned off, malformed text comes back as a discarded value. The catch
        // remains for failures such as running out of memory.
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (!value.is_discarded()) {
            result.value = std::move(value);
            result.status = ReadStatus::Ok;
        }
    } catch (...) {
        result.value = nullptr;
    }
    return result;
}

// Passes a failed read's status on, so Missing stays distinct from Broken. The text's own length
// serves as the limit because the read has already applied one; the default would refuse documents
// that a raised setMaxSize had let through.
ReadResult parseJson(const TextResult& text) {
    if (text.status != ReadStatus::Ok) {
        ReadResult result;
        result.status = text.status;
        return result;
    }
    return parseJsonText(text.text, text.text.size());
}

bool writeFileAtomic(const fs::path& path, std::string_view bytes, const FileSystem& system) {
    if (path.empty() || !path.has_filename()) return false;
    std::string tmp;
    try {
        // The writer's process id in the name tells a leftover from a write
        // still running in another process.
        tmp = (path.parent_path() / ("." + path.filename().string() + kTempMark +
                                     std::to_string(::getpid()) + "-XXXXXX"))
                  .string();
    } catch (...) {
        return false;
    }
    // mkostemp replaces the X characters in place, so it needs a writable, terminated buffer.
    // Afterwards this holds the real name that sync, rename and unlink use.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;

    struct stat old {};
    // mkostemp creates the file with mode 0600. The document's existing mode is carried over so
    // that replacing it does not change who may read it; a new document gets 0644.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // On the disk before it takes the document's name: renamed first, a power
    // cut could leave the name on an empty file.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && system.sync(fd, name.data()) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed, and
    // its own failure also prevents the rename.
    ok = (::close(fd) == 0) && ok;
    ok = ok && system.rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    // The new content is already in place, so a failed folder sync does not turn the result into
    // false.
    syncDirectory(path.parent_path(), system);
    return true;
}

bool renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the kernel or file system does not support the flag, so the fallback is
    // tried. Any other error is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Without the flag: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        // Between link and unlink the file has both names. If the old one cannot be removed, the
        // new one is taken away again, leaving things as they were.
        if (::unlink(from.c_str()) == 0) return true;
        ::unlink(to.c_str());
        return false;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    // Reached when the link failed for a reason other than a taken name, as on a file system
    // without hard links. lstat does not follow links, so a dangling symlink at the target counts
    // as taken, as does any error but ENOENT.
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

fs::path keptName(const fs::path& path, int copy) {
    std::string name = path.string() + ".broken";
    if (copy > 0) name += "." + std::to_string(copy);
    return name;
}

std::optional<fs::path> keepAside(const fs::path& path,
                                  const std::vector<std::string>& companions) {
    auto taken = [](const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 || errno != ENOENT;
    };
    try {
        for (int copy = 0; copy < kMaxKeptCopies; ++copy) {
            const fs::path to = keptName(path, copy);
            bool free = !taken(to);
            // The file and its companions must share one copy number. If db.broken is free but
            // db.broken-journal exists, the search goes on to db.broken.1 and db.broken.1-journal.
            for (const std::string& c : companions) free = free && !taken(to.string() + c);
            if (!free) continue;
            if (!renameNoReplace(path, to)) {
                // Something took the name after the check above, so the next number is tried.
                if (errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR) continue;
                return std::nullopt;
            }
            for (const std::string& c : companions) {
                const fs::path from = path.string() + c;
                if (!taken(from)) continue;
                if (!renameNoReplace(from, to.string() + c)) {
                    // A journal left beside a new file would be played into
                    // it: put everything back rather than split them.
                    for (const std::string& done : companions) {
                        // Compares addresses to stop at the companion that failed. Companions
                        // before it that never existed have nothing to move back, and their rename
                        // just fails.
                        if (&done == &c) break;
                        renameNoReplace(to.string() + done, path.string() + done);
                    }
                    renameNoReplace(to, path);
                    return std::nullopt;
                }
            }
            syncDirectory(path.parent_path());
            return to;
        }
    } catch (...) {
    }
    // Also reached when all kMaxKeptCopies names are taken.
    return std::nullopt;
}

// ---------------------------------------------------------------------------

// One thread, one queue: the writes of a level's end reach the disk in the
// order the game made them, and the frame never waits for an fsync.
class Files::Writer {
  public:
    using Post = background::Line::Post;
    // line_ copies the member, not the parameter that was moved from. This relies on post_ being
    // declared before line_, since members are initialised in that order.
    explicit Writer(Post post) : post_(std::move(post)), line_(post_) {}

    // `text` is set for a document write: reads of `name` get it until done.
    void push(std::string name, std::shared_ptr<const std::string> text, std::function<bool()> run,
              std::function<void(const std::string&)> onFailed) {
        std::lock_guard lock(mutex_);
        const std::uint64_t seq = ++lastSeq_;
        const bool document = text != nullptr;
        if (document) pending_[name] = {seq, text};
        // Queued under the lock, so the line's order is the order of `seq`.
        line_.post([this, name = std::move(name), seq, document, run = std::move(run),
                    onFailed = std::move(onFailed)]() mutable {
            // Runs without the lock, so pendingText does not wait for the disk while a write is in
            // progress.
            const bool ok = run();
            std::lock_guard lock(mutex_);
            // The last write of a document done: reads go to the disk again,
            // which holds it - or, after a failure, the version before it.
            auto it = pending_.find(name);
            // If a document is written as seq 1 and again as seq 2, the end of write 1 finds seq 2
            // in the entry and leaves it, so reads keep getting the newer text. Jobs without text
            // never remove an entry, even if their name matches a document.
            if (document && it != pending_.end() && it->second.seq == seq) pending_.erase(it);
            if (!ok && onFailed)
                line_.reply([fn = std::move(onFailed), name = std::move(name)] { fn(name); });
        });
    }

    // `done` goes to the event thread once whatever was queued before it is
    // on the disk.
    void pushMarker(std::function<void()> done) {
        if (!post_) {  // nobody to hand it to: wait here rather than call it on this thread
            drain();
            done();
            return;
        }
        // A marker has no work of its own; its place in the queue is what puts it after the
        // earlier writes.
        line_.post(nullptr, std::move(done));
    }

    std::shared_ptr<const std::string> pendingText(const std::string& name) const {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(name);
        // The returned pointer shares ownership, so the text stays valid after the writer erases
        // the entry.
        return it == pending_.end() ? nullptr : it->second.text;
    }

    // Must not hold mutex_ while waiting: the queued jobs take it to finish, and the wait would
    // never end.
    void drain() const { line_.drain(); }
    std::size_t pending() const { return line_.pending(); }

  private:
    struct Pending {
        std::uint64_t seq;
        std::shared_ptr<const std::string> text;
    };

    // Guards pending_ and lastSeq_, which callers and the writer thread both use.
    mutable std::mutex mutex_;
    std::map<std::string, Pending> pending_;
    std::uint64_t lastSeq_ = 0;
    Post post_;
    // Last, so it goes first: its queue runs while the rest is still here.
    background::Line line_;
};

void Files::writeInBackground(std::function<void(std::function<void()>)> post) {
    if (!background::alongside()) return;  // no threads: every write stays inline
    // The old writer finishes first, so its writes cannot land after newer ones from its
    // replacement.
    if (writer_) writer_->drain();
    writer_ = std::make_shared<Writer>(std::move(post));
}

void Files::afterWrites(std::string what, std::function<bool()> job) const {
    if (!job) return;
    if (!writer_) {
        if (!job() && onWriteFailed) onWriteFailed(what);
        return;
    }
    // Passes no text, so reads of a document called `what` are not affected. onWriteFailed is
    // copied now; replacing it later does not change who hears about this job.
    writer_->push(std::move(what), nullptr, std::move(job), onWriteFailed);
}

void Files::whenWritten(std::function<void()> done) const {
    if (!done) return;
    if (writer_) {
        writer_->pushMarker(std::move(done));
        return;
    }
    done();
}

void Files::drain() const {
    if (writer_) writer_->drain();
}

std::size_t Files::pendingWrites() const {
    return writer_ ? writer_->pending() : 0;
}

Files::Files() : Files(defaultDocumentsDir(), defaultResourceDir()) {}

Files::Files(fs::path documentsDir, fs::path resourceDir)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)) {}

fs::path Files::defaultDocumentsDir() {
    char* pref = SDL_GetPrefPath("BingleBop", "BingleBop");
    if (pref == nullptr) return {};  // no folder: every write fails, reads find nothing
    fs::path dir(pref);
    SDL_free(pref);
    return dir;
}

fs::path Files::defaultResourceDir() {
    if (char* base = SDL_GetBasePath()) {
        fs::path installed = fs::path(base) / "assets";
        SDL_free(base);
        // The error_code overload reports failure without throwing, and the build's folder is then
        // used.
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return installed;
    }
    return fs::path(BINGLE_ASSET_DIR);
}

bool Files::isDocumentName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    // The explicit length 3 makes the zero byte part of the set; without it the view would end
    // there. A zero byte in a name would cut the path short in the system calls.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // Refuses ".." anywhere, so "a..b" is no document name either.
    return name.find("..") == std::string_view::npos;
}

fs::path Files::documentPath(std::string_view name) const {
    if (documentsDir_.empty() || !isDocumentName(name)) return {};
    return documentsDir_ / fs::path(name);
}

fs::path Files::resourcePath(std::string_view name) const {
    if (resourceDir_.empty() || name.empty() || name.find('\0') != std::string_view::npos) {
        return {};
    }
    const fs::path relative(name);
    // Joining an absolute path would discard resourceDir_ altogether.
    if (relative.is_absolute() || relative.has_root_name()) return {};
    for (const fs::path& part : relative) {
        // Compares whole components: "sound/../x" is refused while "a..b" passes, unlike in a
        // document name.
        if (part == "..") return {};
    }
    return resourceDir_ / relative;
}

bool Files::exists(std::string_view name) const {
    const fs::path path = documentPath(name);
    // A document whose first write is still queued exists for callers although the disk has no
    // file yet.
    if (!path.empty() && writer_ && writer_->pendingText(std::string(name))) return true;
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

TextResult Files::readText(std::string_view name) const {
    const fs::path path = documentPath(name);
    if (path.empty()) return {};
    // Comes before the queued text and the disk, so an unread document stays Unreadable whatever
    // either holds. A refused name returned Missing above, the default status.
    if (unread_.count(std::string(name)) != 0) {
        TextResult r;
        r.status = ReadStatus::Unreadable;
        return r;
    }
    if (writer_) {
        if (auto text = writer_->pendingText(std::string(name))) {
            TextResult r;
            // Applies the size limit a read from the disk would, so the outcome does not depend on
            // whether the write has finished.
            r.status = text->size() > maxSize_ ? ReadStatus::Broken : ReadStatus::Ok;
            if (r.ok()) r.text = *text;
            return r;
        }
    }
    return readFile(path, maxSize_, fileSystem());
}

ReadResult Files::readJson(std::string_view name) const {
    return parseJson(readText(name));
}

ReadResult Files::readResourceJson(std::string_view name) const {
    const fs::path path = resourcePath(name);
    if (path.empty()) return {};
    return parseJson(readFile(path, maxSize_, fileSystem()));
}

bool Files::writeText(std::string_view name, std::string_view text) const {
    const fs::path path = documentPath(name);
    // A held document is refused here without a call to onWriteFailed.
    if (path.empty() || isHeld(name)) return false;
    if (writer_) {
        // The view may not outlive this call, so the text is copied once and shared by the job and
        // by reads of the queued write. The job also keeps its own reference to system_, so a
        // later useFileSystem does not affect it.
        auto bytes = std::make_shared<const std::string>(text);
        writer_->push(
            std::string(name), bytes,
            [path, bytes, system = system_] {
                return writeFileAtomic(path, *bytes, system ? *system : FileSystem::real());
            },
            onWriteFailed);
        return true;
    }
    if (writeFileAtomic(path, text, fileSystem())) return true;
    if (onWriteFailed) onWriteFailed(std::string(name));
    return false;
}

bool Files::writeJson(std::string_view name, const nlohmann::json& value) const {
    std::string text;
    try {
        // Invalid UTF-8 in a string is replaced rather than refused.
        text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        return false;
    }
    return writeText(name, text);
}

bool Files::moveAside(std::string_view name, std::string_view newName) const {
    const fs::path from = documentPath(name);
    const fs::path to = documentPath(newName);
    if (from.empty() || to.empty()) return false;
    drain();
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    syncDirectory(documentsDir_);
    return true;
}

std::optional<std::string> Files::keepAside(std::string_view name) const {
    const fs::path path = documentPath(name);
    if (path.empty()) return std::nullopt;
    drain();
    // Qualified because the member of the same name hides the free function.
    auto kept = engine::keepAside(path);
    if (!kept) return std::nullopt;
    return kept->filename().string();
}

int Files::removeLeftoverTemporaries() const {
    if (documentsDir_.empty()) return 0;
    drain();  // our own temporaries count as leftovers
    DIR* dir = ::opendir(documentsDir_.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> gone;
    // Names are collected first and deleted after the folder is closed, since POSIX does not
    // specify how readdir treats entries removed during a scan.
    while (const dirent* e = ::readdir(dir)) {
        const std::string file = e->d_name;
        const long owner = temporaryOwner(file);
        if (owner < 0) continue;
        // A writer that still runs finishes or cleans up after itself.
        if (owner > 0 && owner != ::getpid() &&
            (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH))
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
        // gone; EPERM means it runs under another user, so its file stays. Files of the older
        // form, with owner 0, and those bearing our own pid are collected without asking.
        gone.push_back(file);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& file : gone) {
        const fs::path p = documentsDir_ / file;
        struct stat st {};
        // A folder or symlink that happens to match the pattern is left alone and not counted.
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool Files::remove(std::string_view name) const {
    const fs::path path = documentPath(name);
    if (path.empty()) return false;
    // A write still queued would otherwise bring the document back after it was deleted.
    drain();
    return ::unlink(path.c_str()) == 0;
}

}  // namespace engine
