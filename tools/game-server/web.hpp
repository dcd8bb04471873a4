#pragma once
// game-server's static part: a folder of files (the web build) answered
// before the game's own calls, so the page and the calls share one origin.
//
// "/" is index.html. A file with a gzip copy beside it (NAME.gz: the program,
// its JavaScript, its packed assets) is sent as that copy to a browser that
// takes gzip. A file is read whole and a range is cut from the bytes read, so
// no range can reach past them. Names that carry a content hash are kept by
// a phone for a year; everything else is revalidated (no-cache with an ETag),
// so a new build is seen at once; the page's service worker keeps the files
// for offline play. Where nginx is in front (deploy/) it serves these files
// itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http.hpp"

namespace gameserver {

// The MIME type of a file of the site by its name; binary when unknown.
std::string webContentType(const std::filesystem::path& file);

// The file of the site a request path (percent-encoded, from the target)
// names, resolved through any link and kept inside `site`; empty when it
// names none. Hidden names, climbing out, NUL, encoded separators and
// folders name none.
std::filesystem::path siteFile(const std::filesystem::path& site, std::string_view path);

// What a byte range header asks of a representation of `size` bytes.
struct ByteRange {
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    std::size_t first = 0, last = 0;  // inclusive, for Part
};
ByteRange parseRange(std::string_view header, std::size_t size);

// Whether an Accept-Encoding value takes gzip.
bool acceptsGzip(std::string_view acceptEncoding);

// The answer to a GET or HEAD of a file of the site; nullopt when `req`
// is not one (another method, or no such file), so the game's calls answer.
std::optional<Answer> serveSite(const std::filesystem::path& site, const Request& req);

}  // namespace gameserver
