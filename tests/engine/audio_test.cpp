/*
 * Runs one set of playback checks against both audio back ends, the SDL mixer and the silent
 * recorder, so that channel numbers, reservation and volume agree between them. The fixture writes
 * two small WAV files to a temporary directory, opens the back end named by the test parameter and
 * gives it to the test bodies as a plain Audio pointer. Separate tests cover what belongs to one
 * back end: the call log of the silent one, background decoding in the mixer, and how createAudio
 * picks between them. Only one mixer can be open at a time, so a test must destroy its own before
 * opening another.
 */
#include "engine/audio.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A short silent mono WAV, so the mixer has something real to decode.
void writeWav(const fs::path& path, int samples) {
    // WAV numbers are little-endian, so both helpers put the lowest byte first whatever the host's
    // order. The shift binds tighter than the &: 56 (0x38) goes out as 38 00 00 00.
    auto u32 = [](std::ofstream& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
    };
    auto u16 = [](std::ofstream& out, std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    // Two bytes per 16-bit mono sample: 4410 samples give 8820 bytes, a fifth of a second at 22050
    // Hz.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the whole fmt chunk and 8 for
    // the data chunk's header make 36, then the samples.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the fmt body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, 22050);
    // Bytes per second, the sample rate times the frame size. The next two fields are that frame
    // size in bytes and the bits per sample, so all three change together if the format does.
    u32(out, 22050 * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    for (int i = 0; i < samples; ++i) u16(out, 0);
}

fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "bingle-audio-XXXXXX").string();
    // mkdtemp creates the directory and overwrites the six X's in place, so it needs a writable
    // buffer, and pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Tests never make noise: the mixer gets SDL's dummy device unless told otherwise.
void useQuietDriver() {
    // The final 0 keeps a value already in the environment, so a driver chosen outside wins. Call
    // this before opening the mixer, since SDL reads the variable when it starts audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

enum class Backend { Mixer, Silent };

// Every TEST_P on this fixture runs once per back end, each time with a new directory and a new
// audio_, so no channel state carries over from one test to the next.
class AudioBackendTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        dir_ = makeTempDir();
        fs::create_directories(dir_ / "sound");
        writeWav(dir_ / "sound" / "a.wav", 4410);
        writeWav(dir_ / "sound" / "b.wav", 4410);

        // The tests count on these 16 channels: valid numbers run from 1 to 16, and 17 is the
        // first one outside.
        const AudioOptions options{.channels = 16, .resourceDir = dir_.string()};
        if (GetParam() == Backend::Mixer) {
            useQuietDriver();
            audio_ = MixerAudio::open(options);
            // A skip in SetUp keeps the test body from running, so the bodies use audio_ without a
            // null check. TearDown still runs, and resetting the empty pointer does nothing.
            if (!audio_) GTEST_SKIP() << "no audio device opens here";
        } else {
            audio_ = std::make_unique<SilentAudio>(options);
        }
    }
    void TearDown() override {
        // The audio object goes before the files it was given. The error_code overload keeps a
        // failed delete from throwing out of TearDown.
        audio_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::unique_ptr<Audio> audio_;
};

// Becomes the end of each test's name, in place of an index, so it may hold only letters, digits
// and underscores.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Mixer ? "Mixer" : "Silent";
}

TEST_P(AudioBackendTest, LoadsOncePerPathAndMissingFilesGiveEmptySounds) {
    const Sound a = audio_->load("sound/a.wav");
    const Sound b = audio_->load("sound/b.wav");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio_->load("sound/a.wav"), a);
    // Sounds are matched by the path resolved against resourceDir, so both spellings must give the
    // same handle, and pathOf() reports the full one.
    EXPECT_EQ(audio_->load((dir_ / "sound" / "a.wav").string()), a) << "relative and full path";
    EXPECT_EQ(audio_->pathOf(a), (dir_ / "sound" / "a.wav").string());

    const Sound missing = audio_->load("sound/nothing.mp3");
    EXPECT_FALSE(missing);
    EXPECT_EQ(audio_->pathOf(missing), "");

    // An empty sound plays nowhere and leaves the channel's sound alone.
    ASSERT_EQ(audio_->play(a, 3, Audio::kForever), 3);
    // 0 means "played nowhere"; it cannot be mistaken for a channel because channels count from 1.
    EXPECT_EQ(audio_->play(missing, 3, 0), 0);
    EXPECT_EQ(audio_->play(missing), 0);
    // Channel 3 loops forever, so it could have gone quiet only through the empty play on it.
    EXPECT_TRUE(audio_->isPlaying(3));
}

