// Preloaded into a program under measure: at its first present that shows
// anything but black, writes the monotonic clock (ns) to the file descriptor
// FIRST_LIT_FD and ends the process. The same shim serves the game and the
// minimal program, so both pay the same for the pixels it reads.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using PresentFn = void (*)(SDL_Renderer*);

bool lit(SDL_Renderer* r) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0)
        return false;
    for (std::uint32_t p : px)
        if ((p & 0x00ffffffu) != 0) return true;
    return false;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
    static auto real = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    bool shows = lit(r);
    real(r);
    if (!shows) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::string line = std::to_string(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec) + "\n";
    if (const char* fd = std::getenv("FIRST_LIT_FD")) {
        ssize_t n = write(std::atoi(fd), line.data(), line.size());
        (void)n;
    }
    _exit(0);
}
