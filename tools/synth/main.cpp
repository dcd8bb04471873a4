// synth RECIPE.sound OUT.wav [--stats] [--parts]
// Renders a sound recipe to a 44.1 kHz 16-bit WAV. --stats prints the length, peak and
// loudness, and how far the last sample is from the first (the loop's seam); --parts
// prints the level of each layer or track as it sits in the mix, for balancing.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "loudness.hpp"
#include "recipe.hpp"
#include "render.hpp"
#include "wav.hpp"

int main(int argc, char** argv) {
    bool stats = false, parts = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--stats")
            stats = true;
        else if (a == "--parts")
            parts = true;
        else
            files.push_back(a);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: synth RECIPE.sound OUT.wav [--stats] [--parts]\n");
        return 2;
    }
    try {
        const std::string& in = files[0];
        const std::string& out = files[1];
        synth::Recipe recipe = synth::loadRecipe(in);
        synth::Audio audio = synth::renderUnscaled(recipe);
        const double factor = synth::normalisingScale(recipe, audio);
        synth::scale(audio, factor);
        if (!synth::writeWav(out, audio)) {
            std::fprintf(stderr, "synth: cannot write %s\n", out.c_str());
            return 1;
        }
        // Past this the encoder's overshoot may clip: the level is the recipe's to fix.
        const double truePeak = synth::truePeakDb(audio);
        if (truePeak > -1.5)
            std::fprintf(stderr, "%s: true peak %.2f dBTP, above -1.5: lower its loudness\n",
                         in.c_str(), truePeak);
        if (stats) {
            synth::Stats s = synth::measure(audio);
            std::printf(
                "%s: %.3f s, %d ch, peak %.2f dBFS, true peak %.2f dBTP, rms %.2f dBFS, "
                "loudness %.2f LUFS (loudest 400 ms) %.2f LUFS (integrated), "
                "largest step %.4f, loop seam step %.4f\n",
                in.c_str(), s.seconds, audio.channels, s.peakDb, truePeak, s.rmsDb,
                synth::momentaryMaxLufs(audio), synth::integratedLufs(audio), s.maxStep,
                s.seamStep);
        }
        if (parts) {
            for (const synth::Part& part : recipe.parts) {
                synth::Recipe solo = recipe;
                solo.parts = {part};
                synth::Audio one = synth::renderUnscaled(solo);
                synth::scale(one, factor);
                synth::Stats s = synth::measure(one);
                std::printf("  %-16s peak %7.2f dBFS, rms %7.2f dBFS\n", part.name.c_str(),
                            s.peakDb, s.rmsDb);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
