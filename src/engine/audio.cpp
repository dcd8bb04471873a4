#include "engine/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace engine {

namespace {

std::string resolve(const std::string& resourceDir, const std::string& path) {
    if (resourceDir.empty() || path.empty() || std::filesystem::path(path).is_absolute()) {
        return path;
    }
    return (std::filesystem::path(resourceDir) / path).string();
}

float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also catches NaN
    return std::min(v, 1.0f);
}

int clampLoops(int extraLoops) {
    return extraLoops < -1 ? -1 : extraLoops;
}

bool mixerInUse = false;

}  // namespace

// ---------------------------------------------------------------------------
// MixerAudio

struct MixerAudio::Impl {
    std::unordered_map<std::string, int> ids;
    std::vector<Mix_Chunk*> chunks;  // chunks[id - 1]
    std::vector<std::string> paths;
};

std::unique_ptr<MixerAudio> MixerAudio::open(const AudioOptions& options) {
    if (mixerInUse || options.channels < 1) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3);  // without MP3 support, loads of MP3 files just fail
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(options.channels);
    Mix_ReserveChannels(0);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    mixerInUse = true;
    return std::unique_ptr<MixerAudio>(new MixerAudio(options.channels, options.resourceDir));
}

MixerAudio::MixerAudio(int channels, std::string resourceDir)
    : channels_(channels),
      resourceDir_(std::move(resourceDir)),
      volumes_(channels, 1.0f),
      impl_(std::make_unique<Impl>()) {}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : impl_->chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerInUse = false;
}

Sound MixerAudio::load(const std::string& path) {
    const std::string full = resolve(resourceDir_, path);
    if (auto it = impl_->ids.find(full); it != impl_->ids.end()) return Sound{it->second};
    if (full.empty()) return {};
    // Mix_LoadWAV reads any format the mixer knows, MP3 included.
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (chunk == nullptr) return {};
    impl_->chunks.push_back(chunk);
    impl_->paths.push_back(full);
    const int id = static_cast<int>(impl_->chunks.size());
    impl_->ids.emplace(full, id);
    return Sound{id};
}

int MixerAudio::play(Sound sound, int channel, int extraLoops) {
    if (sound.id < 1 || sound.id > static_cast<int>(impl_->chunks.size())) return 0;
    int which = -1;
    if (channel > 0) {
        if (channel > channels_) return 0;
        which = channel - 1;
    } else if (channel != 0 && channel != kAnyChannel) {
        return 0;
    }
    const int used = Mix_PlayChannel(which, impl_->chunks[sound.id - 1], clampLoops(extraLoops));
    return used < 0 ? 0 : used + 1;
}

void MixerAudio::stop(int channel) {
    if (channel >= 1 && channel <= channels_) Mix_HaltChannel(channel - 1);
}

void MixerAudio::stopAll() {
    Mix_HaltChannel(-1);
}

