// Work off the game's thread in the browser: the build has no threads (they
// would need isolation headers from the server), so every job runs here, at
// once.
#include "engine/background.hpp"

#include <emscripten.h>

namespace engine::background {

unsigned cores() {
    return 1;
}

void together(unsigned, const std::function<void()>& job) {
    job();
}

struct Crew::Impl {};

Crew::Crew(unsigned) {}
Crew::~Crew() = default;

void Crew::run(const std::function<void()>& job, unsigned copies) {
    for (unsigned i = 0; i < copies; ++i) job();
}

struct Line::Impl {};

Line::Line(Post post) : post_(std::move(post)) {}

Line::~Line() = default;

void Line::post(std::function<void()> job) {
    if (job) job();
}

void Line::drain() const {}

std::size_t Line::pending() const {
    return 0;
}

// ---------------------------------------------------------------------------

namespace sounds {

// The browser decodes MP3 on threads of its own (decodeAudioData, at the
// mixer's rate), the sounds handed over one a task in the order they are
// wanted; the samples come back as the mixer's 16-bit frames in slices of a
// few ms between the page's frames, and bingleSoundDecoded makes the chunk.
// 0 where there is no such decoder (node): the sound decodes inline.
// clang-format off
EM_JS(int, bingleDecodeInBrowser, (int id, const char* path, int freq, int channels), {
    if (typeof OfflineAudioContext === "undefined") return 0;
    try {
        if (!Module.bingleDecoder) Module.bingleDecoder = new OfflineAudioContext(channels, 1, freq);
    } catch (e) {
        return 0;
    }
    var file = UTF8ToString(path);
    var decode = function () {
        var bytes;
        try {
            bytes = FS.readFile(file);
        } catch (e) {
            _bingleSoundDecoded(id, 0);
            return;
        }
        Module.bingleDecoder.decodeAudioData(bytes.buffer).then(function (buf) {
            var frames = buf.length, ins = [];
            for (var c = 0; c < channels; c++)
                ins.push(buf.getChannelData(Math.min(c, buf.numberOfChannels - 1)));
            var out = _bingleSoundBuffer(id, frames * channels * 2);
            var at = 0;
            var step = function () {
                /* Stops when the sound no longer wants it (decoded inline, mixer closed). */
                if (!out || _bingleSoundBuffer(id, 0) !== out) return;
                /* The heap may have grown since the last slice: its view is taken anew. */
                var heap = HEAP16, o = (out >> 1) + at * channels, until = performance.now() + 3;
                while (at < frames && performance.now() < until) {
                    for (var end = Math.min(frames, at + 4096); at < end; at++)
                        for (var c = 0; c < channels; c++) {
                            var v = ins[c][at];
                            heap[o++] = v >= 1 ? 32767 : v <= -1 ? -32768 : v * 32767;
                        }
                }
                if (at < frames) setTimeout(step, 0);
                else _bingleSoundDecoded(id, 1);
            };
            step();
        }, function () { _bingleSoundDecoded(id, 0); });
    };
    var queue = Module.bingleDecodes = Module.bingleDecodes || [];
    var next = function () {
        queue.shift().decode();
        if (queue.length) setTimeout(next, 0);
    };
    queue.push({ id: id, decode: decode });
    /* The first waits for the page to be idle (the first screen drawn), the rest follow one a task. */
    if (queue.length === 1) {
        if (typeof requestIdleCallback === "function") requestIdleCallback(next, { timeout: 1000 });
        else setTimeout(next, 0);
    }
    return 1;
});

// A play waits for sound `id`: it goes to the head of the browser's queue.
EM_JS(void, bingleDecodeSoon, (int id), {
    var queue = Module.bingleDecodes || [];
    for (var k = 1; k < queue.length; k++)
        if (queue[k].id === id) queue.unshift(queue.splice(k, 1)[0]);
});
// clang-format on

namespace {
Sink sink;
}  // namespace

bool available() {
    return true;
}

void connect(Sink s) {
    sink = std::move(s);
}

bool decode(int id, const std::string& path, int rate, int channels) {
    return bingleDecodeInBrowser(id, path.c_str(), rate, channels) != 0;
}

void soon(int id) {
    bingleDecodeSoon(id);
}

}  // namespace sounds

}  // namespace engine::background

// Called by the page's decodes above.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* bingleSoundBuffer(int id, int bytes) {
    auto& buffer = engine::background::sounds::sink.buffer;
    return buffer ? buffer(id, bytes) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void bingleSoundDecoded(int id, int ok) {
    auto& decoded = engine::background::sounds::sink.decoded;
    if (decoded) decoded(id, ok != 0);
}
