#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextLayout {
    std::vector<std::string> lines;
    float width = 0, height = 0, lineHeight = 0;
};

// The bundled fonts. Every family name the game uses ("native.systemFontBold",
// "Arial-BoldMT", ...) maps to Liberation Sans Bold.
class Fonts {
  public:
    explicit Fonts(std::string resourceDir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Font opened at a pixel size; null when the font file is missing.
    TTF_Font* get(const std::string& family, int pixelSize);
    // Lines and size in content units of `text` at `size`, wrapped at
    // `wrapWidth` when it is positive. Explicit newlines always break.
    TextLayout layout(const std::string& family, float size, const std::string& text,
                      float wrapWidth);
    static std::string fileFor(const std::string& family);
    bool available();

  private:
    float measure(TTF_Font* f, const std::string& s);
    std::string resourceDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace engine