void MixerAudio::setVolume(int channel, float volume) {
    if (channel < 1 || channel > channels_) return;
    const float v = clampVolume(volume);
    volumes_[channel - 1] = v;
    Mix_Volume(channel - 1, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

float MixerAudio::volume(int channel) const {
    if (channel < 1 || channel > channels_) return 0.0f;
    // Kept as set: the mixer's 0..128 steps would not give back 0.7.
    return volumes_[channel - 1];
}

void MixerAudio::reserveChannels(int count) {
    reserved_ = Mix_ReserveChannels(std::clamp(count, 0, channels_));
}

bool MixerAudio::isPlaying(int channel) const {
    if (channel < 1 || channel > channels_) return false;
    return Mix_Playing(channel - 1) != 0;
}

std::string MixerAudio::pathOf(Sound sound) const {
    if (sound.id < 1 || sound.id > static_cast<int>(impl_->paths.size())) return {};
    return impl_->paths[sound.id - 1];
}

// ---------------------------------------------------------------------------
// SilentAudio

SilentAudio::SilentAudio(const AudioOptions& options)
    : resourceDir_(options.resourceDir), channels_(std::max(options.channels, 1)) {}

bool SilentAudio::valid(int channel) const {
    return channel >= 1 && channel <= static_cast<int>(channels_.size());
}

Sound SilentAudio::load(const std::string& path) {
    const std::string full = resolve(resourceDir_, path);
    Sound sound;
    if (auto it = std::find(paths_.begin(), paths_.end(), full); it != paths_.end()) {
        sound.id = static_cast<int>(it - paths_.begin()) + 1;
    } else {
        std::error_code ec;
        if (!full.empty() && std::filesystem::is_regular_file(full, ec)) {
            paths_.push_back(full);
            sound.id = static_cast<int>(paths_.size());
        }
    }
    calls_.push_back({.op = AudioCall::Op::Load, .path = full, .result = sound.id});
    return sound;
}

int SilentAudio::play(Sound sound, int channel, int extraLoops) {
    extraLoops = clampLoops(extraLoops);
    int used = 0;
    if (sound.id >= 1 && sound.id <= static_cast<int>(paths_.size())) {
        if (channel == 0 || channel == kAnyChannel) {
            for (int c = reserved_ + 1; c <= channelCount(); ++c) {
                if (!isPlaying(c)) {
                    used = c;
                    break;
                }
            }
        } else if (valid(channel)) {
            used = channel;
        }
    }
    if (used != 0) {
        channels_[used - 1].sound = sound;
        channels_[used - 1].extraLoops = extraLoops;
    }
    calls_.push_back({.op = AudioCall::Op::Play,
                      .path = pathOf(sound),
                      .channel = channel,
                      .result = used,
                      .extraLoops = extraLoops});
    return used;
}

void SilentAudio::stop(int channel) {
    if (valid(channel)) channels_[channel - 1].sound = {};
    calls_.push_back({.op = AudioCall::Op::Stop, .channel = channel});
}

void SilentAudio::stopAll() {
    for (Channel& c : channels_) c.sound = {};
    calls_.push_back({.op = AudioCall::Op::StopAll});
}

void SilentAudio::setVolume(int channel, float volume) {
    const float v = clampVolume(volume);
    if (valid(channel)) channels_[channel - 1].volume = v;
    calls_.push_back({.op = AudioCall::Op::SetVolume, .channel = channel, .volume = v});
}

float SilentAudio::volume(int channel) const {
    return valid(channel) ? channels_[channel - 1].volume : 0.0f;
}

void SilentAudio::reserveChannels(int count) {
    reserved_ = std::clamp(count, 0, channelCount());
    calls_.push_back({.op = AudioCall::Op::Reserve, .count = count});
}

bool SilentAudio::isPlaying(int channel) const {
    return valid(channel) && static_cast<bool>(channels_[channel - 1].sound);
}

std::string SilentAudio::pathOf(Sound sound) const {
    if (sound.id < 1 || sound.id > static_cast<int>(paths_.size())) return {};
    return paths_[sound.id - 1];
}

void SilentAudio::finish(int channel) {
    if (valid(channel)) channels_[channel - 1].sound = {};
}

void SilentAudio::finishAll() {
    for (Channel& c : channels_) {
        if (c.extraLoops != kForever) c.sound = {};
    }
}

Sound SilentAudio::playingOn(int channel) const {
    return valid(channel) ? channels_[channel - 1].sound : Sound{};
}

std::vector<AudioCall> SilentAudio::plays() const {
    std::vector<AudioCall> out;
    for (const AudioCall& call : calls_) {
        if (call.op == AudioCall::Op::Play) out.push_back(call);
    }
    return out;
}

// ---------------------------------------------------------------------------

std::unique_ptr<Audio> createAudio(const AudioOptions& options) {
    if (!options.forceSilent) {
        if (auto mixer = MixerAudio::open(options)) return mixer;
    }
    return std::make_unique<SilentAudio>(options);
}

}  // namespace engine
