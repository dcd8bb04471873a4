/*
 * Renders a parsed Recipe to samples and measures the result. Every pitch of every event becomes a
 * NoteEvent, which the Mixer synthesises, filters and adds to shared channel buffers that grow as
 * needed. Only then is the mix folded into a loop or set to a fixed length, and the level is set
 * last, because it depends on the finished mix. Random values come from seeds derived from the
 * recipe's seed and each note's place in it, so the same recipe gives the same noise each time.
 */
#include "render.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "loudness.hpp"

namespace synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Mixes a seed with an index into a new seed. Chained calls go from recipe to part, event, chord
// note and unison copy. Unsigned arithmetic wraps by definition, so overflow here is intended.
std::uint32_t hash(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Uniform in -1..1; every note gets its own stream, so the output never depends on
// the order the notes are rendered in.
class Noise {
  public:
    // A xorshift generator started at 0 would stay at 0 for good, so that seed is swapped for
    // another.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x1234567u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// Gives a value in -1..1 at time t, scaled down during the fade-in. The caller applies the depth.
double lfoValue(const Lfo& lfo, double t, std::uint32_t seed) {
    double x = lfo.rate * t;
    double v = 0;
    switch (lfo.shape) {
        case LfoShape::Sine:
            v = std::sin(kTwoPi * x);
            break;
        case LfoShape::Square:
            // The tanh rounds the edges of the square, so pitch or level slides quickly instead of
            // jumping. Dividing by tanh(4) brings the peaks back to 1.
            v = std::tanh(4 * std::sin(kTwoPi * x)) / std::tanh(4.0);
            break;
        case LfoShape::Random: {
            // Random levels joined by straight lines: jittery but without steps.
            auto i = static_cast<std::uint32_t>(x);
            double f = x - std::floor(x);
            double a = hash(seed, i) / 2147483648.0 - 1.0;
            double b = hash(seed, i + 1) / 2147483648.0 - 1.0;
            v = a + (b - a) * f;
            break;
        }
    }
    double fade = lfo.fadeIn > 0 ? std::min(1.0, t / lfo.fadeIn) : 1.0;
    return v * fade;
}

// Linear attack, cubic decay to the sustain level, then a squared release once the gate closes.
// With sustain 0.5, halfway through the decay gives 0.5 + 0.5 * 0.125 = 0.5625. Times of 0 skip
// their stage without a division.
double envelopeLevel(const Envelope& env, double t, double gate) {
    auto held = [&](double u) {
        if (u < env.attack) return u / env.attack;
        u -= env.attack;
        if (u < env.decay) {
            double x = 1 - u / env.decay;
            return env.sustain + (1 - env.sustain) * x * x * x;
        }
        return env.sustain;
    };
    if (t < gate) return held(t);
    // The release starts from the level reached when the gate closed, so a note let go during its
    // attack or decay fades without a jump.
    double level = held(gate);
    if (env.release <= 0) return 0;
    double r = (t - gate) / env.release;
    if (r >= 1) return 0;
    return level * (1 - r) * (1 - r);
}

// Removes the step of a saw or square at a phase wrap, so high notes do not alias.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Returns one sample for a phase in 0..1. Noise ignores the phase and takes the next value of its
// stream.
double oscillator(const Voice& v, double phase, double dt, double hz, Noise& noise) {
    switch (v.wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Saw:
            return 2 * phase - 1 - polyBlep(phase, dt);
        case Wave::Square: {
            double s = phase < v.duty ? 1.0 : -1.0;
            s += polyBlep(phase, dt);
            // The falling edge lies at phase == duty, so the phase is shifted to make that point
            // the wrap, and the sign is reversed because the step goes down.
            s -= polyBlep(std::fmod(phase + 1 - v.duty, 1.0), dt);
            // The mean of the raw pulse is 2 * duty - 1. For a duty of 0.25 that is -0.5, so the
            // levels become 1.5 and -0.5.
            return s - (2 * v.duty - 1);  // no DC for narrow pulses
        }
        case Wave::Triangle:
            if (phase < 0.25) return 4 * phase;
            if (phase < 0.75) return 2 - 4 * phase;
            return 4 * phase - 4;
        case Wave::Noise:
            return noise.next();
        case Wave::Partials: {
            double sum = 0, norm = 0;
            for (std::size_t k = 0; k < v.partials.size(); ++k) {
                // Harmonics too high to be played still count here, so dropping them does not make
                // the remaining ones louder.
                norm += std::abs(v.partials[k]);
                if ((k + 1) * hz < kSampleRate * 0.45)
                    sum += v.partials[k] * std::sin(kTwoPi * (k + 1) * phase);
            }
            return norm > 0 ? sum / norm : 0;
        }
    }
    return 0;
}

// Topology-preserving state-variable filter: stays stable while its cut-off moves.
class SvFilter {
  public:
    explicit SvFilter(const Filter& f) : f_(f) {}
    double process(double x, double progress) {
        // Moves by equal ratios, as pitch is heard: from 200 to 800 Hz, the halfway point is 400
        // Hz. Both ends must be above 0, which the parser checks.
        double hz = f_.fromHz * std::pow(f_.toHz / f_.fromHz, progress);
        // Keeps the cut-off below half the sample rate, where the tangent would go to infinity.
        hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
        double g = std::tan(std::numbers::pi * hz / kSampleRate);
        double k = 1 / f_.q;
        double a1 = 1 / (1 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2_;
        double v1 = a1 * ic1_ + a2 * v3;
        double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // The two integrator states carry over to the next sample, so each channel of each note
        // needs a filter of its own.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (f_.kind) {
            case FilterKind::Lowpass:
                return v2;
            case FilterKind::Highpass:
                return x - k * v1 - v2;
            case FilterKind::Bandpass:
                return k * v1;  // unity gain at the centre
        }
        return x;
    }

  private:
    Filter f_;
    double ic1_ = 0, ic2_ = 0;
};

struct NoteEvent {
    double startMidi = 69;
    std::optional<double> glideToMidi;
    double glideSeconds = 0;
    double gateSeconds = 0.1;
    double velocity = 1;
    std::uint32_t seed = 1;
};

class Mixer {
  public:
    explicit Mixer(int channels) : out_(channels) {}

    // Renders all unison copies of a note into a temporary buffer, filters their sum, and adds it
    // to the mix from startFrame on. Filtering per note lets each one run its own cut-off sweep.
    void add(const Voice& v, const NoteEvent& note, std::size_t startFrame) {
        // With filters, a little extra time lets them ring out after the release.
        const double tail = v.filters.empty() ? 0.0 : 0.02;
        const auto frames = static_cast<std::size_t>(
            std::ceil((note.gateSeconds + v.env.release + tail) * kSampleRate));
        const int channels = static_cast<int>(out_.size());
        std::vector<std::vector<double>> buf(channels, std::vector<double>(frames, 0.0));
        // Dividing by the square root of the copies keeps the power about equal, since detuned
        // copies do not add up in step.
        const double amp = std::pow(10.0, v.gainDb / 20) * note.velocity / std::sqrt(v.unison);

        for (int copy = 0; copy < v.unison; ++copy) {
            // Spreads the copies evenly over -0.5..0.5. Three copies at 20 cents are detuned by
            // -0.1, 0 and +0.1 semitones and panned by -0.3, 0 and +0.3 around the voice's own
            // position.
            double spread = v.unison > 1 ? copy / double(v.unison - 1) - 0.5 : 0.0;
            double detune = v.detuneCents * spread / 100.0;
            double pan = std::clamp(v.pan + spread * 0.6, -1.0, 1.0);
            double gains[2] = {1, 0};
            if (channels == 2) {
                // Equal-power panning: the squares of the two gains add up to 1. In the centre
                // both are about 0.707; at -1 the left gain is 1 and the right 0.
                double angle = (pan + 1) * std::numbers::pi / 4;
                gains[0] = std::cos(angle);
                gains[1] = std::sin(angle);
            }
            std::uint32_t seed = hash(note.seed, static_cast<std::uint32_t>(copy));
            Noise noise(seed);
            // Copies start at different phases so they beat rather than add up in step.
            double phase = v.unison > 1 ? (hash(seed, 7) % 1000) / 1000.0 : 0.0;
            for (std::size_t n = 0; n < frames; ++n) {
                double t = double(n) / kSampleRate;
                double midi = note.startMidi + detune;
                if (note.glideToMidi) {
                    double x = note.glideSeconds > 0 ? std::min(1.0, t / note.glideSeconds) : 1;
                    // Adds the distance of the glide instead of setting the pitch, so the copy's
                    // detune stays in place.
                    midi += (*note.glideToMidi - note.startMidi) * x;
                }
                if (v.sweepSemitones != 0) {
                    double x = v.sweepSeconds > 0 ? std::min(1.0, t / v.sweepSeconds) : 1;
                    // The offset shrinks to 0: a sweep of 12 over 0.1 seconds is still 6 semitones
                    // off after 0.05.
                    midi += v.sweepSemitones * (1 - x);
                }
                if (v.vibrato.rate > 0) midi += v.vibrato.depth * lfoValue(v.vibrato, t, seed);
                double hz = midiToHz(midi);
                // Half a cycle per sample is the limit, so the two correction ranges of polyBlep
                // can't overlap.
                double dt = std::min(hz / kSampleRate, 0.5);
                double s = oscillator(v, phase, dt, hz, noise);
                phase += dt;
                phase -= std::floor(phase);
                double level = envelopeLevel(v.env, t, note.gateSeconds);
                if (v.tremolo.rate > 0)
                    level *= 1 - v.tremolo.depth * (0.5 + 0.5 * lfoValue(v.tremolo, t, seed + 1));
                s *= level * amp;
                for (int c = 0; c < channels; ++c) buf[c][n] += s * gains[c];
            }
        }
        for (int c = 0; c < channels; ++c) {
            std::vector<SvFilter> filters(v.filters.begin(), v.filters.end());
            for (std::size_t n = 0; n < frames; ++n) {
                double t = double(n) / kSampleRate;
                // Filter sweeps end when the gate closes, and the release is heard at the final
                // cut-off.
                double progress = note.gateSeconds > 0 ? std::min(1.0, t / note.gateSeconds) : 1;
                double x = buf[c][n];
                for (SvFilter& f : filters) x = f.process(x, progress);
                buf[c][n] = x;
            }
            auto& dst = out_[c];
            if (dst.size() < startFrame + frames) dst.resize(startFrame + frames, 0.0);
            for (std::size_t n = 0; n < frames; ++n) dst[startFrame + n] += buf[c][n];
        }
    }

    std::vector<std::vector<double>>& channels() { return out_; }

  private:
    std::vector<std::vector<double>> out_;
};

std::size_t toFrames(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

}  // namespace

// Produces the mix at its raw level, so that the caller can measure it before choosing a factor.
Audio renderUnscaled(const Recipe& recipe) {
    Mixer mixer(recipe.channels);
    const double secondsPerBeat = 60.0 / recipe.tempo;

    for (std::size_t p = 0; p < recipe.parts.size(); ++p) {
        const Part& part = recipe.parts[p];
        // The seed depends on the part's position, so adding a part above others changes the
        // random values of those below.
        std::uint32_t partSeed = hash(recipe.seed, static_cast<std::uint32_t>(p));
        for (std::size_t e = 0; e < part.events.size(); ++e) {
            const Event& ev = part.events[e];
            std::vector<double> pitches = ev.pitches;
            if (ev.hit) pitches = {part.hitMidi};
            double start = part.inBeats ? ev.start * secondsPerBeat : ev.start;
            // At tempo 120 a one-beat note with gate 0.5 is held for 0.25 seconds, while the next
            // note still starts after a full beat.
            double gate = part.inBeats ? ev.length * secondsPerBeat * part.gate : ev.length;
            for (std::size_t k = 0; k < pitches.size(); ++k) {
                NoteEvent note;
                note.startMidi = pitches[k];
                note.glideToMidi = ev.glideToMidi;
                note.glideSeconds = ev.glideSeconds;
                note.gateSeconds = gate;
                note.velocity = ev.velocity;
                note.seed = hash(hash(partSeed, static_cast<std::uint32_t>(e)),
                                 static_cast<std::uint32_t>(k));
                mixer.add(part.voice, note, toFrames(start));
            }
        }
    }

    auto& mix = mixer.channels();
    std::size_t frames = 0;
    for (auto& ch : mix) frames = std::max(frames, ch.size());
    for (auto& ch : mix) ch.resize(frames, 0.0);

    std::size_t length = frames;
    if (recipe.loopBeats) {
        // Tails that ring past the loop's end are added onto its start, where they
        // would sound when the loop plays again: the seam is continuous.
        length = toFrames(*recipe.loopBeats * secondsPerBeat);
        for (auto& ch : mix) {
            std::vector<double> folded(length, 0.0);
            // The modulo also handles a tail longer than the loop, which wraps round more than
            // once.
            for (std::size_t i = 0; i < ch.size(); ++i) folded[i % length] += ch[i];
            ch = std::move(folded);
        }
    } else if (recipe.lengthSeconds) {
        length = toFrames(*recipe.lengthSeconds);
        // Taken before the channels are resized. A sound shorter than the requested length is
        // padded with silence and needs no fade.
        bool cut = length < frames;
        for (auto& ch : mix) {
            ch.resize(length, 0.0);
            if (!cut) continue;
            std::size_t fade = std::min<std::size_t>(length, kSampleRate / 200);
            // Works backwards over the last 5 ms: the final sample is multiplied by 0 and earlier
            // ones by more, which avoids a click at the cut.
            for (std::size_t i = 0; i < fade; ++i) ch[length - 1 - i] *= double(i) / double(fade);
        }
    }

    Audio audio;
    audio.channels = recipe.channels;
    audio.samples = std::move(mix);
    return audio;
}

// Returns the factor that brings the mix to the recipe's level. A mix at -20 LUFS with a target of
// -16 gets 10^(4/20), about 1.58. Silence has no usable peak, and a loudness reading that is not
// finite can't be used either, so the factor is then 0.
double normalisingScale(const Recipe& recipe, const Audio& unscaled) {
    if (recipe.loudnessLufs) {
        const double now =
            recipe.loudnessIntegrated ? integratedLufs(unscaled) : momentaryMaxLufs(unscaled);
        return std::isfinite(now) ? std::pow(10.0, (*recipe.loudnessLufs - now) / 20) : 0.0;
    }
    double peak = 0;
    for (const auto& ch : unscaled.samples)
        for (double s : ch) peak = std::max(peak, std::abs(s));
    // With peakDb -3, gainDb -6 and a measured peak of 0.5, the target is 10^(-9/20), about 0.355,
    // and the factor about 0.71.
    return peak > 0 ? std::pow(10.0, (recipe.peakDb + recipe.gainDb) / 20) / peak : 0.0;
}

void scale(Audio& audio, double factor) {
    for (auto& ch : audio.samples)
        for (double& s : ch) s *= factor;
}

Audio render(const Recipe& recipe) {
    Audio audio = renderUnscaled(recipe);
    // The factor is worked out in full before scale() starts to change the samples it was measured
    // from.
    scale(audio, normalisingScale(recipe, audio));
    return audio;
}

// Peak and RMS are taken over all channels together, and the steps are the largest found in any
// channel. Without frames it returns early, which avoids dividing by 0 and reading a first sample
// that does not exist.
Stats measure(const Audio& audio) {
    Stats st;
    const std::size_t frames = audio.frames();
    st.seconds = double(frames) / kSampleRate;
    if (frames == 0) return st;
    double peak = 0, sum = 0;
    for (const auto& ch : audio.samples) {
        for (std::size_t i = 0; i < frames; ++i) {
            double s = ch[i];
            peak = std::max(peak, std::abs(s));
            sum += s * s;
            if (i > 0) st.maxStep = std::max(st.maxStep, std::abs(s - double(ch[i - 1])));
        }
        // The jump from the last sample back to the first, as heard when the audio repeats.
        st.seamStep = std::max(st.seamStep, std::abs(double(ch[0]) - double(ch[frames - 1])));
    }
    // Silence has no logarithm, so it is reported as -200 dB.
    auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
    st.peakDb = db(peak);
    st.rmsDb = db(std::sqrt(sum / double(frames * audio.samples.size())));
    return st;
}

}  // namespace synth