TEST_P(AudioBackendTest, FreeChannelPlaysSkipReservedChannels) {
    const Sound a = audio_->load("sound/a.wav");
    ASSERT_TRUE(a);
    audio_->reserveChannels(4);
    EXPECT_EQ(audio_->reservedChannels(), 4);

    // Looping forever, so nothing ends on its own while we count.
    EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), 5);
    // Channel 0 asks for any free channel, just as kAnyChannel does. 5 is busy, so this takes 6.
    EXPECT_EQ(audio_->play(a, 0, Audio::kForever), 6);
    EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), 7);

    // Reserved channels still play when named.
    EXPECT_EQ(audio_->play(a, 2, Audio::kForever), 2);
    EXPECT_TRUE(audio_->isPlaying(2));

    // The lowest free channel is taken again once stopped.
    audio_->stop(6);
    EXPECT_FALSE(audio_->isPlaying(6));
    EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), 6);

    // Fill every unreserved channel: the next free play finds none.
    for (int expected = 8; expected <= 16; ++expected) {
        // 5, 6 and 7 are busy again, so nine more plays land on 8 to 16 in order.
        EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), expected);
    }
    EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), 0);
    // Only channel 2, which was named, is busy among the reserved ones: the play that found no
    // room did not spill into 1, 3 or 4.
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(audio_->isPlaying(c), c == 2) << "channel " << c;

    audio_->stopAll();
    for (int c = 1; c <= 16; ++c) EXPECT_FALSE(audio_->isPlaying(c)) << "channel " << c;

    // Reservation can be lifted.
    audio_->reserveChannels(0);
    EXPECT_EQ(audio_->play(a, Audio::kAnyChannel, Audio::kForever), 1);
}

TEST_P(AudioBackendTest, ChannelsOutsideTheRangeAreIgnored) {
    const Sound a = audio_->load("sound/a.wav");
    // -2 is in the list so that a negative number is not simply read as a request for any free
    // channel.
    for (const int channel : {17, 100, -2}) {
        EXPECT_EQ(audio_->play(a, channel, 0), 0) << channel;
        EXPECT_FALSE(audio_->isPlaying(channel)) << channel;
        audio_->setVolume(channel, 0.3f);
        // Reads 0 even though 0.3 was just set, whereas a valid channel nobody has touched reads
        // 1.
        EXPECT_EQ(audio_->volume(channel), 0.0f) << channel;
        audio_->stop(channel);
    }
    // 99 is cut to the 16 channels there are. With all of them reserved, a play that names no
    // channel has nowhere to go and gives 0.
    audio_->reserveChannels(99);
    EXPECT_EQ(audio_->reservedChannels(), 16);
    EXPECT_EQ(audio_->play(a), 0);
}

