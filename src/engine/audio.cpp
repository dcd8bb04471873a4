#include "engine/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/background.hpp"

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

// SDL_mixer holds the audio lock while it decodes an MP3 into a chunk, and
// halting takes that lock: a halt of a silent channel would wait for the
// decode under way. Asking whether it plays takes no lock.
void haltIfPlaying(int mixerChannel) {
    if (Mix_Playing(mixerChannel) != 0) Mix_HaltChannel(mixerChannel);
}

}  // namespace

// ---------------------------------------------------------------------------
// MixerAudio

// Sounds are decoded off the game's thread in the order they were loaded, so
// loading the sound table costs the first frame nothing: by the platform's own
// decoder where it has one (the browser's), else on a worker thread. A play
// on a given channel of a sound still decoding is kept and started once the
// sound is ready; a play on any free channel decodes the sound at once (an
// effect is short) or waits for the worker that has it in hand. A sound the
// platform's decoder has in hand is not waited for, there being no thread
// to wait with: a play on any channel waits on a free channel like a play on
// a given one, and a sound it cannot decode is decoded at once.
struct MixerAudio::Impl {
    // Handed: to the platform's decoder; Decoding: by the worker or inline.
    enum class State { Queued, Handed, Decoding, Ready, Failed };
    struct Entry {
        std::string path;
        State state = State::Queued;
        Mix_Chunk* chunk = nullptr;
        Uint8* samples = nullptr;  // the platform's decode, being filled
        Uint32 sampleBytes = 0;
    };
    struct Waiting {
        int id = 0;  // 0: nothing waits on the channel
        int loops = 0;
    };

    std::unordered_map<std::string, int> ids;  // main thread only
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Entry> entries;     // entries[id - 1]; a deque keeps them in place
    std::deque<int> queue;         // ids not yet taken
    std::vector<Waiting> waiting;  // per channel
    bool quit = false;
    // Whether the worker takes the queued sounds; else they wait for a play.
    static constexpr bool worker = background::alongside();
    int rate = 0, outChannels = 0;
    bool platformDecodes = false;  // the mixer's format is one its decoder gives
    std::unique_ptr<background::Line> line;

    // With the lock held: decodes `id` outside it when nobody has taken it,
    // else waits for whoever has.
    void settle(std::unique_lock<std::mutex>& lock, int id) {
        Entry& e = entries[id - 1];
        // Not waited for: its decode, if under way, is dropped when it comes.
        if (e.state == State::Handed) e.state = State::Queued;
        if (e.state == State::Queued) {
            if (auto at = std::find(queue.begin(), queue.end(), id); at != queue.end())
                queue.erase(at);
            decode(lock, id);
        }
        changed.wait(lock, [&] { return e.state != State::Decoding; });
    }

    void decode(std::unique_lock<std::mutex>& lock, int id) {
        Entry& e = entries[id - 1];
        e.state = State::Decoding;
        const std::string path = e.path;
        lock.unlock();
        // Mix_LoadWAV reads any format the mixer knows, MP3 included.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        lock.lock();
        ready(id, chunk);
    }

    // Hands `id` to the platform's decoder; false when it cannot take it.
    bool hand(int id) {
        Entry& e = entries[id - 1];
        if (!platformDecodes || !background::sounds::decode(id, e.path, rate, outChannels))
            return false;
        e.state = State::Handed;
        return true;
    }

