// Every character the game shows has a glyph in one of the bundled fonts, and a
// line mixing the two fonts is measured, aligned and drawn as one line.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/fonts.hpp"
#include "engine/harness.hpp"
#include "engine/render.hpp"
#include "support/source_scan.hpp"

using namespace engine;

namespace {

const std::string kRatingTitle = "\u2605\u2605 Please Review Us \u2605\u2605";

std::string codePoints(const std::u32string& cs) {
    std::string out;
    char buf[16];
    for (char32_t c : cs) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

struct FontsTest : ::testing::Test {
    Harness h;
    Runtime& rt = h.rt();
    std::shared_ptr<Group> scene = Group::create(rt.stage().get());
    void SetUp() override {
        ASSERT_TRUE(rt.fonts()->available());
        auto bg = Rect::create(scene.get(), kContentWidth, kContentHeight, rgb(0, 0, 0));
        bg->anchorX = bg->anchorY = 0;
    }

    // Draws every text through the game's own text path; the lines the
    // renderer had to draw with a missing glyph.
    std::map<std::string, std::u32string> drawAll(const std::vector<std::string>& texts) {
        auto g = Group::create(scene.get());
        for (const auto& t : texts) rt.newText(g.get(), t, 14)->setPosition(240, 160);
        HeadlessTarget target(480, 320);
        Renderer ren(target.renderer(), rt.resourceDir(), rt.fonts());
        ren.drawFrame(*rt.stage());
        g->removeSelf();
        EXPECT_TRUE(ren.missingAssets().empty()) << *ren.missingAssets().begin();
        return ren.missingGlyphs();
    }

    // Lit columns [first, last] of one output row, or {-1, -1}.
    static std::pair<int, int> litSpan(const HeadlessTarget& t, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < t.width(); ++x)
            if (t.pixel(x, y).r > 128) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    // Lowest lit row within columns [x0, x1).
    static int lowestLit(const HeadlessTarget& t, int x0, int x1) {
        for (int y = t.height() - 1; y >= 0; --y)
            for (int x = x0; x < x1; ++x)
                if (t.pixel(x, y).r > 128) return y;
        return -1;
    }
};

TEST_F(FontsTest, EveryQuotedTextOfTheGameDrawsEveryCharacter) {
    // Over-inclusive on purpose: keys and file names are plain ASCII and cost
    // nothing, and no text the scenes, alerts, boards or shop show is missed.
    auto literals = testsupport::sourceLiterals(BINGLE_SOURCE_DIR, "src");
    std::vector<std::string> texts;
    std::multimap<std::string, std::string> where;
    for (const auto& lit : literals) {
        if (lit.text.empty()) continue;
        texts.push_back(lit.text);
        where.emplace(lit.text, lit.where);
    }
    // The scan resolves escapes: the prompt's stars are written as \u2605.
    ASSERT_TRUE(where.count(kRatingTitle)) << "rating prompt title not found in src/";

    auto missing = drawAll(texts);
    for (const auto& [line, chars] : missing)
        for (const auto& [text, at] : where)
            if (text.find(line) != std::string::npos)
                ADD_FAILURE() << at << " \"" << text
                              << "\": drawn as empty boxes: " << codePoints(chars);
    EXPECT_TRUE(missing.empty()) << missing.size() << " lines drawn with empty boxes";
}

TEST_F(FontsTest, NamesDatesAndSymbolsAPlayerMayMeetDraw) {
    std::vector<std::string> texts = {
        "2026-04-09 09:05:00",
        "Zo\u00eb \u00c5ngstr\u00f6m, Fran\u00e7ois, Jos\u00e9, M\u00fcller, \u00df",
        "\u0141ukasz \u017b\u00f3\u0142\u0107, \u0160imon \u010cech, \u0130smail \u015eahin",
        "Nguy\u1ec5n V\u0103n \u0110\u1ee9c",
        "\u039d\u03af\u03ba\u03bf\u03c2 "
        "\u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2",
        "\u0414\u043c\u0438\u0442\u0440\u0438\u0439 \u0429\u0443\u043a\u0438\u043d, "
        "\u0406\u0433\u043e\u0440 "
        "\u0407\u0436\u0430\u043a\u0456\u0432, \u0402\u043e\u0440\u0452\u0435",
        "\u2605\u2606\u2665\u2666\u2663\u2660\u2713\u2714\u2717\u266a\u263a",
        "\u20ac\u00a3\u00a5\u20bd\u20b9 \u00a9\u00ae\u2122 \u2026\u2013\u2014 "
        "\u201c\u201d\u2018\u2019 \u2022\u00b0\u00b1\u00d7\u00f7 \u2190\u2192\u2191\u2193",
    };
    // Whole blocks a name may draw from: Latin-1, Latin Extended-A, Greek and
    // Cyrillic letters.
    std::u32string blocks;
    for (auto [from, to] : {std::pair{0xa0, 0x17f}, {0x386, 0x3ce}, {0x400, 0x45f}})
        for (char32_t c = from; c <= static_cast<char32_t>(to); ++c)
            if (c != 0x38b && c != 0x38d && c != 0x3a2) blocks += c;
    for (const auto& t : texts) EXPECT_EQ(codePoints(rt.fonts()->missingGlyphs(t)), "") << t;
    std::string escaped;
    char buf[16];
    for (char32_t c : blocks) {
        std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c));
        escaped += buf;
    }
    std::string blockText = testsupport::unescape(escaped);
    EXPECT_EQ(codePoints(rt.fonts()->missingGlyphs(blockText)), "");
    texts.push_back(blockText);
    for (const auto& [line, chars] : drawAll(texts))
        ADD_FAILURE() << "\"" << line << "\" drawn with empty boxes: " << codePoints(chars);
}

