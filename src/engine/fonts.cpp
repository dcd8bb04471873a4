/*
 * Turns UTF-8 text into wrapped lines, widths and white-on-transparent surfaces, using two font
 * faces. A line is cut into runs by asking which face has a glyph for each character, and
 * measuring and drawing both work from those runs, so their widths follow the same cuts. Methods
 * that touch a font take one process-wide lock and then call the Locked helpers, which must not
 * lock again because std::mutex is not recursive. Opened fonts and glyph coverage are cached in
 * the object, and the fonts stay open until it is destroyed.
 */
#include "engine/fonts.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

namespace engine {

namespace {
// FreeType's library object is shared by every font; runtimes on several
// threads (the level checker) must not open or measure at the same time.
std::mutex& ttfMutex() {
    // Built on first use, so a Fonts object made during static initialisation still finds a live
    // mutex.
    static std::mutex m;
    return m;
}

// Coverage is asked of the fonts at this size, and layout measures at it.
constexpr int kRef = 64;

// The second range takes in DEL and the C1 controls, 0x7f to 0x9f.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// Byte length of the UTF-8 sequence starting at s[i], and its code point.
std::size_t nextCodePoint(const std::string& s, std::size_t i, char32_t& out) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte's top bits give the length: 0xe2 >> 4 is 0xe, so three bytes. A stray
    // continuation byte matches no pattern and gives 0.
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xe  ? 3
                      : (c >> 3) == 0x1e ? 4
                                         : 0;
    // Also catches a sequence cut off by the end of the string, before b() would read past it.
    // Returning 1 keeps callers moving forward.
    if (len == 0 || i + len > s.size()) {
        out = 0xfffd;
        return 1;
    }
    if (len == 1) {
        out = c;
        return 1;
    }
    // Keeps the lead byte's payload bits. For E2 98 85 the mask is 0x0f, so v goes 0x2, 0x98,
    // 0x2605.
    char32_t v = c & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
        // Only the lead byte is consumed, so the byte that broke the sequence is read again as a
        // start: E2 41 42 gives U+FFFD, A, B.
        if ((b(i + k) & 0xc0) != 0x80) {
            out = 0xfffd;
            return 1;
        }
        v = (v << 6) | (b(i + k) & 0x3f);
    }
    out = v;
    return len;
}

// True for an empty string too, which runsLocked therefore returns as one empty run in the main
// face.
bool allAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}
}  // namespace

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        i += nextCodePoint(s, i, c);
        out += c;
    }
    return out;
}