    // Room for the platform's samples of `id` (bytes > 0), or where they go
    // (0); null once the sound no longer wants them.
    Uint8* platformBuffer(int id, int bytes) {
        std::lock_guard lock(mutex);
        if (id < 1 || id > static_cast<int>(entries.size()) || bytes < 0) return nullptr;
        Entry& e = entries[id - 1];
        if (e.state != State::Handed) {
            SDL_free(std::exchange(e.samples, nullptr));
            return nullptr;
        }
        if (bytes == 0 || e.samples) return bytes == 0 ? e.samples : nullptr;
        e.samples = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes)));
        e.sampleBytes = e.samples ? static_cast<Uint32>(bytes) : 0;
        return e.samples;
    }

    void platformDecoded(int id, bool ok) {
        std::unique_lock lock(mutex);
        if (id < 1 || id > static_cast<int>(entries.size())) return;
        Entry& e = entries[id - 1];
        Uint8* samples = std::exchange(e.samples, nullptr);
        // Decoded inline meanwhile: that chunk stays.
        if (e.state != State::Handed) {
            SDL_free(samples);
            return;
        }
        Mix_Chunk* chunk = ok && samples ? Mix_QuickLoad_RAW(samples, e.sampleBytes) : nullptr;
        if (!chunk) {
            SDL_free(samples);
            // What the platform could not read, the mixer may.
            decode(lock, id);
            return;
        }
        chunk->allocated = 1;  // the mixer frees the samples with the chunk
        queue.erase(std::remove(queue.begin(), queue.end(), id), queue.end());
        ready(id, chunk);
    }

    // With the lock held: `id` is decoded (or failed, chunk null); the plays
    // waiting for it start.
    void ready(int id, Mix_Chunk* chunk) {
        Entry& e = entries[id - 1];
        e.chunk = chunk;
        e.state = chunk != nullptr ? State::Ready : State::Failed;
        for (std::size_t c = 0; c < waiting.size(); ++c) {
            if (waiting[c].id != id) continue;
            if (chunk != nullptr) Mix_PlayChannel(static_cast<int>(c), chunk, waiting[c].loops);
            waiting[c] = {};
        }
        changed.notify_all();
    }

    // The worker's job, one per sound loaded: the next sound left, unless a
    // play has decoded it meanwhile.
    void decodeNext() {
        std::unique_lock lock(mutex);
        if (quit || queue.empty()) return;
        // A sound a channel waits for goes first.
        auto next = std::find_if(queue.begin(), queue.end(), [&](int id) {
            return std::any_of(waiting.begin(), waiting.end(),
                               [id](const Waiting& w) { return w.id == id; });
        });
        if (next == queue.end()) next = queue.begin();
        const int id = *next;
        queue.erase(next);
        decode(lock, id);
    }
};

std::unique_ptr<MixerAudio> MixerAudio::open(const AudioOptions& options) {
    if (mixerInUse || options.channels < 1) return nullptr;
    // Up already when an earlier open failed (it is left up, below).
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3);  // without MP3 support, loads of MP3 files just fail
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The audio subsystem stays up until SDL_Quit: quitting it here waits
        // for SDL's device-watching thread (up to 100 ms with ALSA and no
        // sound card), all of it before the first frame.
        Mix_Quit();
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
      impl_(std::make_unique<Impl>()) {
    impl_->waiting.resize(static_cast<std::size_t>(channels));
    if (impl_->worker) impl_->line = std::make_unique<background::Line>();
    int rate = 0, outChannels = 0;
    Uint16 format = 0;
    if (background::sounds::available() && Mix_QuerySpec(&rate, &format, &outChannels) != 0 &&
        format == AUDIO_S16LSB) {
        impl_->rate = rate;
        impl_->outChannels = outChannels;
        impl_->platformDecodes = true;
        background::sounds::connect(
            {.buffer = [impl = impl_.get()](int id,
                                            int bytes) { return impl->platformBuffer(id, bytes); },
             .decoded = [impl = impl_.get()](int id, bool ok) { impl->platformDecoded(id, ok); }});
    }
}

MixerAudio::~MixerAudio() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->quit = true;
    }
    impl_->changed.notify_all();
    impl_->line.reset();  // its jobs left see `quit`
    // Decodes still in the platform's hands find no one and stop.
    if (impl_->platformDecodes) background::sounds::connect({});
    Mix_HaltChannel(-1);
    for (Impl::Entry& e : impl_->entries) {
        if (e.chunk != nullptr) Mix_FreeChunk(e.chunk);
        SDL_free(e.samples);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerInUse = false;
}

