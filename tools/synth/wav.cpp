/*
 * Writes the audio as a 16-bit PCM WAV file, header first and then the interleaved samples, with
 * each number emitted low byte first whatever the host's byte order.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {
namespace {

void put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool writeWav(const std::string& path, const Audio& audio) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto channels = static_cast<std::uint16_t>(audio.channels);
    const auto dataBytes = static_cast<std::uint32_t>(audio.frames() * channels * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        for (int c = 0; c < channels; ++c) {
            // Clamp first, as a value past full scale would not fit in 16 bits.
            double v = std::clamp(static_cast<double>(audio.samples[c][i]), -1.0, 1.0);
            auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
            put16(out, static_cast<std::uint16_t>(s));
        }
    }
    // Flushing brings out late write errors before the stream state is returned.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace synth