Fonts::Fonts(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {
    std::lock_guard lock(ttfMutex());
    // Checked under the lock, so two objects built at once do not both initialise the library.
    if (!TTF_WasInit()) TTF_Init();
}

Fonts::~Fonts() {
    std::lock_guard lock(ttfMutex());
    // Null entries are sizes whose font failed to open.
    for (auto& [k, f] : open_)
        if (f) TTF_CloseFont(f);
}

std::string Fonts::fileFor(const std::string&, Face face) {
    return face == Main ? "fonts/LiberationSans-Bold.ttf" : "fonts/DejaVuSans-Bold.ttf";
}

// Caches by face and size, and the size is clamped first, so 0 and 1 share an entry. A failed open
// is stored as null, so a missing file is tried once per size. The cache owns the font; callers
// must not close it.
TTF_Font* Fonts::openLocked(Face face, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((resourceDir_ + "/" + fileFor("", face)).c_str(), pixelSize);
    open_[key] = f;
    return f;
}

TTF_Font* Fonts::get(const std::string&, int pixelSize, Face face) {
    std::lock_guard lock(ttfMutex());
    return openLocked(face, pixelSize);
}

bool Fonts::available() {
    return get("", 12) != nullptr;
}

// Bit 0 stands for the main face and bit 1 for the fallback, so 3 means both. A face that did not
// open adds no bit, and a result of 0 is cached like the others.
unsigned char Fonts::coverageLocked(char32_t c) {
    auto it = coverage_.find(c);
    if (it != coverage_.end()) return it->second;
    unsigned char bits = 0;
    for (Face f : {Main, Fallback}) {
        TTF_Font* font = openLocked(f, kRef);
        if (font && TTF_GlyphIsProvided32(font, c)) bits |= 1u << f;
    }
    coverage_[c] = bits;
    return bits;
}

Fonts::Face Fonts::faceLocked(char32_t c) {
    // ASCII is taken to be in the main face without a lookup.
    if (c < 0x80) return Main;
    unsigned char bits = coverageLocked(c);
    if (bits & (1u << Main)) return Main;
    return (bits & (1u << Fallback)) ? Fallback : Main;
}

std::vector<Fonts::Run> Fonts::runsLocked(const std::string& line) {
    // Nearly every text of the game is plain ASCII, all of it in the main face.
    if (allAscii(line)) return {Run{line, Main}};
    std::vector<Run> out;
    for (std::size_t i = 0; i < line.size();) {
        char32_t c;
        std::size_t len = nextCodePoint(line, i, c);
        Face face = faceLocked(c);
        if (out.empty() || out.back().face != face) out.push_back(Run{{}, face});
        // Copies the original bytes instead of re-encoding the code point, so the runs joined
        // together equal the line, broken bytes included.
        out.back().text.append(line, i, len);
        i += len;
    }
    return out;
}

std::vector<Fonts::Run> Fonts::runs(const std::string& line) {
    std::lock_guard lock(ttfMutex());
    return runsLocked(line);
}

std::u32string Fonts::missingGlyphs(const std::string& text) {
    std::lock_guard lock(ttfMutex());
    std::u32string out;
    for (char32_t c : decodeUtf8(text)) {
        if (isControl(c) || out.find(c) != std::u32string::npos) continue;
        if (coverageLocked(c) == 0) out += c;
    }
    return out;
}

// Adds up whole-pixel run widths, each in its own face, as renderLine places them. A run that
// cannot be measured counts as 0.
float Fonts::measureLocked(int pixelSize, const std::string& s) {
    float total = 0;
    for (const Run& r : runsLocked(s)) {
        TTF_Font* f = openLocked(r.face, pixelSize);
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += static_cast<float>(w);
    }
    return total;
}

// The surface returned belongs to the caller, who must free it.
SDL_Surface* Fonts::renderLine(const std::string&, int pixelSize, const std::string& line,
                               std::u32string* missing) {
    std::lock_guard lock(ttfMutex());
    TTF_Font* main = openLocked(Main, pixelSize);
    if (!main || line.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    std::vector<Run> rs = runsLocked(line);
    if (missing) {
        for (const Run& r : rs) {
            if (allAscii(r.text)) continue;
            for (char32_t c : decodeUtf8(r.text)) {
                // The search covers what earlier calls added, so one string can collect over many
                // lines without repeats.
                if (isControl(c) || missing->find(c) != std::u32string::npos) continue;
                if (!(coverageLocked(c) & (1u << r.face))) *missing += c;
            }
        }
    }
    if (rs.size() == 1 && rs[0].face == Main)
        return TTF_RenderUTF8_Blended(main, line.c_str(), white);

    // Runs side by side on the main face's baseline, so a mixed line sits
    // where a plain one would and is as wide as layout measured it.
    struct Part {
        SDL_Surface* s;
        int top;
    };
    std::vector<Part> parts;
    int width = 0;
    const int height = TTF_FontHeight(main), baseline = TTF_FontAscent(main);
    for (const Run& r : rs) {
        TTF_Font* f = openLocked(r.face, pixelSize);
        SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, r.text.c_str(), white) : nullptr;
        // The blending loop below reads pixels as 32-bit ARGB. The first surface is freed even if
        // the conversion fails; the null result is then skipped.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
        }
        if (!s) continue;
        // Lines up the baselines: with the main ascent at 20 and this face's at 24, top is -4 and
        // the first four rows are clipped below.
        parts.push_back({s, baseline - TTF_FontAscent(f)});
        width += s->w;
    }
    SDL_Surface* out =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    if (out) {
        // White with zero alpha, so the colour stays white even where nothing is drawn.
        SDL_FillRect(out, nullptr, 0x00ffffff);
        // Coverage is all the runs carry (the colour is white throughout):
        // keeping the larger alpha lets a glyph's overhang meet its neighbour.
        int x0 = 0;
        for (const Part& p : parts) {
            for (int y = 0; y < p.s->h; ++y) {
                int dy = y + p.top;
                if (dy < 0 || dy >= height) continue;
                // Rows are stepped in bytes because pitch may be larger than four times the width.
                auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(p.s->pixels) +
                                                            std::ptrdiff_t{y} * p.s->pitch);
                auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                      std::ptrdiff_t{dy} * out->pitch) +
                            x0;
                for (int x = 0; x < p.s->w; ++x)
                    dst[x] = std::max(dst[x] & 0xff000000u, src[x] & 0xff000000u) | 0x00ffffffu;
            }
            // The steps add up to the surface's width, so no run writes past the right edge.
            x0 += p.s->w;
        }
        SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    }
    for (const Part& p : parts) SDL_FreeSurface(p.s);
    return out;
}

TextLayout Fonts::layout(const std::string&, float size, const std::string& text, float wrapWidth) {
    TextLayout out;
    // Measure at a fixed large size and scale down: content units are not pixels.
    std::lock_guard lock(ttfMutex());
    TTF_Font* f = openLocked(Main, kRef);
    // At size 16 this is 0.25, so a line measuring 200 pixels is 50 content units wide.
    float k = size / kRef;
    if (!f) {
        // No font file: estimate, so layout still works in bare tests.
        out.lines.push_back(text);
        // Ten bytes at size 20 come out 110 wide and 23 high.
        out.lineHeight = size * 1.15f;
        out.width = size * 0.55f * static_cast<float>(text.size());
        out.height = out.lineHeight;
        return out;
    }
    out.lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * k;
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
        // Pushed after the loop, so the text after the last newline counts too: "a\n" gives "a"
        // and an empty paragraph, and empty text still gives one line.
        paragraphs.push_back(cur);
    }
    for (auto& para : paragraphs) {
        if (wrapWidth <= 0) {
            out.lines.push_back(para);
            continue;
        }
        // Extraction splits on whitespace, so wrapped text loses leading spaces and repeated ones
        // shrink to one. Unwrapped paragraphs keep theirs.
        std::istringstream words(para);
        std::string word, line;
        bool anyWord = false;
        while (words >> word) {
            anyWord = true;
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word is never split: one wider than wrapWidth gets a line of its own and sticks
            // out, so the layout's width can exceed wrapWidth.
            if (!line.empty() && measureLocked(kRef, candidate) * k > wrapWidth) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Without the anyWord test a blank paragraph would vanish instead of taking up a line.
        if (!anyWord || !line.empty()) out.lines.push_back(line);
    }
    for (auto& l : out.lines) out.width = std::max(out.width, measureLocked(kRef, l) * k);
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    return out;
}

}  // namespace engine
