// The built asset folder against the code and the sources: every file the game names
// is built (from a source that still exists), every picture has its drawn size (twice
// it for "@2x") and its bytes within bounds, every sound recipe became an MP3, and
// music loops play seamlessly.
// One case per file, so a failure names it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/source_scan.hpp"

namespace fs = std::filesystem;

using testsupport::Literal;
using testsupport::stringLiterals;

namespace {

const fs::path kSourceDir = BINGLE_SOURCE_DIR;
const fs::path kAssetSources = kSourceDir / "assets";
const fs::path kAssetDir = BINGLE_ASSET_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string replaceSuffix(const std::string& s, const std::string& from, const std::string& to) {
    return s.substr(0, s.size() - from.size()) + to;
}

// Test names may hold only letters, digits and underscores.
std::string caseName(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

const std::vector<std::string> kAssetExtensions = {".png", ".jpg", ".mp3", ".ttf"};

// Names built at run time ("digit%d.png", "{}.png", "images/"), suffixes glued onto a
// name ("@2x.png") and web addresses are not files of the asset folder.
bool isAssetName(const std::string& s) {
    bool hasExtension = std::any_of(kAssetExtensions.begin(), kAssetExtensions.end(),
                                    [&](const std::string& e) { return endsWith(s, e); });
    if (!hasExtension) return false;
    if (s.find_first_of("%{") != std::string::npos || endsWith(s, "/")) return false;
    if (s.find("://") != std::string::npos || s[0] == '/') return false;
    std::string base = fs::path(s).filename().string();
    return base[0] != '.' && base[0] != '@';
}

struct NamedAsset {
    std::string name;   // as written in the code, relative to the asset folder
    std::string where;  // first place it is named, "src/x.cpp:12"
};

void PrintTo(const NamedAsset& a, std::ostream* os) {
    *os << a.name << " (" << a.where << ")";
}

std::vector<NamedAsset> assetsNamedInCode() {
    std::map<std::string, std::string> found;
    const fs::path src = kSourceDir / "src";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".hpp" || ext == ".h"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        for (const Literal& lit : stringLiterals(readFile(file))) {
            if (!isAssetName(lit.text) || found.count(lit.text)) continue;
            found[lit.text] =
                fs::relative(file, kSourceDir).string() + ":" + std::to_string(lit.line);
        }
    }
    std::vector<NamedAsset> out;
    for (const auto& [name, where] : found) out.push_back({name, where});
    return out;
}

// Source files under assets/ with the given ending, relative to assets/.
std::vector<std::string> sources(const std::string& ending) {
    std::vector<std::string> out;
    if (!fs::exists(kAssetSources)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(kAssetSources)) {
        std::string rel = fs::relative(entry.path(), kAssetSources).string();
        if (entry.is_regular_file() && endsWith(rel, ending)) out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The source a built picture or sound is made from, or nullopt (fonts).
std::optional<std::string> sourceOf(std::string name) {
    for (const char* ext : {".png", ".jpg"}) {
        if (endsWith(name, std::string("@2x") + ext))
            name = replaceSuffix(name, std::string("@2x") + ext, ext);
    }
    if (endsWith(name, ".png")) return replaceSuffix(name, ".png", ".svg");
    if (endsWith(name, ".jpg")) return name + ".svg";
    if (endsWith(name, ".mp3")) return replaceSuffix(name, ".mp3", ".sound");
    return std::nullopt;
}

std::string twiceName(const std::string& name) {
    auto dot = name.rfind('.');
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

// ---------------------------------------------------------------------------

class AssetNamedInCode : public testing::TestWithParam<NamedAsset> {};

TEST_P(AssetNamedInCode, IsBuiltFromItsSource) {
    const NamedAsset& a = GetParam();
    SCOPED_TRACE("\"" + a.name + "\" named at " + a.where);
    EXPECT_TRUE(fs::is_regular_file(kAssetDir / a.name)) << "not in " << kAssetDir;
    if (auto source = sourceOf(a.name)) {
        // A stale build output must not hide a source that was renamed or removed.
        EXPECT_TRUE(fs::is_regular_file(kAssetSources / *source)) << "no source assets/" << *source;
        bool picture = endsWith(a.name, ".png") || endsWith(a.name, ".jpg");
        if (picture && a.name.find("@2x.") == std::string::npos) {
            EXPECT_TRUE(fs::is_regular_file(kAssetDir / twiceName(a.name)))
                << "no " << twiceName(a.name) << " for drawing at scale 2";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Code, AssetNamedInCode, testing::ValuesIn(assetsNamedInCode()),
                         [](const auto& info) { return caseName(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AssetNamedInCode);

// ---------------------------------------------------------------------------

struct ViewBox {
    double width = 0, height = 0;
};

// The viewBox of the root <svg> element.
std::optional<ViewBox> rootViewBox(const std::string& svg) {
    auto open = svg.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    std::string tag = svg.substr(open, svg.find('>', open) - open);
    std::smatch m;
    static const std::regex viewBox(
        R"re(viewBox\s*=\s*["']\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*["'])re");
    if (!std::regex_search(tag, m, viewBox)) return std::nullopt;
    return ViewBox{std::stod(m[3]), std::stod(m[4])};
}

class PictureSource : public testing::TestWithParam<std::string> {};

TEST_P(PictureSource, RendersAtItsDrawnSizeAndTwiceIt) {
    const std::string& rel = GetParam();
    auto box = rootViewBox(readFile(kAssetSources / rel));
    ASSERT_TRUE(box) << "assets/" << rel << " has no viewBox on its <svg> element";
    ASSERT_EQ(box->width, std::floor(box->width)) << "drawn width must be whole units";
    ASSERT_EQ(box->height, std::floor(box->height)) << "drawn height must be whole units";

    std::string built = endsWith(rel, ".jpg.svg") ? replaceSuffix(rel, ".svg", "")
                                                  : replaceSuffix(rel, ".svg", ".png");
    for (int scale : {1, 2}) {
        std::string name = scale == 1 ? built : twiceName(built);
        SCOPED_TRACE(name);
        SDL_Surface* image = IMG_Load((kAssetDir / name).string().c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, box->width * scale);
        EXPECT_EQ(image->h, box->height * scale);
        SDL_FreeSurface(image);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PictureSource, testing::ValuesIn(sources(".svg")),
                         [](const auto& info) { return caseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PictureSource);

// ---------------------------------------------------------------------------

// Pictures are most of the download: the build stores them with a palette where the
// eye cannot tell (most of the art is flat colour). All of them together stay under
// the share of the download they were given, with a margin for new art: a build that
// stops quantizing, or new art in full colour, fails here, and growing the budget is
// a choice to make on purpose.
constexpr std::uintmax_t kPictureBytesBudget = 3'700'000;  // 3.34 MB when set

// Every built picture, both sizes, relative to the asset folder.
std::vector<std::string> builtPictures() {
    std::vector<std::string> out;
    for (const std::string& rel : sources(".svg")) {
        std::string built = endsWith(rel, ".jpg.svg") ? replaceSuffix(rel, ".svg", "")
                                                      : replaceSuffix(rel, ".svg", ".png");
        out.push_back(built);
        out.push_back(twiceName(built));
    }
    return out;
}

TEST(PictureBytes, AllPicturesStayWithinTheirShareOfTheDownload) {
    std::uintmax_t total = 0;
    std::vector<std::pair<std::uintmax_t, std::string>> largest;
    for (const std::string& name : builtPictures()) {
        std::error_code ec;
        std::uintmax_t bytes = fs::file_size(kAssetDir / name, ec);
        ASSERT_FALSE(ec) << name << ": " << ec.message();
        total += bytes;
        largest.emplace_back(bytes, name);
    }
    std::sort(largest.rbegin(), largest.rend());
    std::string top;
    for (std::size_t i = 0; i < std::min<std::size_t>(5, largest.size()); ++i)
        top += " " + largest[i].second + " " + std::to_string(largest[i].first);
    EXPECT_LE(total, kPictureBytesBudget) << "largest:" << top;
}

// ---------------------------------------------------------------------------

class SoundRecipe : public testing::TestWithParam<std::string> {};

TEST_P(SoundRecipe, HasItsMp3) {
    const std::string name = replaceSuffix(GetParam(), ".sound", ".mp3");
    const std::string data = readFile(kAssetDir / name);
    ASSERT_FALSE(data.empty()) << name << " missing or empty in " << kAssetDir;
    // An MP3 starts with an ID3 tag or a frame sync.
    bool mp3 = data.rfind("ID3", 0) == 0 ||
               (data.size() > 1 && static_cast<unsigned char>(data[0]) == 0xFF &&
                (static_cast<unsigned char>(data[1]) & 0xE0) == 0xE0);
    EXPECT_TRUE(mp3) << name << " is not an MP3";
}

INSTANTIATE_TEST_SUITE_P(Sources, SoundRecipe, testing::ValuesIn(sources(".sound")),
                         [](const auto& info) { return caseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SoundRecipe);

// ---------------------------------------------------------------------------

struct Loop {
    std::string recipe;
    long frames = 0;  // at 44.1 kHz
};

void PrintTo(const Loop& l, std::ostream* os) {
    *os << l.recipe << " (" << l.frames << " frames)";
}

// Music recipes say "tempo BPM" and "loop BEATS"; the loop lasts exactly that long.
std::vector<Loop> musicLoops() {
    std::vector<Loop> out;
    static const std::regex tempo(R"(^\s*tempo\s+([\d.]+))");
    static const std::regex loop(R"(^\s*loop\s+([\d.]+))");
    for (const std::string& rel : sources(".sound")) {
        std::istringstream text(readFile(kAssetSources / rel));
        double bpm = 120, beats = 0;
        std::string line;
        std::smatch m;
        while (std::getline(text, line)) {
            if (std::regex_search(line, m, tempo)) bpm = std::stod(m[1]);
            if (std::regex_search(line, m, loop)) beats = std::stod(m[1]);
        }
        if (beats > 0) out.push_back({rel, std::lround(beats * 60 / bpm * 44100)});
    }
    return out;
}

class MusicLoop : public testing::TestWithParam<Loop> {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        opened_ = true;
    }
    void TearDown() override {
        if (opened_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool opened_ = false;
};

// Decoded the way the game plays it, the loop is sample-exact (the MP3 keeps its
// encoder delay and padding in its header, so nothing pads the seam with silence) and
// its last sample leads into its first no more steeply than the music moves anywhere.
TEST_P(MusicLoop, DecodesToItsExactLengthWithoutAJumpAtTheSeam) {
    const std::string name = replaceSuffix(GetParam().recipe, ".sound", ".mp3");
    Mix_Chunk* chunk = Mix_LoadWAV((kAssetDir / name).string().c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    const long frames = static_cast<long>(chunk->alen / 4);
    EXPECT_EQ(frames, GetParam().frames) << name;
    if (frames > 1) {
        for (int c = 0; c < 2; ++c) {
            int largest = 0;
            for (long i = 1; i < frames; ++i)
                largest = std::max(largest, std::abs(s[2 * i + c] - s[2 * (i - 1) + c]));
            int seam = std::abs(s[c] - s[2 * (frames - 1) + c]);
            EXPECT_LE(seam, largest) << name << " channel " << c << " clicks at the loop";
        }
    }
    Mix_FreeChunk(chunk);
}

INSTANTIATE_TEST_SUITE_P(Sources, MusicLoop, testing::ValuesIn(musicLoops()),
                         [](const auto& info) { return caseName(info.param.recipe); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MusicLoop);

// ---------------------------------------------------------------------------

// The scanner itself, on the traps real code holds.
TEST(AssetNameScan, FindsNamesInCodeButNotInCommentsOrPatterns) {
    const std::string code = R"code(
        // "comment/a.png" is not code
        /* "block/b.png" neither */
        auto q = '"'; int big = 1'000'000;
        load("images/coin.png"); load("shop/BG.jpg");
        play("sound/bgSound2.mp3"); font("fonts/LiberationSans-Bold.ttf");
        load(format("digit%d.png", n)); load(std::format("ring{}.png", n));
        load("images/" + name + ".png"); load(base + "@2x.png");
        get("https://example.org/icon.png"); say("tap \"here\"");
        auto raw = R"x(raw/r.png)x";
    )code";
    std::vector<std::string> names;
    for (const Literal& lit : stringLiterals(code))
        if (isAssetName(lit.text)) names.push_back(lit.text);
    EXPECT_EQ(names,
              (std::vector<std::string>{"images/coin.png", "shop/BG.jpg", "sound/bgSound2.mp3",
                                        "fonts/LiberationSans-Bold.ttf", "raw/r.png"}));
}

TEST(AssetNameScan, MapsBuiltNamesToTheirSources) {
    EXPECT_EQ(sourceOf("images/coin.png"), "images/coin.svg");
    EXPECT_EQ(sourceOf("images/coin@2x.png"), "images/coin.svg");
    EXPECT_EQ(sourceOf("shop/BG.jpg"), "shop/BG.jpg.svg");
    EXPECT_EQ(sourceOf("shop/BG@2x.jpg"), "shop/BG.jpg.svg");
    EXPECT_EQ(sourceOf("sound/bgSound2.mp3"), "sound/bgSound2.sound");
    EXPECT_EQ(sourceOf("fonts/LiberationSans-Bold.ttf"), std::nullopt);
}

}  // namespace
