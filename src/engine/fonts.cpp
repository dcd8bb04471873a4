#include "engine/fonts.hpp"

#include <SDL_ttf.h>

#include <cmath>
#include <mutex>
#include <sstream>

namespace engine {

namespace {
// FreeType's library object is shared by every font; runtimes on several
// threads (the level checker) must not open or measure at the same time.
std::mutex& ttfMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

Fonts::Fonts(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {
    std::lock_guard lock(ttfMutex());
    if (!TTF_WasInit()) TTF_Init();
}

Fonts::~Fonts() {
    std::lock_guard lock(ttfMutex());
    for (auto& [k, f] : open_)
        if (f) TTF_CloseFont(f);
}

std::string Fonts::fileFor(const std::string&) {
    return "fonts/LiberationSans-Bold.ttf";
}

TTF_Font* Fonts::get(const std::string& family, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    std::string file = fileFor(family);
    auto key = std::make_pair(file, pixelSize);
    std::lock_guard lock(ttfMutex());
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((resourceDir_ + "/" + file).c_str(), pixelSize);
    open_[key] = f;
    return f;
}

bool Fonts::available() {
    return get("", 12) != nullptr;
}

float Fonts::measure(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    std::lock_guard lock(ttfMutex());
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

TextLayout Fonts::layout(const std::string& family, float size, const std::string& text,
                         float wrapWidth) {
    TextLayout out;
    // Measure at a fixed large size and scale down: content units are not pixels.
    constexpr int kRef = 64;
    TTF_Font* f = get(family, kRef);
    float k = size / kRef;
    if (!f) {
        // No font file: estimate, so layout still works in bare tests.
        out.lines.push_back(text);
        out.lineHeight = size * 1.15f;
        out.width = size * 0.55f * static_cast<float>(text.size());
        out.height = out.lineHeight;
        return out;
    }
    {
        std::lock_guard lock(ttfMutex());
        out.lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * k;
    }
    std::vector<std::string> paragraphs;
    {
        std::string cur;
        for (char c : text) {
            if (c == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        paragraphs.push_back(cur);
    }
    for (auto& para : paragraphs) {
        if (wrapWidth <= 0) {
            out.lines.push_back(para);
            continue;
        }
        std::istringstream words(para);
        std::string word, line;
        bool anyWord = false;
        while (words >> word) {
            anyWord = true;
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(f, candidate) * k > wrapWidth) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        if (!anyWord || !line.empty()) out.lines.push_back(line);
    }
    for (auto& l : out.lines) out.width = std::max(out.width, measure(f, l) * k);
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    return out;
}

}  // namespace engine
