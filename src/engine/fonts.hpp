#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

struct TextLayout {
    std::vector<std::string> lines;
    float width = 0, height = 0, lineHeight = 0;
};

// The bundled fonts. Every family name the game uses ("native.systemFontBold",
// "Arial-BoldMT", ...) maps to Liberation Sans Bold; a character it has no
// glyph for (the stars of the rating prompt, most symbols) is drawn with
// DejaVu Sans Bold instead, one run of characters per font.
class Fonts {
  public:
    enum Face { Main = 0, Fallback = 1 };

    // A stretch of a line drawn with one face; `text` is UTF-8.
    struct Run {
        std::string text;
        Face face = Main;
    };

    explicit Fonts(std::string resourceDir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Font opened at a pixel size; null when the font file is missing.
    TTF_Font* get(const std::string& family, int pixelSize, Face face = Main);
    // Lines and size in content units of `text` at `size`, wrapped at
    // `wrapWidth` when it is positive. Explicit newlines always break.
    TextLayout layout(const std::string& family, float size, const std::string& text,
                      float wrapWidth);
    // One line as white pixels with alpha, every run on the main face's
    // baseline and the main face's height; null when it draws nothing.
    // Characters no face has are drawn as the main face's box and, when
    // `missing` is given, added to it.
    SDL_Surface* renderLine(const std::string& family, int pixelSize, const std::string& line,
                            std::u32string* missing = nullptr);
    // `line` cut where the face that draws it changes.
    std::vector<Run> runs(const std::string& line);
    // The characters of `text` no bundled face has a glyph for (control
    // characters aside), each once, in order.
    std::u32string missingGlyphs(const std::string& text);

    static std::string fileFor(const std::string& family, Face face = Main);
    bool available();

  private:
    // The helpers below expect the font lock held.
    TTF_Font* openLocked(Face face, int pixelSize);
    // Bit f set: face f has a glyph for `c`.
    unsigned char coverageLocked(char32_t c);
    // Which face draws `c`: the main one when it has the glyph (or neither has).
    Face faceLocked(char32_t c);
    std::vector<Run> runsLocked(const std::string& line);
    float measureLocked(int pixelSize, const std::string& s);

    std::string resourceDir_;
    std::map<std::pair<int, int>, TTF_Font*> open_;
    // Coverage does not depend on the size, so it is asked once per character.
    std::unordered_map<char32_t, unsigned char> coverage_;
};

// Code points of a UTF-8 string; a broken sequence reads as U+FFFD.
std::u32string decodeUtf8(const std::string& s);

}  // namespace engine
