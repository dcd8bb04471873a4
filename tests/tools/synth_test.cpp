// The synthesiser run as a sound designer runs it: a recipe in, a WAV out, and an
// error naming the recipe's line when the recipe is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSynth = fs::path(BINGLE_TOOLS_DIR) / "synth";

// A file that cannot be opened reads as an empty string, so a missing WAV reaches readWav as zero
// bytes and comes back with no channels.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<std::vector<int>> samples;  // per channel
    std::size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    // Takes the loudest sample of all channels against full scale: 16384 gives about -6.0, and a
    // silent file gives minus infinity. Samples are held as int, so the absolute value of -32768
    // still fits.
    double peakDb() const {
        int peak = 0;
        for (const auto& ch : samples)
            for (int s : ch) peak = std::max(peak, std::abs(s));
        return 20 * std::log10(peak / 32767.0);
    }
};

// Works from the last byte down because WAV stores the lowest byte first: 44 AC 00 00 becomes
// 0xAC44, or 44100. Without the cast a byte above 7F could be sign-extended over the bytes already
// gathered.
std::uint32_t le(const std::string& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
}

Wav readWav(const fs::path& path) {
    const std::string d = readFile(path);
    Wav wav;
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return wav;
    // Each chunk is a four-byte name, a four-byte size and a body, so the loop hops from header to
    // header and passes over names it does not use.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        std::string id = d.substr(at, 4);
        std::size_t size = le(d, at + 4, 4);
        if (id == "fmt ") {
            // The body begins at offset 8 with a two-byte format tag, which is skipped.
            wav.channels = static_cast<int>(le(d, at + 10, 2));
            wav.rate = static_cast<int>(le(d, at + 12, 4));
        } else if (id == "data" && wav.channels > 0) {
            // The channel count must be known by now, since it deals out the interleaved samples:
            // in stereo, i = 0, 2, 4, 6 go to channels 0, 1, 0, 1.
            wav.samples.assign(wav.channels, {});
            for (std::size_t i = 0; i + 2 <= size; i += 2) {
                auto s = static_cast<std::int16_t>(le(d, at + 8 + i, 2));
                wav.samples[(i / 2) % wav.channels].push_back(s);
            }
        }
        // Bodies are padded to an even length, so a size of 5 moves on by 14 bytes, not 13.
        at += 8 + size + (size & 1);
    }
    return wav;
}

class SynthTool : public testing::Test {
  protected:
    void SetUp() override {
        // One fresh folder per test; a parameterised test's name holds a slash,
        // which would nest the folder inside one that nothing removes.
        std::string pattern = (fs::temp_directory_path() / "synth_test_XXXXXX").string();
        // mkdtemp writes the real name over the X's in the string's own buffer. dir_ is set only
        // once that has worked, which is what TearDown checks.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Writes the recipe as NAME.sound, runs the synthesiser, returns its exit status.
    int run(const std::string& recipe, const std::string& name = "r") {
        // The temporary stream closes at the end of this statement, so the recipe is on disk
        // before the tool starts.
        std::ofstream(dir_ / (name + ".sound")) << recipe;
        // Running inside the folder lets the tool be given bare names, so its errors can be
        // matched as "r.sound:" whatever the folder is called.
        std::string cmd = "cd '" + dir_.string() + "' && '" + kSynth.string() + "' " + name +
                          ".sound " + name + ".wav 2> " + name + ".err";
        int status = std::system(cmd.c_str());
        errors_ = readFile(dir_ / (name + ".err"));
        return status;
    }

    fs::path dir_;
    std::string errors_;
};

struct BadRecipe {
    const char* what;
    const char* recipe;
    // Starts with the line number, counted from 1. A missing 'end' is expected at the recipe's
    // last line.
    const char* message;  // expected on stderr, after "r.sound:"
};

// Mistakes a hand-written tune really contains, each reported at its line.
const BadRecipe kBadRecipes[] = {
    {"MiscountedBar", "meter 4\ntrack t\n  | C4:1 D4:1 E4:1 | F4:4 |\nend\n",
     "3: bar has 3 beats, meter is 4"},
    {"TrackShorterThanLoop", "tempo 120\nloop 8\ntrack t\n  C4:4\nend\n",
     "3: track 't' lasts 4 beats but the loop is 8"},
    {"NoteNameOutsideAToG", "track t\n  C4:1 H4:1\nend\n", "2: not a note: 'H4'"},
    {"NoteWithoutLength", "track t\n  C4:1 D4\nend\n", "2: a note needs a length in beats: 'D4'"},
    {"UnknownWave", "layer a\n  wave piano\nend\n", "2: unknown wave 'piano'"},
    {"PatternUsedBeforeItIsDefined", "track t\n  play riff\nend\npattern riff\n  C4:1\nend\n",
     "2: no pattern 'riff' defined above"},
    {"MissingEnd", "layer a\n  wave sine\n", "2: missing 'end'"},
    {"NumberWithUnits", "layer a\n  length 80ms\nend\n", "2: not a number: '80ms'"},
    {"LoudnessAndPeakBoth", "loudness -20\npeak -3\nlayer a\n  wave sine\nend\n",
     "2: 'loudness' sets the level: drop 'peak' and 'gain'"},
};

class SynthRecipeError : public SynthTool, public testing::WithParamInterface<BadRecipe> {};

TEST_P(SynthRecipeError, FailsNamingTheLine) {
    EXPECT_NE(run(GetParam().recipe), 0);
    // A tool that could not start would also give a non-zero status, so the message has to match
    // too.
    EXPECT_NE(errors_.find(std::string("r.sound:") + GetParam().message), std::string::npos)
        << errors_;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Recipes, SynthRecipeError, testing::ValuesIn(kBadRecipes),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SynthTool, LoopIsExactAndItsTailsRingIntoItsStart) {
    // 4 beats at 120 bpm = 2 s. The last note's long release runs past the loop's end.
    ASSERT_EQ(run("channels 2\ntempo 120\nmeter 4\nloop 4\ngain -6\n"
                  "track t\n  wave sine\n  env 0.01 0 1 0.6\n  | r:3 C4:1 |\nend\n"),
              0)
        << errors_;
    Wav wav = readWav(dir_ / "r.wav");
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.frames(), 88200u);
    EXPECT_NEAR(wav.peakDb(), -9.0, 0.05);  // -3 dBFS, then the recipe's gain
    for (const auto& ch : wav.samples) {
        // The note starts at beat 3, 1.5 s in, so sound in the first 4410 samples (0.1 s) can only
        // be its release wrapped round.
        int startPeak = 0, largestStep = 0;
        for (std::size_t i = 0; i < 4410; ++i) startPeak = std::max(startPeak, std::abs(ch[i]));
        for (std::size_t i = 1; i < ch.size(); ++i)
            largestStep = std::max(largestStep, std::abs(ch[i] - ch[i - 1]));
        EXPECT_GT(startPeak, 1000) << "the release should sound at the loop's start";
        // When the loop repeats, the last sample is followed by the first. That jump may be no
        // larger than the largest one inside the loop.
        EXPECT_LE(std::abs(ch.front() - ch.back()), largestStep) << "click at the seam";
    }
}

