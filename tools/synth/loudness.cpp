/*
 * Measures a rendered sound with libebur128. Each public function builds its own meter in the one
 * mode it needs, pushes the whole sound through feed, then reads the result. Only the momentary
 * measure reads after every hop, because the meter reports just its latest window.
 */
#include "loudness.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace synth {
namespace {

constexpr std::size_t kStep = kSampleRate / 10;  // the meter's own 100 ms hop

struct Meter {
    explicit Meter(const Audio& audio, int mode)
        : state(ebur128_init(static_cast<unsigned>(audio.channels), kSampleRate, mode),
                [](ebur128_state* s) { ebur128_destroy(&s); }),
          channels(audio.channels) {
        if (!state) throw std::runtime_error("cannot start the loudness meter");
        // Dual mono counts the single channel twice, which reads about 3 LU louder than plain
        // mono.
        if (channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
    }
    // The deleter is a lambda because ebur128_destroy takes the address of the pointer.
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state;
    int channels;
};

// Feeds the sound, then `padFrames` of silence, 100 ms at a time; `each` runs after
// every hop.
template <typename Each>
void feed(Meter& meter, const Audio& audio, std::size_t padFrames, Each each) {
    const std::size_t total = audio.frames() + padFrames;
    std::vector<double> frames;
    for (std::size_t start = 0; start < total; start += kStep) {
        const std::size_t n = std::min(kStep, total - start);
        // Zeroed on every hop, so frames past the sound's end stay silent. Samples are
        // interleaved: in stereo, frame 2 of channel 1 lands at index 5.
        frames.assign(n * static_cast<std::size_t>(meter.channels), 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < meter.channels; ++c)
                if (start + i < audio.frames())
                    frames[i * static_cast<std::size_t>(meter.channels) +
                           static_cast<std::size_t>(c)] = audio.samples[c][start + i];
        ebur128_add_frames_double(meter.state.get(), frames.data(), n);
        each();
    }
}

}  // namespace

double momentaryMaxLufs(const Audio& audio) {
    Meter meter(audio, EBUR128_MODE_M);
    double loudest = -HUGE_VAL;
    // Four hops of silence make 400 ms, so a 250 ms sound gets 650 ms in seven hops, the last one
    // half length.
    feed(meter, audio, 4 * kStep, [&] {
        double m = 0;
        if (ebur128_loudness_momentary(meter.state.get(), &m) == EBUR128_SUCCESS)
            loudest = std::max(loudest, m);
    });
    return loudest;
}

double integratedLufs(const Audio& audio) {
    Meter meter(audio, EBUR128_MODE_I);
    feed(meter, audio, 0, [] {});
    double loudness = -HUGE_VAL;
    ebur128_loudness_global(meter.state.get(), &loudness);
    return loudness;
}

double truePeakDb(const Audio& audio) {
    Meter meter(audio, EBUR128_MODE_TRUE_PEAK);
    feed(meter, audio, 0, [] {});
    double peak = 0;
    for (int c = 0; c < audio.channels; ++c) {
        double p = 0;
        ebur128_true_peak(meter.state.get(), static_cast<unsigned>(c), &p);
        peak = std::max(peak, p);
    }
    // Silence or an empty sound gives -200 instead of the logarithm of zero; a peak of 0.5 gives
    // about -6.02.
    return peak > 0 ? 20 * std::log10(peak) : -200.0;
}

}  // namespace synth