TEST_P(AudioBackendTest, VolumeBelongsToTheChannel) {
    const Sound a = audio_->load("sound/a.wav");
    const Sound b = audio_->load("sound/b.wav");
    EXPECT_EQ(audio_->volume(1), 1.0f) << "full volume until set";

    audio_->setVolume(1, 0.5f);
    audio_->setVolume(2, 0.8f);
    // Volumes are clamped to 0..1, so 7 is kept as 1 and -1 as 0.
    audio_->setVolume(3, 7.0f);
    audio_->setVolume(4, -1.0f);
    EXPECT_FLOAT_EQ(audio_->volume(1), 0.5f);
    EXPECT_FLOAT_EQ(audio_->volume(2), 0.8f);
    EXPECT_FLOAT_EQ(audio_->volume(3), 1.0f);
    EXPECT_FLOAT_EQ(audio_->volume(4), 0.0f);

    // Replacing the sound on a channel keeps its volume.
    audio_->play(a, 2, Audio::kForever);
    audio_->play(b, 2, Audio::kForever);
    audio_->stop(2);
    EXPECT_FLOAT_EQ(audio_->volume(2), 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendTest,
                         ::testing::Values(Backend::Mixer, Backend::Silent), backendName);

TEST(SilentAudio, RecordsWhatWasPlayedWhereAndHowOften) {
    const fs::path dir = makeTempDir();
    writeWav(dir / "music.wav", 10);
    writeWav(dir / "tap.wav", 10);

    SilentAudio audio({.channels = 12, .resourceDir = dir.string()});
    const Sound music = audio.load("music.wav");
    const Sound tap = audio.load("tap.wav");
    audio.reserveChannels(4);
    audio.setVolume(2, 0.8f);
    EXPECT_EQ(audio.play(music, 2, Audio::kForever), 2);
    // Channels 1 to 4 are reserved, so the two taps get 5 and 6. This one passes neither a channel
    // nor a loop count, and is logged as asking for kAnyChannel.
    EXPECT_EQ(audio.play(tap), 5);
    EXPECT_EQ(audio.play(tap, Audio::kAnyChannel, 2), 6);
    audio.stop(6);

    // Picks the three plays out of the full log. Each entry keeps the channel asked for apart from
    // the one given: the first tap has kAnyChannel and result 5.
    const std::vector<AudioCall> plays = audio.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].path, (dir / "music.wav").string());
    EXPECT_EQ(plays[0].channel, 2);
    EXPECT_EQ(plays[0].result, 2);
    EXPECT_EQ(plays[0].extraLoops, Audio::kForever);
    EXPECT_EQ(plays[1].path, (dir / "tap.wav").string());
    EXPECT_EQ(plays[1].channel, Audio::kAnyChannel);
    EXPECT_EQ(plays[1].result, 5);
    EXPECT_EQ(plays[2].extraLoops, 2);

    const std::vector<AudioCall>& calls = audio.calls();
    // Eight entries in call order: loads at 0 and 1, reserve at 2, volume at 3, plays at 4 to 6,
    // stop at 7. Asking for plays() adds none.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].op, AudioCall::Op::Load);
    EXPECT_EQ(calls[2].op, AudioCall::Op::Reserve);
    EXPECT_EQ(calls[2].count, 4);
    EXPECT_EQ(calls[3].op, AudioCall::Op::SetVolume);
    EXPECT_EQ(calls[3].channel, 2);
    EXPECT_FLOAT_EQ(calls[3].volume, 0.8f);
    EXPECT_EQ(calls[7].op, AudioCall::Op::Stop);
    EXPECT_EQ(calls[7].channel, 6);

    // One-shot effects end with finishAll(); music looping forever keeps going.
    EXPECT_EQ(audio.playingOn(5), tap);
    audio.finishAll();
    EXPECT_FALSE(audio.isPlaying(5));
    EXPECT_EQ(audio.playingOn(2), music);
    // Naming the channel ends even an endless loop, which finishAll() had left going.
    audio.finish(2);
    EXPECT_FALSE(audio.isPlaying(2));

    fs::remove_all(dir);
}

TEST(CreateAudio, UsesTheMixerWhenADeviceOpensAndFallsBackToSilence) {
    useQuietDriver();
    std::unique_ptr<Audio> forced = createAudio({.forceSilent = true});
    EXPECT_NE(dynamic_cast<SilentAudio*>(forced.get()), nullptr);

    std::unique_ptr<Audio> first = createAudio();
    if (dynamic_cast<MixerAudio*>(first.get()) == nullptr) {
        GTEST_SKIP() << "no audio device opens here";
    }
    // The mixer is one per process; a second asks for silence instead of sharing it.
    EXPECT_EQ(MixerAudio::open(), nullptr);
    std::unique_ptr<Audio> second = createAudio();
    EXPECT_NE(dynamic_cast<SilentAudio*>(second.get()), nullptr);

    // The process-wide mixer is freed by destroying its owner, so this must come before the next
    // createAudio(). The silent second object is still alive and does not stand in the way.
    first.reset();
    std::unique_ptr<Audio> again = createAudio();
    EXPECT_NE(dynamic_cast<MixerAudio*>(again.get()), nullptr) << "reopens once released";
}

