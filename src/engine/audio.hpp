#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A loaded sound. Empty (id 0) when the file could not be loaded; playing an
// empty sound does nothing, so callers never need to check.
struct Sound {
    int id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const Sound&) const = default;
};

// Channels are numbered from 1, as the game names them (1 = menu music,
// 2 = level music, ...). Channel 0 or -1 in play() means "any free channel":
// the lowest channel that is neither reserved nor playing.
class Audio {
  public:
    static constexpr int kAnyChannel = -1;
    static constexpr int kForever = -1;

    virtual ~Audio() = default;

    // Loads a file once; the same path gives the same sound again. Relative
    // paths are taken from the resource directory the backend was made with.
    // A file that is not there gives an empty sound; one that does not decode
    // gives a sound that plays nowhere.
    virtual Sound load(const std::string& path) = 0;

    // extraLoops: 0 plays once, n plays n + 1 times, -1 loops until stopped.
    // Returns the channel used, or 0 when nothing was played.
    virtual int play(Sound sound, int channel = kAnyChannel, int extraLoops = 0) = 0;

    virtual void stop(int channel) = 0;
    virtual void stopAll() = 0;

    // Volume of a channel from 0 to 1; it stays with the channel across plays.
    virtual void setVolume(int channel, float volume) = 0;
    virtual float volume(int channel) const = 0;

    // Channels 1..count are played only when asked for by number.
    virtual void reserveChannels(int count) = 0;
    virtual int reservedChannels() const = 0;

    virtual bool isPlaying(int channel) const = 0;
    virtual int channelCount() const = 0;

    // The path a sound was loaded from ("" for an empty sound).
    virtual std::string pathOf(Sound sound) const = 0;
};

struct AudioOptions {
    int channels = 16;
    std::string resourceDir = {};  // base of relative paths; "" = as given
    bool forceSilent = false;      // never open a device
};

// Plays through SDL_mixer. Only one can be open at a time: the mixer is global.
// load() returns at once and the sound is decoded in the background; a play
// asked for before that ends waits for it (a given channel: the sound starts
// there once decoded, and the channel counts as playing meanwhile).
class MixerAudio final : public Audio {
  public:
    // nullptr when no audio device opens (or another MixerAudio is open).
    static std::unique_ptr<MixerAudio> open(const AudioOptions& options = {});
    ~MixerAudio() override;

    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    Sound load(const std::string& path) override;
    int play(Sound sound, int channel = kAnyChannel, int extraLoops = 0) override;
    void stop(int channel) override;
    void stopAll() override;
    void setVolume(int channel, float volume) override;
    float volume(int channel) const override;
    void reserveChannels(int count) override;
    int reservedChannels() const override { return reserved_; }
    bool isPlaying(int channel) const override;
    int channelCount() const override { return channels_; }
    std::string pathOf(Sound sound) const override;

    // Waits until every sound loaded so far is decoded (or failed to).
    void waitLoaded();
    bool decoded(Sound sound) const;

  private:
    struct Impl;
    MixerAudio(int channels, std::string resourceDir);

    int channels_;
    int reserved_ = 0;
    std::string resourceDir_;
    std::vector<float> volumes_;
    std::unique_ptr<Impl> impl_;
};

// One call made on a SilentAudio, for tests to inspect.
struct AudioCall {
    enum class Op { Load, Play, Stop, StopAll, SetVolume, Reserve };

    Op op = Op::Load;
    std::string path = {};  // Load, Play: the sound's path ("" for an empty sound)
    int channel = 0;        // Play: as asked (-1/0 = any); Stop, SetVolume: the channel
    int result = 0;         // Play: the channel used (0 = none); Load: the sound's id
    int extraLoops = 0;
    float volume = 0;  // SetVolume
    int count = 0;     // Reserve
};

// Makes no sound but keeps the mixer's rules for channels, so game code under
// test sees what it would see with a device. A sound counts as playing until it
// is stopped or a test ends it with finish()/finishAll().
class SilentAudio final : public Audio {
  public:
    explicit SilentAudio(const AudioOptions& options = {});

    Sound load(const std::string& path) override;
    int play(Sound sound, int channel = kAnyChannel, int extraLoops = 0) override;
    void stop(int channel) override;
    void stopAll() override;
    void setVolume(int channel, float volume) override;
    float volume(int channel) const override;
    void reserveChannels(int count) override;
    int reservedChannels() const override { return reserved_; }
    bool isPlaying(int channel) const override;
    int channelCount() const override { return static_cast<int>(channels_.size()); }
    std::string pathOf(Sound sound) const override;

    // Ends the sound on a channel as if it had played out.
    void finish(int channel);
    // Ends every sound that does not loop forever.
    void finishAll();

    // The sound on a channel while it plays (empty otherwise).
    Sound playingOn(int channel) const;

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> plays() const;
    void clearCalls() { calls_.clear(); }

  private:
    struct Channel {
        Sound sound;
        int extraLoops = 0;
        float volume = 1.0f;
    };

    bool valid(int channel) const;

    std::string resourceDir_;
    int reserved_ = 0;
    std::vector<Channel> channels_;
    std::vector<std::string> paths_;  // paths_[id - 1]
    std::vector<AudioCall> calls_;
};

// The mixer when a device opens, otherwise (or when forced) the silent backend.
std::unique_ptr<Audio> createAudio(const AudioOptions& options = {});

}  // namespace engine
