#include "engine/render/picture_loader.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

namespace engine {

std::string hiResName(const std::string& file) {
    auto dot = file.rfind('.');
    if (dot == std::string::npos) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

namespace {

// Converts a decoded picture to the format SDL_CreateTextureFromSurface would
// convert it to, so that the upload is a copy: decoded on a worker, the
// conversion (a palette picture at 960 by 640 takes milliseconds) is done
// there too, not in the frame. The same choice as SDL's: the picture's own
// format when the renderer takes it, else the renderer's first format with an
// alpha channel for pictures with transparency, without one for opaque ones.
SDL_Surface* inTextureFormat(SDL_Surface* s, const std::vector<std::uint32_t>& formats) {
    if (!s || formats.empty()) return s;
    const SDL_PixelFormat* f = s->format;
    const bool keyed = SDL_HasColorKey(s);
    bool needAlpha = f->Amask != 0 || keyed;
    if (f->palette)
        for (int i = 0; i < f->palette->ncolors; ++i) needAlpha |= f->palette->colors[i].a != 255;
    if (!keyed && std::find(formats.begin(), formats.end(), f->format) != formats.end()) return s;
    Uint32 to = formats.front();
    for (Uint32 t : formats)
        if (!SDL_ISPIXELFORMAT_FOURCC(t) && SDL_ISPIXELFORMAT_ALPHA(t) == needAlpha) {
            to = t;
            break;
        }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, to, 0);
    if (!c) return s;  // the upload converts it then
    SDL_FreeSurface(s);
    // The key is in the alpha channel now; left set, the upload would convert again.
    if (c->format->Amask && SDL_HasColorKey(c)) SDL_SetColorKey(c, SDL_FALSE, 0);
    return c;
}

SDL_Surface* loadFile(const std::string& path, const std::vector<std::uint32_t>& formats) {
    // Read whole first: the decoders seek, which a file still being written
    // through a pipe does not allow.
    std::size_t size = 0;
    void* bytes = SDL_LoadFile(path.c_str(), &size);
    if (!bytes) return nullptr;
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    SDL_free(bytes);
    return inTextureFormat(s, formats);
}

}  // namespace

SDL_Surface* loadPicture(const std::string& resourceDir, const std::vector<std::uint32_t>& formats,
                         const std::string& file, bool wantHi, bool& hiRes) {
    SDL_Surface* s = nullptr;
    hiRes = false;
    if (wantHi) {
        s = loadFile(resourceDir + "/" + hiResName(file), formats);
        if (s) hiRes = true;
    }
    if (!s) s = loadFile(resourceDir + "/" + file, formats);
    return s;
}

std::uintmax_t pictureFileBytes(const std::string& resourceDir, const std::string& file,
                                bool wantHi) {
    std::error_code ec;
    std::uintmax_t bytes =
        std::filesystem::file_size(resourceDir + "/" + (wantHi ? hiResName(file) : file), ec);
    if (ec) bytes = std::filesystem::file_size(resourceDir + "/" + file, ec);
    return ec ? 0 : bytes;
}

}  // namespace engine