// The mixer decodes in the background: whatever is asked for before a decode
// ends still plays, a stop before it ends still stops, and a file that does
// not decode plays nowhere.
TEST(MixerAudioLoading, PlaysAskedForDuringTheDecodeAreKept) {
    useQuietDriver();
    const fs::path dir = makeTempDir();
    // Long enough that the decodes are still going when the plays come.
    for (const char* name : {"long1.wav", "long2.wav", "long3.wav", "short.wav"})
        writeWav(dir / name, name[0] == 'l' ? 22050 * 60 : 2205);
    { std::ofstream(dir / "broken.wav") << "not a sound at all"; }
    {
        // The enclosing block destroys the mixer before the directory is removed. The long files
        // hold a minute of samples each, short.wav a tenth of a second.
        auto audio = MixerAudio::open({.channels = 8, .resourceDir = dir.string()});
        if (!audio) GTEST_SKIP() << "no audio device opens here";
        const Sound music = audio->load("long1.wav");
        const Sound stopped = audio->load("long2.wav");
        const Sound replaced = audio->load("long3.wav");
        const Sound effect = audio->load("short.wav");
        const Sound broken = audio->load("broken.wav");
        // Even the broken file gives a non-empty sound, since load() returns before the decode has
        // shown whether it works. A missing file, by contrast, gives an empty one at once.
        ASSERT_TRUE(music && stopped && replaced && effect && broken);

        EXPECT_EQ(audio->play(music, 1, Audio::kForever), 1);
        // A play still waiting for its decode already counts as playing.
        EXPECT_TRUE(audio->isPlaying(1));
        EXPECT_EQ(audio->play(replaced, 2, Audio::kForever), 2);
        // Takes over channel 2 while the first play there is still waiting; music is now the sound
        // that channel waits for.
        EXPECT_EQ(audio->play(music, 2, Audio::kForever), 2);
        EXPECT_EQ(audio->play(stopped, 7, Audio::kForever), 7);
        audio->stop(7);
        EXPECT_FALSE(audio->isPlaying(7));
        // Channels 1 and 2 wait for their sounds: a free-channel play leaves
        // them alone, and waits for its own sound.
        EXPECT_EQ(audio->play(effect, Audio::kAnyChannel, Audio::kForever), 3);
        // No waitLoaded() has run yet, so this holds because the play itself waited for the
        // decode. That is also how the broken sound can give 0 on the next line.
        EXPECT_TRUE(audio->decoded(effect));
        EXPECT_EQ(audio->play(broken, Audio::kAnyChannel), 0);
        audio->play(broken, 5);

        // Blocks until the background decodes are over, so the checks after it no longer depend on
        // timing.
        audio->waitLoaded();
        EXPECT_TRUE(audio->decoded(music) && audio->decoded(stopped) && audio->decoded(replaced));
        EXPECT_FALSE(audio->decoded(broken));
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(audio->isPlaying(c), c <= 3) << c;  // 5 broken, 7 stopped
        audio->stopAll();
        for (int c = 1; c <= 8; ++c) EXPECT_FALSE(audio->isPlaying(c)) << c;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(BuiltSounds, TapSoundLoadsAndLoopsOnChannel2) {
    const fs::path file = fs::path(BINGLE_ASSET_DIR) / "sound" / "buttonTapSound.mp3";
    if (!fs::exists(file)) GTEST_SKIP() << "not built yet: " << file;

    useQuietDriver();
    std::unique_ptr<Audio> audio = createAudio({.resourceDir = BINGLE_ASSET_DIR});
    const bool mixer = dynamic_cast<MixerAudio*>(audio.get()) != nullptr;
    const Sound tap = audio->load("sound/buttonTapSound.mp3");
    ASSERT_TRUE(tap);
    if (mixer) {
        // waitLoaded() and decoded() belong to MixerAudio, not to Audio. The dynamic_cast above
        // has proved the type, which makes the static_cast valid.
        static_cast<MixerAudio&>(*audio).waitLoaded();
        ASSERT_TRUE(static_cast<MixerAudio&>(*audio).decoded(tap))
            << "SDL_mixer could not decode the MP3";
    }
    audio->reserveChannels(4);
    EXPECT_EQ(audio->play(tap, 2, Audio::kForever), 2);
    EXPECT_TRUE(audio->isPlaying(2));
    EXPECT_EQ(audio->play(tap, Audio::kAnyChannel, Audio::kForever), 5);
    audio->stop(2);
    EXPECT_FALSE(audio->isPlaying(2));
    EXPECT_TRUE(audio->isPlaying(5));
}

}  // namespace
}  // namespace engine
