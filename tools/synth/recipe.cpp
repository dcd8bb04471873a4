/*
 * Turns recipe text into a Recipe, or stops at the first mistake with a RecipeError that names the
 * place. The text is cut into numbered lists of words, and a Parser walks through them once,
 * tracking which block it is in. Layers and tracks share one set of voice settings, while tracks
 * and patterns build up a Sequence whose position moves forward with each note, rest or played
 * pattern. A block is stored when its "end" is reached, and checks that need the whole recipe run
 * after the last line. The current line number has to be set before a helper runs, because error
 * messages read it.
 */
#include "recipe.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace synth {
namespace {

// Tolerance in beats for comparing sums of note lengths. Ten lengths of 0.1 add up to
// 0.9999999999999999, which must still count as 1.
constexpr double kEpsilon = 1e-9;

// The words of one source line. Lines without words are dropped by splitLines, so the parser can
// read tokens[0] without a check.
struct Line {
    int number = 0;
    std::vector<std::string> tokens;
};

// '#' starts a comment only at the start of a word, so "F#5" stays a note.
std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are dropped, so error messages give the line
        // number seen in an editor.
        ++number;
        Line line{number, {}};
        std::istringstream words(raw);
        std::string word;
        // Extraction splits on any white space, which also removes the '\r' left by Windows line
        // endings.
        while (words >> word) {
            if (word[0] == '#') break;
            line.tokens.push_back(word);
        }
        if (!line.tokens.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

class Parser {
  public:
    Parser(const std::string& text, std::string name)
        : name_(std::move(name)), lines_(splitLines(text)) {}

    Recipe parse();

  private:
    // Notes collected for the open track or pattern. position is where the next note starts;
    // barStart stays empty until the first "|", so an upbeat before it can have any length.
    struct Sequence {
        std::vector<Event> events;
        double position = 0;  // beats
        std::optional<double> barStart;
    };
    // A finished sequence. The length is kept apart from the events because rests at the end leave
    // no event behind, yet must still take up time when the pattern is played.
    struct Pattern {
        std::vector<Event> events;
        double length = 0;
    };

    // Throws with "name:line: message", or with "name: message" when line_ is 0, which is used for
    // errors that belong to no single line.
    [[noreturn]] void fail(const std::string& message) const {
        std::string where = line_ > 0 ? name_ + ":" + std::to_string(line_) : name_;
        throw RecipeError(where + ": " + message);
    }

    double number(const std::string& token) const;
    double pitchValue(const std::string& token) const;  // Hz or a note name -> MIDI
    void expectArgs(const Line& l, std::size_t min, std::size_t max) const;
    bool voiceKey(const Line& l, Voice& voice);
    void noteLine(const Line& l, Sequence& seq);
    void noteToken(const std::string& token, Sequence& seq);
    void play(const Line& l, Sequence& seq);
    void checkBars(Sequence& seq);

    std::string name_;
    std::vector<Line> lines_;
    // Line being parsed, read by fail(). The checks after the main loop set it again to point at
    // the line they complain about, or to 0 for none.
    int line_ = 0;
    Recipe recipe_;
    // Filled at a pattern's "end", so a pattern can play those completed above it but not itself.
    std::map<std::string, Pattern> patterns_;
};

// std::stod stops quietly at the first character it can't use, so the count of characters used is
// compared with the full size: "4x" uses 1 of 2 and is refused. For "1/3" the slash is at 1, each
// side is read separately, and the result is 0.333...
double Parser::number(const std::string& token) const {
    // Beats may be written as fractions ("1/3" for a triplet).
    auto slash = token.find('/');
    try {
        std::size_t used = 0;
        if (slash != std::string::npos) {
            double a = std::stod(token.substr(0, slash), &used);
            if (used != slash) throw std::invalid_argument(token);
            std::string rest = token.substr(slash + 1);
            double b = std::stod(rest, &used);
            if (used != rest.size() || b == 0) throw std::invalid_argument(token);
            return a / b;
        }
        double v = std::stod(token, &used);
        if (used != token.size()) throw std::invalid_argument(token);
        // std::stod accepts "inf" and "nan", which would slip through range checks such as "below
        // 0".
        if (!std::isfinite(v)) throw std::invalid_argument(token);
        return v;
    } catch (const std::logic_error&) {
        fail("not a number: '" + token + "'");
    }
}

// Note names are tried first, and whatever is not one must be a frequency. 880 Hz gives 69 + 12 *
// log2(2) = 81, the same as "A5". Zero and below are refused because they have no logarithm.
double Parser::pitchValue(const std::string& token) const {
    if (auto midi = parseNoteName(token)) return *midi;
    double hz = number(token);
    if (hz <= 0) fail("pitch must be above 0 Hz: '" + token + "'");
    return 69 + 12 * std::log2(hz / 440.0);
}

// Counts the values after the keyword. Call it before reading values by index, since the arg
// helpers index the tokens without a bounds check.
void Parser::expectArgs(const Line& l, std::size_t min, std::size_t max) const {
    std::size_t n = l.tokens.size() - 1;
    if (n < min || n > max) {
        std::string want =
            min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
        fail("'" + l.tokens[0] + "' takes " + want + " values, got " + std::to_string(n));
    }
}

// Returns false, with the voice unchanged, when the keyword is not a voice setting, so that the
// caller can try its own. A repeated setting replaces the earlier one, except filters, which add
// up to a chain in the order written.
bool Parser::voiceKey(const Line& l, Voice& v) {
    const std::string& key = l.tokens[0];
    auto arg = [&](std::size_t i) { return number(l.tokens[i]); };
    if (key == "wave") {
        if (l.tokens.size() < 2) fail("'wave' needs a kind");
        const std::string& kind = l.tokens[1];
        if (kind == "partials") {
            if (l.tokens.size() < 3) fail("'wave partials' needs at least one amplitude");
            v.wave = Wave::Partials;
            // Cleared so that a second "wave partials" line replaces the list instead of extending
            // it.
            v.partials.clear();
            for (std::size_t i = 2; i < l.tokens.size(); ++i) v.partials.push_back(arg(i));
            return true;
        }
        if (kind == "square") {
            expectArgs(l, 1, 2);
            v.wave = Wave::Square;
            // Without a value the duty goes back to 0.5, so an earlier "wave square 0.2" leaves no
            // trace.
            v.duty = l.tokens.size() > 2 ? arg(2) : 0.5;
            if (v.duty <= 0 || v.duty >= 1) fail("square duty must be between 0 and 1");
            return true;
        }
        expectArgs(l, 1, 1);
        if (kind == "sine")
            v.wave = Wave::Sine;
        else if (kind == "saw")
            v.wave = Wave::Saw;
        else if (kind == "triangle")
            v.wave = Wave::Triangle;
        else if (kind == "noise")
            v.wave = Wave::Noise;
        else
            fail("unknown wave '" + kind + "' (sine square saw triangle noise partials)");
        return true;
    }
    if (key == "env") {
        expectArgs(l, 4, 4);
        // The values come in the order attack, decay, sustain, release; the third is a level and
        // the others are times in seconds.
        v.env = {arg(1), arg(2), arg(3), arg(4)};
        if (v.env.attack < 0 || v.env.decay < 0 || v.env.release < 0)
            fail("envelope times must not be negative");
        if (v.env.sustain < 0 || v.env.sustain > 1) fail("sustain level must be 0..1");
        return true;
    }
    if (key == "unison") {
        expectArgs(l, 2, 2);
        v.unison = static_cast<int>(arg(1));
        v.detuneCents = arg(2);
        if (v.unison < 1 || v.unison > 8) fail("unison takes 1 to 8 copies");
        return true;
    }
    if (key == "sweep") {
        expectArgs(l, 2, 2);
        v.sweepSemitones = arg(1);
        v.sweepSeconds = arg(2);
        if (v.sweepSeconds < 0) fail("sweep time must not be negative");
        return true;
    }
    if (key == "vibrato" || key == "tremolo") {
        expectArgs(l, 2, 4);
        Lfo lfo;
        lfo.rate = arg(1);
        lfo.depth = arg(2);
        // The shape word and the fade-in time may come in either order: whatever is not a shape
        // name must be a number.
        for (std::size_t i = 3; i < l.tokens.size(); ++i) {
            const std::string& t = l.tokens[i];
            if (t == "sine")
                lfo.shape = LfoShape::Sine;
            else if (t == "square")
                lfo.shape = LfoShape::Square;
            else if (t == "random")
                lfo.shape = LfoShape::Random;
            else
                lfo.fadeIn = number(t);
        }
        if (lfo.rate < 0) fail("rate must not be negative");
        // Tremolo depth scales the level and must stay within 0..1. Vibrato depth is in semitones,
        // so it has no such limit.
        if (key == "tremolo") {
            if (lfo.depth < 0 || lfo.depth > 1) fail("tremolo depth must be 0..1");
            v.tremolo = lfo;
        } else {
            v.vibrato = lfo;
        }
        return true;
    }
    if (key == "lowpass" || key == "highpass" || key == "bandpass") {
        expectArgs(l, 1, 4);
        Filter f;
        f.kind = key == "lowpass"    ? FilterKind::Lowpass
                 : key == "highpass" ? FilterKind::Highpass
                                     : FilterKind::Bandpass;
        // With one frequency the cut-off stands still, as both ends are equal. In "lowpass 800 200
        // q 2" the second number replaces toHz and i moves to 3, the "q" there takes the 2, and i
        // ends at 5, the number of tokens. Anything left over is an error.
        f.fromHz = f.toHz = arg(1);
        std::size_t i = 2;
        if (i < l.tokens.size() && l.tokens[i] != "q") f.toHz = arg(i++);
        if (i < l.tokens.size()) {
            if (l.tokens[i] != "q" || i + 1 >= l.tokens.size()) fail("expected 'q VALUE'");
            f.q = arg(i + 1);
            i += 2;
        }
        if (i != l.tokens.size()) fail("too many values for '" + key + "'");
        if (f.fromHz <= 0 || f.toHz <= 0) fail("cut-off must be above 0 Hz");
        if (f.q <= 0) fail("q must be above 0");
        v.filters.push_back(f);
        return true;
    }
    if (key == "gain") {
        expectArgs(l, 1, 1);
        v.gainDb = arg(1);
        return true;
    }
    if (key == "pan") {
        expectArgs(l, 1, 1);
        v.pan = arg(1);
        if (v.pan < -1 || v.pan > 1) fail("pan must be -1..1");
        return true;
    }
    return false;
}

// Called at each "|": compares the beats since the previous bar line with the meter, then starts a
// new bar. With meter 4, a bar from beat 4 to 7.5 fails with "bar has 3.5 beats, meter is 4". Two
// bar lines with nothing between them fail too, also when one ends a line and the other starts the
// next. A meter of 0 turns the check off.
void Parser::checkBars(Sequence& seq) {
    if (seq.barStart && recipe_.meter > 0) {
        double beats = seq.position - *seq.barStart;
        if (std::abs(beats - recipe_.meter) > kEpsilon) {
            std::ostringstream msg;
            msg << "bar has " << beats << " beats, meter is " << recipe_.meter;
            fail(msg.str());
        }
    }
    seq.barStart = seq.position;
}

// Reads from the back: velocity after '*', then length after ':', then the pitches.
// "C4+E4:1/2*0.8" at position 2 gives an event at 2 with length 0.5, velocity 0.8 and pitches 60
// and 64, and moves the position to 2.5.
void Parser::noteToken(const std::string& token, Sequence& seq) {
    // PITCHES:BEATS[*VELOCITY], PITCHES = r | x | NOTE(+NOTE)*
    Event e;
    std::string body = token;
    auto star = body.find('*');
    if (star != std::string::npos) {
        e.velocity = number(body.substr(star + 1));
        if (e.velocity < 0) fail("velocity must not be negative");
        body = body.substr(0, star);
    }
    auto colon = body.find(':');
    if (colon == std::string::npos) fail("a note needs a length in beats: '" + token + "'");
    std::string pitches = body.substr(0, colon);
    e.length = number(body.substr(colon + 1));
    if (e.length <= 0) fail("note length must be above 0: '" + token + "'");
    e.start = seq.position;
    seq.position += e.length;
    // A rest has already moved the position on, so it needs no event.
    if (pitches == "r") return;
    if (pitches == "x") {
        e.hit = true;
    } else {
        std::size_t from = 0;
        // The bound includes the size itself, so that "C4+" goes round once more with an empty
        // name and is refused instead of passing as "C4".
        while (from <= pitches.size()) {
            auto plus = pitches.find('+', from);
            std::string one =
                pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
            auto midi = parseNoteName(one);
            if (!midi) fail("not a note: '" + one + "' in '" + token + "'");
            e.pitches.push_back(*midi);
            if (plus == std::string::npos) break;
            from = plus + 1;
        }
    }
    seq.events.push_back(std::move(e));
}

// Copies a pattern's events to the current position, once per repeat. With a pattern of 4 beats,
// "play riff +12 x2" at position 8 puts copies at 8 and 12, an octave up, and leaves the position
// at 16.
void Parser::play(const Line& l, Sequence& seq) {
    // play NAME [+SEMITONES|-SEMITONES] [xTIMES]
    if (l.tokens.size() < 2 || l.tokens.size() > 4) fail("use 'play PATTERN [+N] [xN]'");
    auto found = patterns_.find(l.tokens[1]);
    if (found == patterns_.end()) fail("no pattern '" + l.tokens[1] + "' defined above");
    double transpose = 0;
    int times = 1;
    for (std::size_t i = 2; i < l.tokens.size(); ++i) {
        const std::string& t = l.tokens[i];
        if (t[0] == 'x') {
            times = static_cast<int>(number(t.substr(1)));
            if (times < 1) fail("repeat count must be at least 1");
        } else if (t[0] == '+' || t[0] == '-') {
            transpose = number(t);
        } else {
            fail("expected +N, -N or xN after the pattern name, got '" + t + "'");
        }
    }
    const Pattern& p = found->second;
    for (int k = 0; k < times; ++k) {
        // Taken by value, because the stored pattern must stay unshifted for the next repeat or
        // "play". Hits carry no pitches, so transposing leaves them as they are.
        for (Event e : p.events) {
            e.start += seq.position;
            for (double& m : e.pitches) m += transpose;
            seq.events.push_back(std::move(e));
        }
        seq.position += p.length;
    }
}

void Parser::noteLine(const Line& l, Sequence& seq) {
    for (std::size_t i = 0; i < l.tokens.size(); ++i) {
        if (l.tokens[i] == "|")
            checkBars(seq);
        else
            noteToken(l.tokens[i], seq);
    }
}

// Looks at the first word alone, so the callers test their keywords before it. The remaining words
// are checked by noteToken.
bool isNoteLine(const Line& l) {
    const std::string& first = l.tokens[0];
    return first == "|" || first.find(':') != std::string::npos;
}

// Runs a small state machine: Top accepts recipe settings and block headers, and the other states
// last until "end", so blocks can't be nested. The part, sequence and layer variables live outside
// the loop because one block spans many lines.
Recipe Parser::parse() {
    // Line numbers start at 1, so 0 means the setting was not given.
    int loudnessLine = 0, peakLine = 0;  // where the level was set, for the error
    enum class Block { Top, Layer, Track, Pattern };
    Block block = Block::Top;
    Part part;
    Sequence seq;
    std::string patternName;
    // Layer settings, turned into its single event at "end".
    double at = 0, length = 0.1, pitchFrom = 69, glide = -1;
    std::optional<double> pitchTo;

    for (const Line& l : lines_) {
        line_ = l.number;
        const std::string& key = l.tokens[0];
        auto arg = [&](std::size_t i) { return number(l.tokens[i]); };

        if (block == Block::Top) {
            if (key == "layer" || key == "track" || key == "pattern") {
                expectArgs(l, 1, 1);
                part = Part{};
                part.name = l.tokens[1];
                part.line = l.number;
                seq = Sequence{};
                if (key == "layer") {
                    block = Block::Layer;
                    // Set back for each layer, or values from the previous layer would carry over.
                    at = 0, length = 0.1, pitchFrom = 69, glide = -1;
                    pitchTo.reset();
                } else if (key == "track") {
                    block = Block::Track;
                    part.inBeats = true;
                } else {
                    block = Block::Pattern;
                    patternName = l.tokens[1];
                    if (patterns_.count(patternName))
                        fail("pattern '" + patternName + "' defined twice");
                }
            } else if (key == "channels") {
                expectArgs(l, 1, 1);
                recipe_.channels = static_cast<int>(arg(1));
                if (recipe_.channels != 1 && recipe_.channels != 2) fail("channels is 1 or 2");
            } else if (key == "tempo") {
                expectArgs(l, 1, 1);
                recipe_.tempo = arg(1);
                if (recipe_.tempo <= 0) fail("tempo must be above 0");
            } else if (key == "meter") {
                expectArgs(l, 1, 1);
                // Bars are checked while notes are read, so a meter applies to the blocks below
                // it. The tempo is not used while parsing, so the last one given holds for the
                // whole recipe.
                recipe_.meter = static_cast<int>(arg(1));
                if (recipe_.meter < 0) fail("meter must not be negative");
            } else if (key == "loop") {
                expectArgs(l, 1, 1);
                recipe_.loopBeats = arg(1);
                if (*recipe_.loopBeats <= 0) fail("loop length must be above 0");
            } else if (key == "length") {
                expectArgs(l, 1, 1);
                recipe_.lengthSeconds = arg(1);
                if (*recipe_.lengthSeconds <= 0) fail("length must be above 0");
            } else if (key == "loudness") {
                expectArgs(l, 1, 2);
                recipe_.loudnessLufs = arg(1);
                if (*recipe_.loudnessLufs >= 0) fail("loudness is below 0 LUFS");
                if (l.tokens.size() > 2) {
                    if (l.tokens[2] != "integrated" && l.tokens[2] != "momentary")
                        fail("loudness is measured 'momentary' or 'integrated'");
                    recipe_.loudnessIntegrated = l.tokens[2] == "integrated";
                }
                loudnessLine = l.number;
            } else if (key == "peak") {
                peakLine = l.number;
                expectArgs(l, 1, 1);
                recipe_.peakDb = arg(1);
                if (recipe_.peakDb > 0) fail("peak must not be above 0 dBFS");
            } else if (key == "gain") {
                peakLine = l.number;
                expectArgs(l, 1, 1);
                recipe_.gainDb = arg(1);
                if (recipe_.gainDb > 0) fail("gain lowers the normalised peak: use 0 or below");
            } else if (key == "seed") {
                expectArgs(l, 1, 1);
                recipe_.seed = static_cast<std::uint32_t>(arg(1));
            } else {
                fail("unknown setting '" + key + "'");
            }
            continue;
        }

        if (key == "end") {
            expectArgs(l, 0, 0);
            if (block == Block::Pattern) {
                // The length comes from the position, not from the last event, so closing rests
                // count.
                patterns_[patternName] = Pattern{seq.events, seq.position};
            } else if (block == Block::Track) {
                part.events = seq.events;
                part.lengthBeats = seq.position;
                recipe_.parts.push_back(part);
            } else {
                Event e;
                e.start = at;
                e.length = length;
                e.pitches = {pitchFrom};
                e.glideToMidi = pitchTo;
                // A negative glide means no time was given, and the glide then fills the whole
                // layer. This is settled at "end" because "length" may be written after "pitch".
                e.glideSeconds = glide >= 0 ? glide : length;
                part.events = {e};
                recipe_.parts.push_back(part);
            }
            block = Block::Top;
            continue;
        }

        if (block == Block::Pattern) {
            if (key == "play")
                play(l, seq);
            else if (isNoteLine(l))
                noteLine(l, seq);
            else
                fail("a pattern holds only notes and 'play' (got '" + key + "')");
            continue;
        }

        // Voice settings are tried first, so "gain" inside a layer or track changes that voice,
        // while at the top level it changes the whole recipe.
        if (voiceKey(l, part.voice)) continue;

        if (block == Block::Layer) {
            if (key == "at") {
                expectArgs(l, 1, 1);
                at = arg(1);
                if (at < 0) fail("'at' must not be negative");
            } else if (key == "length") {
                expectArgs(l, 1, 1);
                length = arg(1);
                if (length <= 0) fail("length must be above 0");
            } else if (key == "pitch") {
                expectArgs(l, 1, 3);
                // "pitch 440 880 0.2" glides from 69 to 81 in 0.2 seconds. With a single value the
                // target is cleared, so an earlier glide does not survive.
                pitchFrom = pitchValue(l.tokens[1]);
                if (l.tokens.size() > 2)
                    pitchTo = pitchValue(l.tokens[2]);
                else
                    pitchTo.reset();
                glide = l.tokens.size() > 3 ? arg(3) : -1;
            } else {
                fail("unknown layer setting '" + key + "'");
            }
            continue;
        }

        // Track.
        if (key == "gate") {
            expectArgs(l, 1, 1);
            part.gate = arg(1);
            if (part.gate <= 0 || part.gate > 1) fail("gate is a fraction of the note: 0..1");
        } else if (key == "pitch") {
            expectArgs(l, 1, 1);
            part.hitMidi = pitchValue(l.tokens[1]);
        } else if (key == "play") {
            play(l, seq);
        } else if (isNoteLine(l)) {
            noteLine(l, seq);
        } else {
            fail("unknown track setting '" + key + "'");
        }
    }
    // The text ran out inside a block. Its part or pattern was not stored, so the error points at
    // the last line that held any words.
    if (block != Block::Top) {
        line_ = static_cast<int>(lines_.empty() ? 0 : lines_.back().number);
        fail("missing 'end'");
    }

    // Done after all lines are read, since "loop" may stand below the tracks. Each track has to
    // fill the loop exactly, closing rests included; layers are timed in seconds and are skipped.
    if (recipe_.loopBeats) {
        for (const Part& p : recipe_.parts) {
            if (!p.inBeats) continue;
            if (std::abs(p.lengthBeats - *recipe_.loopBeats) > kEpsilon) {
                line_ = p.line;
                std::ostringstream msg;
                msg << "track '" << p.name << "' lasts " << p.lengthBeats
                    << " beats but the loop is " << *recipe_.loopBeats;
                fail(msg.str());
            }
        }
    }
    if (recipe_.loopBeats && recipe_.lengthSeconds) {
        line_ = 0;
        fail("'loop' and 'length' exclude each other: a loop lasts its beats");
    }
    if (recipe_.parts.empty()) {
        line_ = 0;
        fail("no layer or track");
    }
    // The two ways of setting the level can't be combined. The error points at whichever line
    // comes later in the file.
    if (loudnessLine && peakLine) {
        line_ = std::max(loudnessLine, peakLine);
        fail("'loudness' sets the level: drop 'peak' and 'gain'");
    }
    return recipe_;
}

}  // namespace

// Inverse of the frequency formula in pitchValue: 69 gives 440 Hz, and 12 more doubles it to 880
// Hz for 81.
double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The octave is required, so "F#" alone is refused, and it may be negative: "C-1" is 0. For "Bb3"
// the letter gives 11, the flat lowers it to 10, and 12 * (3 + 1) + 10 = 58.
std::optional<double> parseNoteName(const std::string& token) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return std::nullopt;
    // The step may leave 0..11, which is harmless since it is simply added: "Cb4" becomes 60 - 1 =
    // 59, the same as "B3".
    int pc = kSteps[token[0] - 'A'];
    std::size_t i = 1;
    if (token[i] == '#')
        ++pc, ++i;
    else if (token[i] == 'b')
        --pc, ++i;
    if (i >= token.size()) return std::nullopt;
    bool negative = token[i] == '-';
    if (negative) ++i;
    if (i >= token.size()) return std::nullopt;
    int octave = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return std::nullopt;
        octave = octave * 10 + (token[i] - '0');
    }
    if (negative) octave = -octave;
    return 12.0 * (octave + 1) + pc;
}

Recipe parseRecipe(const std::string& text, const std::string& name) {
    return Parser(text, name).parse();
}

// A file that can't be opened is reported without a line number. An empty one reaches the parser
// and fails there with "no layer or track".
Recipe loadRecipe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseRecipe(text.str(), path);
}

}  // namespace synth
