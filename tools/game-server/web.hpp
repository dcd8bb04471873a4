#pragma once
// game-server's static part: a folder of files (the web build) answered
// before the game's own calls, so the page and the calls share one origin.
//
// "/" is index.html. A file with a gzip copy beside it (NAME.gz: the program,
// its JavaScript, its packed assets) is sent as that copy to a browser that
// takes gzip; cpp-httplib compresses the other text, SVG and JSON itself on the
// way out (at brotli's slowest level: fine for a page, half a second for the
// program's JavaScript, which is why that has a copy). Every answer is revalidated
// (no-cache with an ETag), so a new build is seen at once; the page's service worker is what keeps
// the files for offline play.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace gameserver {

// The MIME type of a file of the site by its name; binary when unknown.
inline std::string webContentType(const std::filesystem::path& file) {
    static const struct {
        const char *ext, *type;
    } types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
    };
    const std::string ext = file.extension().string();
    for (const auto& t : types)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

namespace detail {

inline bool readAll(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file of the site a request path names; empty when it names none. No
// hidden files, no climbing out, no folders.
inline std::filesystem::path siteFile(const std::filesystem::path& dir, std::string_view path) {
    if (path.empty() || path[0] != '/') return {};
    std::string rel(path.substr(1));
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    for (std::size_t start = 0; start <= rel.size();) {
        std::size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        std::string_view part(rel.data() + start, end - start);
        if (part.empty() || part[0] == '.' || part.find('\\') != std::string_view::npos) return {};
        start = end + 1;
    }
    std::filesystem::path file = dir / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    return file;
}

inline bool acceptsGzip(const httplib::Request& req) {
    const std::string accept = req.get_header_value("Accept-Encoding");
    std::size_t at = accept.find("gzip");
    // "gzip;q=0" refuses it.
    return at != std::string::npos && accept.compare(at, 8, "gzip;q=0") != 0;
}

}  // namespace detail

// Answers GET and HEAD of the folder's files ahead of every route of `server`;
// anything else goes on to them.
inline void serveWeb(httplib::Server& server, std::filesystem::path dir) {
    server.set_pre_routing_handler(
        [dir = std::move(dir)](const httplib::Request& req, httplib::Response& res) {
            using R = httplib::Server::HandlerResponse;
            if (req.method != "GET" && req.method != "HEAD") return R::Unhandled;
            const std::filesystem::path file = detail::siteFile(dir, req.path);
            if (file.empty()) return R::Unhandled;
            const std::string type = webContentType(file);
            std::filesystem::path sent = file;
            const bool gzip =
                detail::acceptsGzip(req) && std::filesystem::is_regular_file(file.string() + ".gz");
            if (gzip) sent = file.string() + ".gz";
            std::error_code ec;
            const auto size = std::filesystem::file_size(sent, ec);
            const auto stamp = static_cast<unsigned long long>(
                std::filesystem::last_write_time(sent, ec).time_since_epoch().count());
            const std::string etag =
                "\"" + std::to_string(size) + "-" + std::to_string(stamp) + (gzip ? "-gz\"" : "\"");
            res.set_header("Cache-Control", "no-cache");
            res.set_header("ETag", etag);
            res.set_header("Vary", "Accept-Encoding");
            res.set_header("X-Content-Type-Options", "nosniff");
            if (req.get_header_value("If-None-Match") == etag) {
                res.status = 304;
                return R::Handled;
            }
            std::string body;
            if (!detail::readAll(sent, body)) {
                res.status = 500;
                return R::Handled;
            }
            if (!gzip) {
                res.set_content(body, type);
                return R::Handled;
            }
            // Handed over as it is: cpp-httplib packs a body, never what a
            // provider of known length gives.
            res.set_header("Content-Encoding", "gzip");
            auto copy = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(
                copy->size(), type,
                [copy](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return sink.write(copy->data() + offset, length);
                });
            return R::Handled;
        });
}

}  // namespace gameserver
