/*
 * Builds small PNG files in memory, writes them to a temporary directory and checks what the
 * decoder makes of them. The writer and the expected colours both draw on the one pattern in
 * sample, so no reference pictures are needed, and a change to the pattern reaches both sides. The
 * test of good files compares pixel by pixel in two channel orders. The test of broken files
 * damages one good file at fixed byte offsets, so it depends on the order and size of the chunks
 * that makePng writes.
 */
#include "engine/png-decode.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const unsigned char kPalette[6][3] = {{200, 30, 40},  {10, 220, 30}, {20, 40, 230},
                                      {250, 250, 10}, {0, 0, 0},     {90, 60, 30}};
// The values include opaque, fully transparent and in between, so a decoder that treated alpha as
// on or off would be caught.
const unsigned char kPaletteAlpha[6] = {255, 0, 128, 255, 40, 255};

// A PNG writer small enough to make every kind of file the decoder meets.
struct PngKind {
    const char* name;
    int colorType;  // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    // Bits per sample, not per pixel: RGBA at depth 16 takes eight bytes a pixel.
    int depth;
    bool trns = false;
    bool interlaced = false;
};

// PNG stores its numbers with the high byte first, whatever the machine does.
void putU32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    // The type must have four characters.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A palette picture has one sample per pixel, the index, although it shows three colours.
int channels(int colorType) {
    return colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
}

// Sample k of pixel (x, y): a pattern that reaches every value of the depth.
unsigned sample(int x, int y, int k, int depth) {
    const unsigned max = (1u << depth) - 1;
    // The product x * y keeps the rows from being mere shifted copies of each other, so a mix-up
    // of rows or columns is likely to show.
    return static_cast<unsigned>(x * 37 + y * 91 + k * 53 + x * y) % (max + 1);
}

// One row of the pixels at xs, packed at the kind's depth, with its filter byte.
Bytes row(const PngKind& s, int y, const std::vector<int>& xs) {
    // Filter type 0 means that the bytes of the row stand as they are, so no prediction has to be
    // undone.
    Bytes r{0};
    const int n = channels(s.colorType);
    unsigned acc = 0;
    int bits = 0;
    for (int x : xs)
        for (int k = 0; k < n; ++k) {
            unsigned v = sample(x, y, k, s.depth);
            if (s.colorType == 3) v %= 6;  // a palette of six entries
            if (s.depth == 16) {
                r.push_back(static_cast<unsigned char>(v >> 8));
                r.push_back(static_cast<unsigned char>(v));
            } else if (s.depth == 8) {
                r.push_back(static_cast<unsigned char>(v));
            } else {
                // Earlier pixels end up in the higher bits, as PNG demands. Depths 1, 2 and 4
                // divide 8, so the count reaches 8 exactly and no sample is split between bytes.
                acc = (acc << s.depth) | v;
                bits += s.depth;
                if (bits == 8) r.push_back(static_cast<unsigned char>(acc)), acc = 0, bits = 0;
            }
        }
    // A last byte that is not full is pushed up to the high end. At depth 1, 21 pixels leave 5
    // bits, which move up by 3.
    if (bits) r.push_back(static_cast<unsigned char>(acc << (8 - bits)));
    return r;
}

