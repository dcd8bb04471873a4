// 16-bit PCM WAV output.
#pragma once

#include <string>

#include "render.hpp"

namespace synth {

// Returns false if the file cannot be written.
bool writeWav(const std::string& path, const Audio& audio);

}  // namespace synth
