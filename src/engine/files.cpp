#include "engine/files.hpp"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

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
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a rename durable; a failure here does not undo the write.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

TextResult readFile(const fs::path& path, std::size_t maxSize) {
    TextResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status =
            (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Broken;
        return result;
    }
    result.status = ReadStatus::Broken;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > maxSize) {
        ::close(fd);
        return result;
    }
    try {
        std::string text;
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::close(fd);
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

ReadResult parseJson(const TextResult& text) {
    ReadResult result;
    result.status = text.status;
    if (text.status != ReadStatus::Ok) return result;
    try {
        nlohmann::json value = nlohmann::json::parse(text.text, nullptr, false);
        if (value.is_discarded()) {
            result.status = ReadStatus::Broken;
        } else {
            result.value = std::move(value);
        }
    } catch (...) {
        result.status = ReadStatus::Broken;
        result.value = nullptr;
    }
    return result;
}

bool writeFileAtomic(const fs::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) return false;
    std::string tmp;
    try {
        tmp = (path.parent_path() / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    } catch (...) {
        return false;
    }
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;

    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    syncDirectory(path.parent_path());
    return true;
}

// ---------------------------------------------------------------------------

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
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return installed;
    }
    return fs::path(BINGLE_ASSET_DIR);
}

bool Files::isDocumentName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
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
    if (relative.is_absolute() || relative.has_root_name()) return {};
    for (const fs::path& part : relative) {
        if (part == "..") return {};
    }
    return resourceDir_ / relative;
}

bool Files::exists(std::string_view name) const {
    const fs::path path = documentPath(name);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

TextResult Files::readText(std::string_view name) const {
    const fs::path path = documentPath(name);
    if (path.empty()) return {};
    return readFile(path, maxSize_);
}

ReadResult Files::readJson(std::string_view name) const {
    return parseJson(readText(name));
}

ReadResult Files::readResourceJson(std::string_view name) const {
    const fs::path path = resourcePath(name);
    if (path.empty()) return {};
    return parseJson(readFile(path, maxSize_));
}

bool Files::writeText(std::string_view name, std::string_view text) const {
    const fs::path path = documentPath(name);
    return !path.empty() && writeFileAtomic(path, text);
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
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    syncDirectory(documentsDir_);
    return true;
}

bool Files::remove(std::string_view name) const {
    const fs::path path = documentPath(name);
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

}  // namespace engine
