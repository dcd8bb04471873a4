// Every built sound against the loudness plan of notes/loudness.md: its role's target
// (EBU R128, as the game plays it: decoded by SDL_mixer to stereo, so a mono effect
// counts on both speakers) and the true-peak ceiling. One case per file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssetSources = fs::path(BINGLE_SOURCE_DIR) / "assets";
const fs::path kAssetDir = BINGLE_ASSET_DIR;

constexpr double kTruePeakCeiling = -1.0;  // dBTP

// Music is heard over minutes: its whole loop counts. An effect is heard at its
// loudest moment, whatever the length of its tail.
enum class Measure { Integrated, LoudestMoment };

struct Role {
    Measure measure;
    double target;     // LUFS
    double tolerance;  // LU either side
};

const std::map<std::string, Role> kPlan = {
    {"music", {Measure::Integrated, -22, 1}},      {"reward", {Measure::LoudestMoment, -14, 1}},
    {"failure", {Measure::LoudestMoment, -16, 1}}, {"action", {Measure::LoudestMoment, -18, 1}},
    {"tap", {Measure::LoudestMoment, -20, 1}},
};

// Built file -> role.
const std::map<std::string, std::string> kRoles = {
    {"sound/bgSound1.mp3", "music"},
    {"sound/bgSound2.mp3", "music"},
    {"sound/coinCollectingSound.mp3", "reward"},
    {"sound/starRating.mp3", "reward"},
    {"sound/achievementSound.mp3", "reward"},
    {"sound/levelCompSound.mp3", "reward"},
    {"sound/ringInvisibleSound.mp3", "reward"},
    {"slot/SlotMachineWinner.mp3", "reward"},
    {"sound/levelFailSound.mp3", "failure"},
    {"sound/out_of_screen.mp3", "failure"},
    {"sound/burningSound.mp3", "failure"},
    {"sound/eleShockSound1.mp3", "failure"},
    {"slot/SlotMachineLoser.mp3", "failure"},
    {"sound/band_stretchSound.mp3", "action"},
    {"sound/clownRelease.mp3", "action"},
    {"sound/springSound.mp3", "action"},
    {"sound/hit_obstacle.mp3", "action"},
    {"sound/number_displaySound.mp3", "action"},
    {"slot/SlotMachineRolling.mp3", "action"},
    {"sound/buttonTapSound.mp3", "tap"},
    {"sound/level_select_sound.mp3", "tap"},
};

struct Level {
    double loudest = -HUGE_VAL;     // momentary (400 ms), LUFS
    double integrated = -HUGE_VAL;  // LUFS
    double truePeak = -HUGE_VAL;    // dBTP
};

// Fed 100 ms at a time, the meter's own hop; 400 ms of silence after the sound close
// the window of an effect shorter than it, as the silence after it does in play.
Level measure(const Sint16* samples, long frames) {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
        ebur128_init(2, 44100, EBUR128_MODE_M | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    Level level;
    const long step = 4410;
    const std::vector<Sint16> silence(2 * step, 0);
    auto hop = [&](const Sint16* at, long n) {
        ebur128_add_frames_short(st.get(), at, static_cast<size_t>(n));
        double m = 0;
        if (ebur128_loudness_momentary(st.get(), &m) == EBUR128_SUCCESS)
            level.loudest = std::max(level.loudest, m);
    };
    for (long i = 0; i < frames; i += step) hop(samples + 2 * i, std::min(step, frames - i));
    ebur128_loudness_global(st.get(), &level.integrated);
    for (int c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(st.get(), static_cast<unsigned>(c), &p);
        if (p > 0) level.truePeak = std::max(level.truePeak, 20 * std::log10(p));
    }
    for (int i = 0; i < 4; ++i) hop(silence.data(), step);
    return level;
}

std::vector<std::string> builtSounds() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kAssetSources))
        if (e.path().extension() == ".sound")
            out.push_back(fs::relative(e.path(), kAssetSources).replace_extension(".mp3").string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string caseName(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// The mixer is opened once for all the files: opening it costs more than a decode.
class SoundLevel : public testing::TestWithParam<std::string> {
  protected:
    static void SetUpTestSuite() {
        opened_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override { ASSERT_TRUE(opened_) << SDL_GetError() << Mix_GetError(); }
    static inline bool opened_ = false;
};

TEST_P(SoundLevel, SitsAtItsRolesLoudnessUnderTheTruePeakCeiling) {
    const std::string& name = GetParam();
    auto role = kRoles.find(name);
    ASSERT_NE(role, kRoles.end()) << name << " has no role in the loudness plan";
    const Role& plan = kPlan.at(role->second);

    Mix_Chunk* chunk = Mix_LoadWAV((kAssetDir / name).string().c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    Level level =
        measure(reinterpret_cast<const Sint16*>(chunk->abuf), static_cast<long>(chunk->alen / 4));
    Mix_FreeChunk(chunk);

    const double loudness = plan.measure == Measure::Integrated ? level.integrated : level.loudest;
    EXPECT_NEAR(loudness, plan.target, plan.tolerance)
        << name << " (" << role->second << ") is at " << loudness << " LUFS";
    EXPECT_LE(level.truePeak, kTruePeakCeiling)
        << name << " peaks at " << level.truePeak << " dBTP";
}

INSTANTIATE_TEST_SUITE_P(Built, SoundLevel, testing::ValuesIn(builtSounds()),
                         [](const auto& info) { return caseName(info.param); });

// The measure itself, on tones whose loudness is known: a 1 kHz sine at -20 dBFS on
// both channels reads -20 LUFS (dual mono is the reference), and a short blip is
// measured over the window that holds it rather than not at all.
TEST(SoundLevelMeasure, ReadsKnownTones) {
    auto tone = [](double seconds, double dbfs) {
        const long frames = std::lround(seconds * 44100);
        std::vector<Sint16> s(static_cast<std::size_t>(2 * frames));
        const double amp = std::pow(10.0, dbfs / 20) * 32767;
        for (long i = 0; i < frames; ++i)
            s[2 * i] = s[2 * i + 1] = static_cast<Sint16>(
                std::lround(amp * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
        return s;
    };
    auto steady = tone(2, -20);
    Level l = measure(steady.data(), static_cast<long>(steady.size() / 2));
    EXPECT_NEAR(l.integrated, -20, 0.1);
    EXPECT_NEAR(l.loudest, -20, 0.1);
    EXPECT_NEAR(l.truePeak, -20, 0.1);
    // 0.1 s of it fills a quarter of the 400 ms window: 6 LU quieter.
    auto blip = tone(0.1, -20);
    EXPECT_NEAR(measure(blip.data(), static_cast<long>(blip.size() / 2)).loudest, -26, 0.2);
}

}  // namespace