TEST_F(SynthTool, LayersStartAtTheirOffsetsAndTheSoundEndsSilent) {
    ASSERT_EQ(run("layer a\n  wave sine\n  pitch 440\n  at 0.1\n  length 0.05\n"
                  "  env 0.001 0 1 0.02\nend\n"
                  "layer b\n  wave square\n  pitch 220 110\n  at 0.12\n  length 0.05\n"
                  "  gain -6\n  lowpass 2000\nend\n"),
              0)
        << errors_;
    Wav wav = readWav(dir_ / "r.wav");
    ASSERT_EQ(wav.channels, 1);
    const auto& s = wav.samples[0];
    // 0.17 s is 7497 samples. This also keeps the iterator ranges below inside the vector.
    ASSERT_GE(s.size(), 7500u);       // 0.12 + 0.05 + release
    EXPECT_LT(s.size(), 44100u / 4);  // and not much more
    // Layer a starts at sample 4410 and layer b at 5292, so these two windows, with a margin of 10
    // samples, test the start of a alone.
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 4400, [](int v) { return v == 0; }));
    EXPECT_TRUE(std::any_of(s.begin() + 4420, s.begin() + 4700, [](int v) { return v != 0; }));
    EXPECT_NEAR(wav.peakDb(), -3.0, 0.05);
    EXPECT_LE(std::abs(s.back()), 2);
}

// A 1 kHz tone reads as loud in LUFS as its peak in dBFS, so the level it is given
// shows in its peak: held for a second, for a tenth of one (a quarter of the 400 ms
// window, so 6 dB more to fill it), and as stereo music measured over its whole loop.
TEST_F(SynthTool, LoudnessSetsTheLevel) {
    const std::string tone = "layer a\n  wave sine\n  pitch 1000\n  env 0.001 0 1 0.001\n";
    struct Case {
        std::string recipe;
        int channels;
        double peakDb;
    } cases[] = {
        {"loudness -20\n" + tone + "  length 1\nend\n", 1, -20},
        {"loudness -20 momentary\n" + tone + "  length 0.1\nend\n", 1, -14},
        {"channels 2\ntempo 120\nloop 4\nloudness -24 integrated\n"
         "track t\n  wave sine\n  env 0.001 0 1 0.001\n  | B5:4 |\nend\n",
         2, -24},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.recipe), 0) << errors_;
        Wav wav = readWav(dir_ / "r.wav");
        EXPECT_EQ(wav.channels, c.channels) << c.recipe;
        EXPECT_NEAR(wav.peakDb(), c.peakDb, 0.3) << c.recipe;
    }
}

TEST_F(SynthTool, NoiseFollowsTheSeed) {
    const std::string hiss = "layer n\n  wave noise\n  length 0.05\n  highpass 3000\nend\n";
    ASSERT_EQ(run("seed 3\n" + hiss, "a"), 0) << errors_;
    ASSERT_EQ(run("seed 3\n" + hiss, "b"), 0) << errors_;
    ASSERT_EQ(run("seed 4\n" + hiss, "c"), 0) << errors_;
    // Whole files are compared, byte for byte; the three names keep the outputs side by side.
    EXPECT_EQ(readFile(dir_ / "a.wav"), readFile(dir_ / "b.wav"));
    EXPECT_NE(readFile(dir_ / "a.wav"), readFile(dir_ / "c.wav"));
}

}  // namespace
