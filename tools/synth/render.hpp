// Turns a recipe into samples: every note is rendered on its own (oscillator, envelope,
// modulation, filters) and mixed in at its start, then the mix is folded into the loop
// (music) and normalised.
#pragma once

#include <cstddef>
#include <vector>

#include "recipe.hpp"

namespace synth {

constexpr int kSampleRate = 44100;

struct Audio {
    int channels = 1;
    std::vector<std::vector<double>> samples;  // one vector per channel, -1..1 once scaled
    std::size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

// The finished sound: at the recipe's loudness, or peaking at its peak level plus its gain.
Audio render(const Recipe& recipe);

// The same before normalising, and the factor render() applies; used to measure
// one part at the level it has in the whole mix.
Audio renderUnscaled(const Recipe& recipe);
double normalisingScale(const Recipe& recipe, const Audio& unscaled);
void scale(Audio& audio, double factor);

struct Stats {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
    double maxStep = 0;   // largest jump between neighbouring samples (0..2)
    double seamStep = 0;  // jump from the last sample back to the first, as a loop plays
};

Stats measure(const Audio& audio);

}  // namespace synth