Bytes makePng(const PngKind& s, int w, int h) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(w));
    putU32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(),
                {static_cast<unsigned char>(s.depth), static_cast<unsigned char>(s.colorType), 0, 0,
                 static_cast<unsigned char>(s.interlaced ? 1 : 0)});
    chunk(out, "IHDR", ihdr);
    if (s.colorType == 3) {
        // Six entries of three bytes, read from the table as one run of 18.
        chunk(out, "PLTE", Bytes(&kPalette[0][0], &kPalette[0][0] + 18));
        // The sixth entry is left out of tRNS: it stays opaque.
        if (s.trns) chunk(out, "tRNS", Bytes(kPaletteAlpha, kPaletteAlpha + 5));
    } else if (s.trns) {
        Bytes t;
        const unsigned v = sample(1, 0, 0, s.depth);  // a value the pattern uses
        for (int k = 0; k < (s.colorType == 2 ? 3 : 1); ++k) {
            // For gray and RGB, tRNS names one colour, with two bytes per sample at every depth.
            // For rgb8Keyed that is 37, 90, 143, the colour of pixel (1, 0).
            const unsigned c = s.colorType == 2 ? sample(1, 0, k, s.depth) : v;
            t.push_back(static_cast<unsigned char>(c >> 8));
            t.push_back(static_cast<unsigned char>(c));
        }
        chunk(out, "tRNS", t);
    }
    Bytes raw;
    auto add = [&](int x0, int y0, int dx, int dy) {
        std::vector<int> xs;
        for (int x = x0; x < w; x += dx) xs.push_back(x);
        // A pass without columns must add nothing at all, not even the filter bytes of its rows.
        if (xs.empty()) return;
        for (int y = y0; y < h; y += dy) {
            Bytes r = row(s, y, xs);
            raw.insert(raw.end(), r.begin(), r.end());
        }
    };
    if (s.interlaced) {
        // The seven passes of Adam7, each given as first column, first row, column step and row
        // step. Every pass is stored like a small picture of its own.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (auto& p : passes) add(p[0], p[1], p[2], p[3]);
    } else {
        add(0, 0, 1, 1);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    // The buffer has the largest size that zlib may need. compress writes the real length back
    // into size, and the buffer is cut to it before it becomes a chunk.
    Bytes z(size);
    compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(size);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

struct PngDecodeTest : ::testing::Test {
    // The process id keeps test programs that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("bingle-png-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const Bytes& b) {
        const std::string p = (dir / name).string();
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the decoder opens the path.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return p;
    }
};

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may be larger than the width times four, so the row is found in
    // bytes before the pointer is read as 32-bit pixels.
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// What pixel (x, y) of a file written as `s` shows, as eight-bit RGBA:
// low depths scaled up, sixteen bits cut to their high byte, the tRNS colour
// (the pattern's value at (1, 0)) transparent.
SDL_Color expected(const PngKind& s, int x, int y) {
    const unsigned max = (1u << s.depth) - 1;
    auto eight = [&](unsigned v) {
        // At depth 2 the value 2 becomes 2 * 255 / 3 = 170, and at depth 8 the value stays as it
        // is.
        return static_cast<Uint8>(s.depth == 16 ? v >> 8 : v * 255 / max);
    };
    auto at = [&](int k) { return sample(x, y, k, s.depth); };
    auto keyed = [&](int n) {
        bool same = s.trns;
        // The key is compared at full depth. In gray16Keyed the key is 37, whose high byte is 0,
        // as it is for the value 0 at (0, 0), yet that pixel has to stay opaque.
        for (int k = 0; k < n; ++k) same = same && at(k) == sample(1, 0, k, s.depth);
        return same;
    };
    switch (s.colorType) {
        case 3: {
            // The same reduction to six entries that row makes when it writes the index.
            const unsigned i = at(0) % 6;
            return {kPalette[i][0], kPalette[i][1], kPalette[i][2],
                    static_cast<Uint8>(s.trns ? kPaletteAlpha[i] : 255)};
        }
        case 0: {
            const Uint8 g = eight(at(0));
            return {g, g, g, static_cast<Uint8>(keyed(1) ? 0 : 255)};
        }
        case 2:
            return {eight(at(0)), eight(at(1)), eight(at(2)),
                    static_cast<Uint8>(keyed(3) ? 0 : 255)};
        case 4:
            return {eight(at(0)), eight(at(0)), eight(at(0)), eight(at(1))};
        default:
            return {eight(at(0)), eight(at(1)), eight(at(2)), eight(at(3))};
    }
}