Sound MixerAudio::load(const std::string& path) {
    const std::string full = resolve(resourceDir_, path);
    if (auto it = impl_->ids.find(full); it != impl_->ids.end()) return Sound{it->second};
    std::error_code ec;
    if (full.empty() || !std::filesystem::is_regular_file(full, ec)) return {};
    int id = 0;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->entries.push_back({.path = full});
        id = static_cast<int>(impl_->entries.size());
        impl_->queue.push_back(id);
        // Off the game's thread from now; the frames meanwhile go on.
        if (!impl_->hand(id) && impl_->line)
            impl_->line->post([impl = impl_.get()] { impl->decodeNext(); });
    }
    impl_->changed.notify_all();
    impl_->ids.emplace(full, id);
    return Sound{id};
}

void MixerAudio::waitLoaded() {
    std::unique_lock lock(impl_->mutex);
    for (int id = 1; id <= static_cast<int>(impl_->entries.size()); ++id) impl_->settle(lock, id);
}

bool MixerAudio::decoded(Sound sound) const {
    std::lock_guard lock(impl_->mutex);
    if (sound.id < 1 || sound.id > static_cast<int>(impl_->entries.size())) return false;
    return impl_->entries[sound.id - 1].state == Impl::State::Ready;
}

int MixerAudio::play(Sound sound, int channel, int extraLoops) {
    std::unique_lock lock(impl_->mutex);
    if (sound.id < 1 || sound.id > static_cast<int>(impl_->entries.size())) return 0;
    int which = -1;
    if (channel > 0) {
        if (channel > channels_) return 0;
        which = channel - 1;
    } else if (channel != 0 && channel != kAnyChannel) {
        return 0;
    }
    Impl::Entry& e = impl_->entries[sound.id - 1];
    if (which >= 0) {
        // A new play on the channel replaces whatever waited there.
        impl_->waiting[which] = {};
        // Someone off the frame has it in hand: the play starts when it is
        // decoded.
        if (e.state == Impl::State::Handed || e.state == Impl::State::Decoding ||
            (e.state == Impl::State::Queued && impl_->worker)) {
            if (e.state == Impl::State::Handed) background::sounds::soon(sound.id);
            haltIfPlaying(which);
            impl_->waiting[which] = {sound.id, clampLoops(extraLoops)};
            impl_->changed.notify_all();
            return channel;
        }
    }
    // The mixer's own pick would take a channel whose sound is still decoding.
    auto freeChannel = [&] {
        for (int c = reserved_; c < channels_; ++c)
            if (impl_->waiting[c].id == 0 && Mix_Playing(c) == 0) return c;
        return -1;
    };
    // An effect the platform's decoder has in hand takes its channel now and
    // starts when it comes back, a few frames late at most, rather than
    // decoding in this frame.
    if (which < 0 && e.state == Impl::State::Handed) {
        which = freeChannel();
        if (which < 0) return 0;
        background::sounds::soon(sound.id);
        impl_->waiting[which] = {sound.id, clampLoops(extraLoops)};
        return which + 1;
    }
    impl_->settle(lock, sound.id);
    if (e.state != Impl::State::Ready) return 0;
    if (which < 0) which = freeChannel();
    if (which < 0) return 0;
    const int used = Mix_PlayChannel(which, e.chunk, clampLoops(extraLoops));
    return used < 0 ? 0 : used + 1;
}

void MixerAudio::stop(int channel) {
    if (channel < 1 || channel > channels_) return;
    std::lock_guard lock(impl_->mutex);
    impl_->waiting[channel - 1] = {};
    haltIfPlaying(channel - 1);
}

void MixerAudio::stopAll() {
    std::lock_guard lock(impl_->mutex);
    for (Impl::Waiting& w : impl_->waiting) w = {};
    if (Mix_Playing(-1) > 0) Mix_HaltChannel(-1);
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
    std::lock_guard lock(impl_->mutex);
    return impl_->waiting[channel - 1].id != 0 || Mix_Playing(channel - 1) != 0;
}

std::string MixerAudio::pathOf(Sound sound) const {
    std::lock_guard lock(impl_->mutex);
    if (sound.id < 1 || sound.id > static_cast<int>(impl_->entries.size())) return {};
    return impl_->entries[sound.id - 1].path;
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
