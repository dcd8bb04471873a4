#include "engine/png-decode.hpp"

#include <SDL.h>

#ifdef BINGLE_HAVE_LIBPNG
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace engine {

namespace {

struct Layout {
    int r = 0, g = 0, b = 0, a = 0;  // bit shifts of each channel
    bool hasAlpha = false;
};

bool layoutOf(std::uint32_t format, Layout& out) {
    int bpp = 0;
    Uint32 rm = 0, gm = 0, bm = 0, am = 0;
    if (SDL_ISPIXELFORMAT_FOURCC(format) || SDL_ISPIXELFORMAT_INDEXED(format)) return false;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rm, &gm, &bm, &am) || bpp != 32) return false;
    auto shift = [](Uint32 m, int& s) {
        if (m != 0xffu << 0 && m != 0xffu << 8 && m != 0xffu << 16 && m != 0xffu << 24)
            return false;
        s = m == 0xffu ? 0 : m == 0xff00u ? 8 : m == 0xff0000u ? 16 : 24;
        return true;
    };
    if (!shift(rm, out.r) || !shift(gm, out.g) || !shift(bm, out.b)) return false;
    out.hasAlpha = am != 0;
    if (am) return shift(am, out.a);
    // The byte no channel uses: filled in, so an opaque pixel reads the same
    // whichever way it is looked at.
    out.a = 0 + 8 + 16 + 24 - out.r - out.g - out.b;
    return true;
}

}  // namespace

bool decodablePngFormat(std::uint32_t format) {
    Layout l;
    return layoutOf(format, l);
}

#ifndef BINGLE_HAVE_LIBPNG

SDL_Surface* decodePng(const std::string&, std::uint32_t, std::uint32_t) {
    return nullptr;
}

#else

namespace {

struct Source {
    const unsigned char* data;
    std::size_t size, at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "truncated");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Harmless remarks on ancillary chunks; SDL_image's loader keeps quiet too.
void onWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 w = 0, h = 0;
    int colorType = 0, bitDepth = 0, interlace = 0;
    // Palette pictures: the palette with tRNS's alpha, and whether any entry
    // is not opaque.
    png_color palette[256]{};
    unsigned char alpha[256]{};
    int colors = 0;
    bool transparent = false;
};