// Every kind of PNG gives its pixels in the layout asked for: with alpha when
// anything is transparent, without otherwise.
TEST_F(PngDecodeTest, EveryKindOfFileDecodesToItsPixels) {
    const PngKind kinds[] = {
        {"palette8", 3, 8},
        {"palette8Transparent", 3, 8, true},
        {"palette4Transparent", 3, 4, true},
        {"palette1", 3, 1},
        {"palette8Interlaced", 3, 8, true, true},
        {"gray8", 0, 8},
        {"gray2", 0, 2},
        {"gray16Keyed", 0, 16, true},
        {"grayAlpha", 4, 8},
        {"rgb8", 2, 8},
        {"rgb8Keyed", 2, 8, true},
        {"rgb16", 2, 16},
        {"rgba8", 6, 8},
        {"rgba16", 6, 16},
        {"rgba8Interlaced", 6, 8, false, true},
    };
    // Neither side is a multiple of 8, so low depths end in a partly filled byte and the
    // interlaced passes are cut off at the edges.
    const int w = 21, h = 11;
    for (Uint32 alphaFormat : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        // The opaque format keeps the channel order of the one with alpha, so that the two differ
        // in nothing but the alpha byte.
        const Uint32 opaqueFormat = alphaFormat == SDL_PIXELFORMAT_ARGB8888
                                        ? SDL_PIXELFORMAT_RGB888
                                        : SDL_PIXELFORMAT_BGR888;
        for (const PngKind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " into " + SDL_GetPixelFormatName(alphaFormat));
            const std::string path = write(std::string(kind.name) + ".png", makePng(kind, w, h));
            SDL_Surface* got = engine::decodePng(path, alphaFormat, opaqueFormat);
            ASSERT_TRUE(got);
            const bool transparent = kind.trns || kind.colorType == 4 || kind.colorType == 6;
            EXPECT_EQ(got->format->format, transparent ? alphaFormat : opaqueFormat);
            ASSERT_EQ(got->w, w);
            ASSERT_EQ(got->h, h);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Uint8 r, g, b, a;
                    // For a format without alpha SDL reports 255, which is what expected gives for
                    // an opaque pixel.
                    SDL_GetRGBA(pixelAt(got, x, y), got->format, &r, &g, &b, &a);
                    const SDL_Color want = expected(kind, x, y);
                    // A fully transparent pixel's colour is never seen.
                    const bool same =
                        a == want.a && (a == 0 || (r == want.r && g == want.g && b == want.b));
                    // The count goes up for wrong pixels alone, and the message stops after three
                    // for each file and format.
                    if (!same && wrong++ < 3)
                        ADD_FAILURE()
                            << "pixel " << x << "," << y << ": " << int(r) << " " << int(g) << " "
                            << int(b) << " " << int(a) << ", want " << int(want.r) << " "
                            << int(want.g) << " " << int(want.b) << " " << int(want.a);
                }
            SDL_FreeSurface(got);
        }
    }
}

// Broken or hostile files give nothing (the caller's general loader then
// reports them), never a crash or a picture of garbage.
TEST_F(PngDecodeTest, BrokenFilesGiveNothing) {
    const Bytes good = makePng({"p", 3, 8, true}, 16, 16);
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            // Eight bytes of signature, four of length and four of type put the width at 16 and
            // the height at 20. The 13 header bytes end at 29, where the checksum stands, and it
            // covers 17 bytes with the type.
            b[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
            b[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
        }
        // The header's CRC made good again, so only the size is wrong.
        const std::uint32_t c = static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<unsigned char>(c >> (24 - 8 * i));
        return b;
    };
    Bytes badCrc = good;
    // The last 16 bytes are the checksum of IDAT and the whole IEND chunk, so 20 from the end lies
    // in the closing four bytes of the compressed data, which are zlib's own checksum.
    badCrc[good.size() - 20] ^= 0x5a;  // inside the picture data
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", Bytes(good.begin() + 1, good.end())},
        {"cut in its data",
         Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 30)},
        {"damaged data", badCrc},
        {"larger than its data", withSize(16, 4000)},
        {"sides past any texture", withSize(100000, 100000)},
        {"too many pixels to be art", withSize(9000, 9000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the file of the one before, since opening the stream empties it.
        const std::string path = write("broken.png", c.bytes);
        SDL_Surface* s = engine::decodePng(path, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888);
        EXPECT_EQ(s, nullptr);
        // Freeing a null surface does nothing in SDL, so this line matters just when the check
        // above has failed.
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(engine::decodePng((dir / "missing.png").string(), SDL_PIXELFORMAT_ARGB8888,
                                SDL_PIXELFORMAT_RGB888),
              nullptr);
    const std::string path = write("good.png", good);
    EXPECT_EQ(engine::decodePng(path, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB565), nullptr)
        << "a 16-bit format is not one it makes";
    // The control for the cases above: the undamaged file decodes, so their null results come from
    // the damage and not from the file they started with.
    SDL_Surface* s = engine::decodePng(path, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888);
    EXPECT_NE(s, nullptr) << "the same file unbroken decodes";
    SDL_FreeSurface(s);
}

}  // namespace
