/*
 * Builds the HTML of the game's plain pages and serves the font and pictures they draw with.
 * pageHtml puts a title and a ready body between the shared head and the script for the way back,
 * and pageAnswer wraps that as a 200. PageFiles reads its files into memory when it is made and
 * afterwards answers from there, without touching the disk. The head names those files by the same
 * /pages/ paths as the table in PageFiles, so the two must change together.
 */
#include "pages.hpp"

#include <fstream>
#include <sstream>

namespace gameserver {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGame = "Bingle Bop";

// The game's palette: night navy, tent blue, gold, cream and ring red, with
// its dark outlines and rounded panels; the menu's night sky behind.
constexpr std::string_view kHead = R"(<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="theme-color" content="#1B1F3B">
<link rel="icon" href="/pages/back.png" type="image/png">
<style>
@font-face { font-family: "Bingle Sans"; src: url("/pages/font.ttf") format("truetype");
  font-weight: bold; font-display: swap; }
html { background: #1B1F3B; }
body { margin: 0; min-height: 100vh; box-sizing: border-box; padding: 12px 12px 28px;
  display: flex; flex-direction: column; align-items: center;
  color: #FFF3D6; font: bold 18px/1.45 "Bingle Sans", "Liberation Sans", Arial, sans-serif;
  background: #1B1F3B url("/pages/sky.png") center top / cover fixed; }
.back { align-self: flex-start; display: inline-flex; align-items: center; gap: 10px;
  padding: 4px 16px 4px 4px; border: 2px solid #1B1F3B; border-radius: 14px;
  background: rgba(27, 31, 59, 0.8); color: #FFF3D6; text-decoration: none; }
.back img { width: 48px; height: 44px; display: block; }
.back:hover, .back:focus-visible { background: #1B1F3B; outline: 2px solid #F4B400; }
/* A phone held as the game is, on its side, still sees the text under the tent. */
.logo { display: block; width: min(100%, 400px, 60vh); height: auto; margin: 4px auto 0; }
main { width: 100%; max-width: 560px; box-sizing: border-box; margin-top: -12px;
  padding: 14px 20px 18px; border: 3px solid #F4B400; border-radius: 18px;
  background: #2E5EAA; box-shadow: 0 0 0 2px #1B1F3B, 0 6px 0 2px #1B1F3B; }
h1 { margin: 0 0 8px; font-size: 28px; line-height: 1.2; color: #F4B400;
  text-shadow: -2px -2px 0 #1B1F3B, 2px -2px 0 #1B1F3B, -2px 2px 0 #1B1F3B, 2px 2px 0 #1B1F3B; }
p { margin: 8px 0; }
a { color: #F4B400; }
ul { list-style: none; margin: 10px 0; padding: 0; }
li a { display: block; padding: 12px 16px; border: 2px solid #F4B400; border-radius: 12px;
  background: #1B1F3B; text-decoration: none; }
button { font: inherit; font-size: 20px; color: #1B1F3B; background: #F4B400; cursor: pointer;
  padding: 10px 32px; border: 2px solid #1B1F3B; border-radius: 12px;
  box-shadow: 0 4px 0 #1B1F3B; }
button:active { transform: translateY(3px); box-shadow: 0 1px 0 #1B1F3B; }
.stars { color: #F4B400; letter-spacing: 2px; }
</style>
)";

// The game opened this page and is under it: close it. A browser that will
// not close a page it did not open for a script keeps it; then the link
// leads to the game's own page, unless that is this very page.
constexpr std::string_view kBack = R"(<script>
document.getElementById("back").addEventListener("click", function (e) {
  e.preventDefault();
  var to = this.href;
  window.close();
  setTimeout(function () {
    if (new URL(to).pathname !== location.pathname) location.href = to;
  }, 300);
});
</script>
)";

}  // namespace

// An empty file and one that cannot be opened look the same to the caller. Binary mode keeps
// pictures and fonts byte for byte on systems that would translate line ends.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each character is looked at once, so the & of an entity just written is not escaped again: "a<b
// & c" becomes "a&lt;b &amp; c". Both kinds of quote are covered, so the result also fits inside
// an attribute. Bytes of UTF-8 letters match none of the cases and pass through unchanged.
std::string htmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The title is escaped here but the body goes in as it is, so a caller must put any text that
// comes from a request through htmlText first.
std::string pageHtml(std::string_view title, std::string_view body) {
    std::string tab = htmlText(title);
    // The game's name is added after the escaping, or the & of &middot; would be escaped too.
    // "More apps" gets the name behind it, while "Bingle Bop on Facebook" already has it and stays
    // as it is.
    if (title.find(kGame) == std::string_view::npos) tab += " &middot; " + std::string(kGame);
    std::string out = "<!doctype html>\n<html lang=\"en\">\n<head>\n";
    out += kHead;
    out += "<title>" + tab + "</title>\n</head>\n<body>\n";
    out +=
        "<a id=\"back\" class=\"back\" href=\"/\"><img src=\"/pages/back.png\" alt=\"\">"
        "Back to the game</a>\n";
    out += "<img class=\"logo\" src=\"/pages/title.png\" width=\"480\" height=\"320\" alt=\"" +
           std::string(kGame) + "\">\n";
    out += "<main>\n<h1>" + htmlText(title) + "</h1>\n";
    out += body;
    out += "</main>\n";
    // The script looks up the element with the id "back" as soon as it runs, so it has to stand
    // after the link in the page.
    out += kBack;
    out += "</body>\n</html>\n";
    return out;
}

Answer pageAnswer(std::string_view title, std::string_view body) {
    return textAnswer(200, pageHtml(title, body), "text/html; charset=utf-8");
}

PageFiles::PageFiles(const fs::path& assetDir) {
    // Each row is the path asked for, the file under the asset folder and the media type. A file
    // that is missing or empty gets no entry, so answer() treats its path like any unknown one.
    static const struct {
        const char *path, *asset, *type;
    } files[] = {
        {"/pages/font.ttf", "fonts/LiberationSans-Bold.ttf", "font/ttf"},
        {"/pages/title.png", "tarvo_menu/tent-and-title@2x.png", "image/png"},
        {"/pages/back.png", "help/backButton@2x.png", "image/png"},
        {"/pages/sky.png", "tarvo_menu/menuBg@2x.png", "image/png"},
    };
    // One that is missing leaves its page plainer, never broken: the colours
    // and a system font stand in.
    for (const auto& f : files)
        if (std::string bytes = fileBytes(assetDir / f.asset); !bytes.empty())
            files_.push_back({f.path, f.type, std::move(bytes)});
}

// Gives nullopt rather than a 404, so the caller can go on to its other paths.
std::optional<Answer> PageFiles::answer(const Request& req) const {
    if (req.method != "GET" && req.method != "HEAD") return std::nullopt;
    for (const auto& f : files_) {
        // Paths are compared whole against the loaded list and never joined to a folder, so a
        // request cannot name any other file.
        if (req.path != f.path) continue;
        Answer a = textAnswer(200, f.bytes, f.type);
        // A browser may keep the file for a day (86400 seconds), so a changed picture can take
        // that long to be seen.
        a.set("Cache-Control", "public, max-age=86400");
        a.set("X-Content-Type-Options", "nosniff");
        return a;
    }
    return std::nullopt;
}

}  // namespace gameserver
