/*
 * Turns a GET or HEAD into a file of the site folder, or into nothing so that the caller can try
 * something else. serveSite drives it: siteFile decodes and checks the path, then resolve follows
 * links on disk and confirms the result is still under the root. After that the plain file or its
 * gzip copy is read whole, and the tag, the conditional headers and the range all work on those
 * bytes. Nothing is kept between requests. The parsers treat a header they cannot read as absent,
 * so a malformed Range gets the whole file, not an error.
 */
#include "web.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>

namespace gameserver {

namespace fs = std::filesystem;

std::string webContentType(const fs::path& file) {
    static const struct {
        const char *ext, *type;
    } types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
    };
    // Only the last extension counts: "app.3fa29c1d.js" gives ".js". The match is exact, case
    // included.
    const std::string ext = file.extension().string();
    for (const auto& t : types)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path decoded; nullopt for a broken escape, NUL, or a separator in
// disguise (%2F, %5C, a backslash): each would name something else on disk
// than the path checks saw.
std::optional<std::string> decodePath(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41"
            // passes and gives "A". Decoding happens once, so "%2541" stays as the text "%41".
            if (i + 2 >= path.size()) return std::nullopt;
            const int hi = hexDigit(path[i + 1]), lo = hexDigit(path[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
            i += 2;
        } else if (c == '\\' || c == '\0') {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

bool inside(const fs::path& root, const fs::path& p) {
    // Compared component by component, not as text, so "/srv/site2" is not taken to be inside
    // "/srv/site".
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return true;
}

// `rel` under `site`, through links, only when it ends inside it as a file.
fs::path resolve(const fs::path& site, const std::string& rel) {
    std::error_code ec;
    const fs::path root = fs::canonical(site, ec);
    if (ec) return {};
    // canonical needs the file to exist and follows every link, so the inside check sees the real
    // location and not the name asked for.
    const fs::path file = fs::canonical(root / rel, ec);
    if (ec || !inside(root, file) || !fs::is_regular_file(file, ec)) return {};
    return file;
}

// A name with a content hash in it ("bingle-bop.3fa29c1d.js") never changes
// its bytes, so it may be kept for good.
bool hashedName(const std::string& name) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(name[i]))) {
            ++run;
            continue;
        }
        // The run of hex digits must be at least 8 long, end at a dot and start after a dot or
        // dash. In "bingle-bop.3fa29c1d.js" the dot at i = 19 closes a run of 8, and name[10] is
        // the dot before it. i > run keeps that index from wrapping when the run opens the name.
        if (name[i] == '.' && run >= 8 && i > run &&
            (name[i - run - 1] == '.' || name[i - run - 1] == '-'))
            return true;
        run = 0;
    }
    return false;
}