// libpng reports errors by longjmp, which skips destructors: the two calls
// below hold nothing that has one, and their callers own every buffer.
bool readHeader(png_structp png, png_infop info, Header& h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.w, &h.h, &h.bitDepth, &h.colorType, &h.interlace, nullptr, nullptr);
    if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp pal = nullptr;
        if (!png_get_PLTE(png, info, &pal, &h.colors) || h.colors < 1 || h.colors > 256)
            return false;
        std::memcpy(h.palette, pal, sizeof(png_color) * static_cast<std::size_t>(h.colors));
        std::memset(h.alpha, 255, sizeof h.alpha);
        png_bytep trans = nullptr;
        int nTrans = 0;
        if (png_get_tRNS(png, info, &trans, &nTrans, nullptr) && trans) {
            for (int i = 0; i < nTrans && i < 256; ++i) {
                h.alpha[i] = trans[i];
                h.transparent |= trans[i] != 255;
            }
        }
        if (h.bitDepth < 8) png_set_packing(png);
    } else {
        h.transparent =
            (h.colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        if (h.bitDepth == 16) png_set_strip_16(png);
        if (h.colorType == PNG_COLOR_TYPE_GRAY && h.bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (!(h.colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        // Four bytes a pixel in the order R, G, B, A whatever the file holds.
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    if (h.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// A palette picture a row at a time through one small buffer, each row looked
// up into the surface as soon as it is read, while both are in the cache.
bool readPaletteRows(png_structp png, png_uint_32 w, png_uint_32 h, unsigned char* indices,
                     const Uint32* lut, unsigned char* pixels, std::size_t pitch) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, indices, nullptr);
        auto* out = reinterpret_cast<Uint32*>(pixels + y * pitch);
        for (png_uint_32 x = 0; x < w; ++x) out[x] = lut[indices[x]];
    }
    return true;
}

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

inline Uint32 pack(const Layout& l, unsigned r, unsigned g, unsigned b, unsigned a) {
    return (r << l.r) | (g << l.g) | (b << l.b) | (a << l.a);
}

}  // namespace

SDL_Surface* decodePng(const std::string& path, std::uint32_t withAlpha, std::uint32_t opaque) {
    Layout alphaLayout, opaqueLayout;
    if (!layoutOf(withAlpha, alphaLayout) || !alphaLayout.hasAlpha ||
        !layoutOf(opaque, opaqueLayout))
        return nullptr;
    std::vector<unsigned char> file;
    if (!readFile(path, file) || file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
        return nullptr;
    PngReader r;
    if (!r.info) return nullptr;
    Source src{file.data(), file.size(), 0};
    png_set_read_fn(r.png, &src, readFromMemory);
    // Each chunk's CRC already covers the compressed bytes; zlib's own sum
    // over the inflated ones costs a tenth of the decode and adds nothing.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    Header h;
    if (!readHeader(r.png, r.info, h)) return nullptr;
    // A picture larger than any texture, or than a few screens' worth, is
    // broken data, not art: nothing that size is allocated for it.
    constexpr png_uint_32 kMaxSide = 16384;
    constexpr std::uint64_t kMaxPixels = 32u << 20;
    if (h.w == 0 || h.h == 0 || h.w > kMaxSide || h.h > kMaxSide ||
        std::uint64_t{h.w} * h.h > kMaxPixels)
        return nullptr;
    const bool palette = h.colorType == PNG_COLOR_TYPE_PALETTE;
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    if (rowBytes != static_cast<std::size_t>(h.w) * (palette ? 1 : 4)) return nullptr;

    const Layout& l = h.transparent ? alphaLayout : opaqueLayout;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.w), static_cast<int>(h.h),
                                                    32, h.transparent ? withAlpha : opaque);
    if (!s) return nullptr;
    const std::size_t pitch = static_cast<std::size_t>(s->pitch);
    auto* pixels = static_cast<unsigned char*>(s->pixels);
    bool ok = true;
    if (palette) {
        Uint32 lut[256];
        for (int i = 0; i < 256; ++i) {
            // An index past the palette is black, as libpng's own expansion makes it.
            const png_color c = i < h.colors ? h.palette[i] : png_color{0, 0, 0};
            lut[i] = pack(l, c.red, c.green, c.blue, l.hasAlpha ? h.alpha[i] : 255);
        }
        if (h.interlace == PNG_INTERLACE_NONE) {
            std::vector<unsigned char> indices(rowBytes);
            ok = readPaletteRows(r.png, h.w, h.h, indices.data(), lut, pixels, pitch);
        } else {
            // The passes fill the whole picture's indices before any is final.
            std::vector<unsigned char> indices(rowBytes * h.h);
            std::vector<png_bytep> rows(h.h);
            for (png_uint_32 y = 0; y < h.h; ++y) rows[y] = indices.data() + y * rowBytes;
            ok = readRows(r.png, rows.data());
            for (png_uint_32 y = 0; ok && y < h.h; ++y) {
                auto* out = reinterpret_cast<Uint32*>(pixels + y * pitch);
                for (png_uint_32 x = 0; x < h.w; ++x) out[x] = lut[rows[y][x]];
            }
        }
    } else {
        // Four bytes a pixel straight into the surface's rows, put in its
        // layout in place.
        std::vector<png_bytep> rows(h.h);
        for (png_uint_32 y = 0; y < h.h; ++y) rows[y] = pixels + y * pitch;
        ok = readRows(r.png, rows.data());
        for (png_uint_32 y = 0; ok && y < h.h; ++y) {
            auto* out = reinterpret_cast<Uint32*>(rows[y]);
            for (png_uint_32 x = 0; x < h.w; ++x) {
                const unsigned char* p = rows[y] + std::size_t{4} * x;
                out[x] = pack(l, p[0], p[1], p[2], l.hasAlpha ? p[3] : 255);
            }
        }
    }
    if (!ok) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

#endif

}  // namespace engine