TEST_F(FontsTest, AMixedLineIsCutIntoRunsPerFont) {
    auto runs = rt.fonts()->runs(kRatingTitle);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "\u2605\u2605");
    EXPECT_EQ(runs[0].face, Fonts::Fallback);
    EXPECT_EQ(runs[1].text, " Please Review Us ");
    EXPECT_EQ(runs[1].face, Fonts::Main);
    EXPECT_EQ(runs[2].face, Fonts::Fallback);
    // The main font keeps what it has, accents and Cyrillic included.
    EXPECT_EQ(rt.fonts()->runs("Zo\u00eb \u0416").size(), 1u);
    // Measured as drawn, so wrapping and anchoring match the pixels.
    for (std::string line : {kRatingTitle, std::string("H\u2605H \u2713 \u0416")}) {
        SDL_Surface* s = rt.fonts()->renderLine("", 64, line);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(rt.fonts()->layout("", 64, line, 0).width, s->w, 1) << line;
        EXPECT_EQ(s->h, TTF_FontHeight(rt.fonts()->get("", 64))) << line;
        SDL_FreeSurface(s);
    }
    // What no font has is left to the main font (and reported).
    auto lone = rt.fonts()->runs("a\U0001F980b");
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(codePoints(rt.fonts()->missingGlyphs("a\U0001F980b\n")), "U+1F980");
}

TEST_F(FontsTest, TheStarsOfTheRatingPromptAreDrawnNotBoxed) {
    // A big star centred on the screen: solid in its middle, where the main
    // font's empty box would be hollow.
    auto star = rt.newText(scene.get(), "\u2605", 120);
    star->setPosition(240, 160);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    EXPECT_TRUE(ren.missingGlyphs().empty());
    // Find the star's vertical middle: the widest lit row.
    int widest = -1, widestY = -1;
    for (int y = 0; y < 320; ++y) {
        auto [a, b] = litSpan(t, y);
        if (a >= 0 && b - a > widest) widest = b - a, widestY = y;
    }
    ASSERT_GT(widest, 60) << "no star drawn";
    int below = widestY + 15;
    auto [a, b] = litSpan(t, below);
    EXPECT_GT(t.pixel(240, below).r, 128) << "the star's middle is hollow";
    // Centred where the text is: width measured with the font that draws it.
    EXPECT_NEAR((a + b) / 2.0, 240, 3);
}

TEST_F(FontsTest, AMixedLineIsCentredAndSitsOnOneBaseline) {
    // The star's lower points stand on the baseline, like the H around it.
    auto mixed = rt.newText(scene.get(), "H\u2605H", 80);
    mixed->setPosition(240, 160);
    HeadlessTarget t(480, 320);
    Renderer ren(t.renderer(), rt.resourceDir(), rt.fonts());
    ren.drawFrame(*rt.stage());
    ASSERT_EQ(rt.fonts()->runs("H\u2605H").size(), 3u);
    // The whole line's ink is centred on the text's x.
    int left = 480, right = -1;
    for (int y = 0; y < 320; ++y) {
        auto [a, b] = litSpan(t, y);
        if (a >= 0) left = std::min(left, a), right = std::max(right, b);
    }
    ASSERT_GT(right, left);
    EXPECT_NEAR((left + right) / 2.0, 240, 3);
    // The same baseline under all three letters.
    int third = (right - left) / 3;
    int h1 = lowestLit(t, left, left + third / 2);
    int mid = lowestLit(t, left + third + 4, right - third - 4);
    int h2 = lowestLit(t, right - third / 2, right + 1);
    EXPECT_EQ(h1, h2);
    EXPECT_NEAR(mid, h1, 1);
}

}  // namespace
