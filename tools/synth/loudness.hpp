// Loudness of a rendered sound, EBU R128 (libebur128), as the game plays it: a mono
// effect comes out of both speakers, so it is measured as dual mono.
#pragma once

#include "render.hpp"

namespace synth {

// The loudest 400 ms window (momentary loudness), in LUFS. A sound shorter than the
// window is measured with the silence that follows it.
double momentaryMaxLufs(const Audio& audio);
// Integrated loudness over the whole file, gated, in LUFS: the measure for music.
double integratedLufs(const Audio& audio);
// The highest inter-sample peak of any channel (4x oversampled), in dBTP.
double truePeakDb(const Audio& audio);

}  // namespace synth