// The file's bytes, as many as it has when read; false when it cannot be.
bool readFile(const fs::path& file, std::string& out, struct stat& st) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Asked of the open descriptor, not the path, so the size and time in st belong to the very
    // file being read even if the name is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0) {
                ok = false;
                break;
            }
            // The file became shorter since fstat; the resize below drops the unfilled tail.
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    return ok;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool parseNumber(std::string_view s, std::size_t& n) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // A number too large for size_t fails here, and parseRange then ignores the header.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Whether an If-None-Match value names `etag` (or is "*").
bool matchesTag(std::string_view header, const std::string& etag) {
    while (!header.empty()) {
        const auto comma = header.find(',');
        std::string_view tag = trim(header.substr(0, comma));
        // The weak mark is dropped because If-None-Match compares weakly: W/"x" matches "x".
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
        if (tag == "*" || tag == etag) return true;
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

fs::path siteFile(const fs::path& site, std::string_view path) {
    if (path.empty() || path[0] != '/') return {};
    // Decoded before the parts are checked, so "%2e%2e" is seen as ".." below.
    const auto decoded = decodePath(path.substr(1));
    if (!decoded) return {};
    std::string rel = *decoded;
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    for (std::size_t start = 0; start <= rel.size();) {
        std::size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        const std::string_view part(rel.data() + start, end - start);
        // An empty part also covers a leading slash ("//etc/x" leaves "/etc/x"), which would make
        // root / rel discard the root. The dot test covers ".", ".." and hidden names at once.
        if (part.empty() || part[0] == '.') return {};
        start = end + 1;
    }
    return resolve(site, rel);
}

ByteRange parseRange(std::string_view header, std::size_t size) {
    header = trim(header);
    if (header.substr(0, 6) != "bytes=") return {};
    const std::string_view ranges = trim(header.substr(6));
    // Several ranges are answered with the whole file, which a client must
    // take; one is cut.
    if (ranges.find(',') != std::string_view::npos) return {};
    const auto dash = ranges.find('-');
    if (dash == std::string_view::npos) return {};
    const std::string_view a = trim(ranges.substr(0, dash)), b = trim(ranges.substr(dash + 1));
    std::size_t first = 0, last = 0;
    if (a.empty()) {
        // The last N bytes.
        if (!parseNumber(b, last)) return {};
        // Settled before size - 1 is computed, which would wrap on an empty file. With size 1000,
        // "-200" gives 800 to 999 and "-5000" gives 0 to 999.
        if (last == 0 || size == 0) return {ByteRange::Unsatisfiable};
        return {ByteRange::Part, size - std::min(last, size), size - 1};
    }
    if (!parseNumber(a, first)) return {};
    if (b.empty()) {
        last = size == 0 ? 0 : size - 1;
    } else {
        // Order is checked before the end is clamped, so "5-2" is malformed and means the whole
        // file, while "1500-2000" of 1000 bytes passes here and is unsatisfiable below.
        if (!parseNumber(b, last) || last < first) return {};
        if (size > 0) last = std::min(last, size - 1);
    }
    if (first >= size) return {ByteRange::Unsatisfiable};
    return {ByteRange::Part, first, last};
}

bool acceptsGzip(std::string_view accept) {
    bool any = false, gzip = false, said = false;
    while (!accept.empty()) {
        const auto comma = accept.find(',');
        std::string_view item = trim(accept.substr(0, comma));
        double q = 1;
        if (const auto semi = item.find(';'); semi != std::string_view::npos) {
            std::string_view param = trim(item.substr(semi + 1));
            item = trim(item.substr(0, semi));
            if (param.substr(0, 2) == "q=" || param.substr(0, 2) == "Q=") {
                // Copied because strtod needs a terminated string and a string_view has none.
                const std::string value(param.substr(2));
                q = std::strtod(value.c_str(), nullptr);
            }
        }
        if (item == "gzip" || item == "x-gzip") {
            said = true;
            gzip = q > 0;
        } else if (item == "*") {
            any = q > 0;
        }
        if (comma == std::string_view::npos) break;
        accept.remove_prefix(comma + 1);
    }
    // An entry naming gzip outranks "*" wherever it stands: "gzip;q=0, *" refuses gzip, and "*"
    // alone takes it. An empty header refuses.
    return said ? gzip : any;
}

std::optional<Answer> serveSite(const fs::path& site, const Request& req) {
    if (req.method != "GET" && req.method != "HEAD") return std::nullopt;
    const fs::path file = siteFile(site, req.path);
    if (file.empty()) return std::nullopt;
    // The copy is looked up by the name asked for, so it obeys the same rules.
    const fs::path copy = resolve(site, fs::relative(file, fs::canonical(site)).string() + ".gz");
    const bool gzip = !copy.empty() && acceptsGzip(req.header("Accept-Encoding"));

    Answer a;
    struct stat st {};
    // The file was found, so a failed read is answered with 500 and not passed on as nullopt.
    if (!readFile(gzip ? copy : file, a.body, st))
        return textAnswer(500, "unreadable\n", "text/plain");
    const auto stamp = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1'000'000'000ull +
                       static_cast<unsigned long long>(st.st_mtim.tv_nsec);
    // Size and modification time in nanoseconds, so a rewritten file gets a new tag without
    // hashing its bytes. The "-gz" ending keeps the two encodings apart, so a range of one is
    // never joined to the other.
    const std::string etag = "\"" + std::to_string(a.body.size()) + "-" + std::to_string(stamp) +
                             (gzip ? "-gz\"" : "\"");
    // The type comes from the original name even when the copy is sent; the ".gz" is told by
    // Content-Encoding alone.
    a.set("Content-Type", webContentType(file));
    a.set("ETag", etag);
    a.set("Accept-Ranges", "bytes");
    a.set("X-Content-Type-Options", "nosniff");
    // Set for the plain answer too, since a shared cache must know that the choice hung on the
    // request's header.
    if (!copy.empty()) a.set("Vary", "Accept-Encoding");
    if (gzip) a.set("Content-Encoding", "gzip");
    const std::string name = file.filename().string();
    a.set("Cache-Control", hashedName(name) ? "public, max-age=31536000, immutable" : "no-cache");

    // Comes before the range, as HTTP orders it: a client whose copy is current gets 304 even if
    // it also sent Range.
    if (matchesTag(req.header("If-None-Match"), etag)) {
        a.status = 304;
        a.body.clear();
        return a;
    }
    const std::string range = req.header("Range");
    const std::string ifRange = req.header("If-Range");
    // If-Range must equal the tag exactly. A date or an older tag gives the whole file, so a
    // resumed download does not mix two builds.
    if (range.empty() || (!ifRange.empty() && ifRange != etag)) return a;
    const ByteRange r = parseRange(range, a.body.size());
    if (r.kind == ByteRange::Unsatisfiable) {
        Answer refused = textAnswer(416, "", webContentType(file));
        refused.set("Content-Range", "bytes */" + std::to_string(a.body.size()));
        return refused;
    }
    if (r.kind == ByteRange::Part) {
        // Written before the body is cut, as it quotes the full size. "bytes=0-99" of 1000 gives
        // "bytes 0-99/1000" and 99 - 0 + 1 = 100 bytes.
        a.set("Content-Range", "bytes " + std::to_string(r.first) + "-" + std::to_string(r.last) +
                                   "/" + std::to_string(a.body.size()));
        a.body = a.body.substr(r.first, r.last - r.first + 1);
        a.status = 206;
    }
    return a;
}

}  // namespace gameserver
