// A sound recipe: the text format read by the synthesiser, parsed into plain data.
// notes/assets.md describes the format with examples.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

// A parse error names the file and line so the build log points at the mistake.
class RecipeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise, Partials };
enum class FilterKind { Lowpass, Highpass, Bandpass };
enum class LfoShape { Sine, Square, Random };

struct Envelope {
    double attack = 0.005;  // seconds from 0 to full
    double decay = 0.0;     // seconds from full to sustain
    double sustain = 1.0;   // level 0..1 held until the gate closes
    double release = 0.02;  // seconds from the gate's level to 0
};

struct Filter {
    FilterKind kind = FilterKind::Lowpass;
    double fromHz = 1000;
    double toHz = 1000;  // swept exponentially over the note's gate
    double q = 0.707;
};

struct Lfo {
    double rate = 0;    // Hz; 0 = off
    double depth = 0;   // semitones for vibrato, 0..1 for tremolo
    double fadeIn = 0;  // seconds until full depth
    LfoShape shape = LfoShape::Sine;
};

// How one note sounds; shared by layers and tracks.
struct Voice {
    Wave wave = Wave::Sine;
    double duty = 0.5;             // square only
    std::vector<double> partials;  // Wave::Partials: amplitude of harmonic 1, 2, 3...
    int unison = 1;                // detuned copies of each note
    double detuneCents = 0;        // spread between the outermost copies
    Envelope env;
    double sweepSemitones = 0;  // each note starts this far off its pitch...
    double sweepSeconds = 0;    // ...and glides onto it in this time
    Lfo vibrato;
    Lfo tremolo;
    std::vector<Filter> filters;  // applied in order
    double gainDb = 0;
    double pan = 0;  // -1 left .. +1 right (stereo recipes)
};

// One struck note (or chord). Times are seconds for layers, beats for tracks.
struct Event {
    double start = 0;
    double length = 0;            // how long the key is held, before the release
    std::vector<double> pitches;  // MIDI note numbers (fractional allowed); empty = a rest
    bool hit = false;             // "x": play at the part's own pitch
    double velocity = 1;
    std::optional<double> glideToMidi;  // layers: the pitch glides to this (MIDI)
    double glideSeconds = 0;
};

struct Part {
    std::string name;
    int line = 0;
    bool inBeats = false;  // track (beats at the recipe's tempo) or layer (seconds)
    Voice voice;
    double gate = 1.0;    // tracks: fraction of each note's length the key is held
    double hitMidi = 60;  // pitch of "x" hits
    std::vector<Event> events;
    double lengthBeats = 0;  // tracks: where the sequence ends, rests included
};

struct Recipe {
    int channels = 1;
    double tempo = 120;                   // beats per minute
    int meter = 4;                        // beats between bar lines "|", checked while parsing
    std::optional<double> loopBeats;      // music: exact loop length
    std::optional<double> lengthSeconds;  // effects: cut (with a short fade) to this
    double peakDb = -3;                   // peaks are normalised to this...
    double gainDb = 0;                    // ...then lowered by this
    // Or the level is set by loudness instead of the peak: the loudest 400 ms (effects)
    // or the whole file (music) is brought to this many LUFS.
    std::optional<double> loudnessLufs;
    bool loudnessIntegrated = false;
    std::uint32_t seed = 1;
    std::vector<Part> parts;
};

// Parses recipe text; `name` is used in error messages ("name:line: ...").
Recipe parseRecipe(const std::string& text, const std::string& name);
Recipe loadRecipe(const std::string& path);

double midiToHz(double midi);
// "C4", "F#5", "Bb3" -> MIDI number (C4 = 60); nullopt if it is not a note name.
std::optional<double> parseNoteName(const std::string& token);

}  // namespace synth
