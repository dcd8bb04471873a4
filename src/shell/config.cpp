/*
 * Picks the asset folder at run time; a failed directory check falls back to BINGLE_ASSET_DIR
 * instead of throwing an exception.
 */
#include "shell/config.hpp"

#include <SDL.h>

#include <filesystem>

namespace shell {

std::string resourceDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path p = std::filesystem::path(base) / "assets";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) return p.string();
    }
    return BINGLE_ASSET_DIR;
}

}  // namespace shell
