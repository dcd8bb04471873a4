/*
 * Settles what the program needs to know before a window opens: where its assets lie, what the
 * arguments ask for, and how large the window was last time. The functions share no state;
 * parseCommandLine calls resourceDir so that the help text names the folder really used. Doubtful
 * input ends in a fallback or an error message rather than an exception: the asset search falls
 * back to the build's folder, and a window document is accepted whole or not at all.
 */
#include "app/config.hpp"

#include <SDL.h>

#include <algorithm>

#ifndef BINGLE_VERSION
#define BINGLE_VERSION "0"
#endif
// The installed data folder as seen from the installed programs' folder.
#ifndef BINGLE_INSTALL_DATA_REL
#define BINGLE_INSTALL_DATA_REL "../share/games/bingle-bop"
#endif

namespace shell {

namespace fs = std::filesystem;

std::string resourceDirBeside(const fs::path& exeDir) {
    // The build tree's folder is tried first and wins when both exist. For an executable in
    // /opt/x/games the default relative path leads to /opt/x/share/games/bingle-bop once the ".."
    // is resolved. The error code makes a failed lookup count as no directory instead of throwing.
    for (const fs::path& p : {exeDir / "assets", exeDir / BINGLE_INSTALL_DATA_REL}) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
    return {};
}

std::string resourceDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string found = resourceDirBeside(base);
        // SDL allocates the base path and leaves freeing it to the caller; the search has copied
        // what it needs by now.
        SDL_free(base);
        if (!found.empty()) return found;
    }
    return BINGLE_ASSET_DIR;
}

CommandLine parseCommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string name = fs::path(program).filename().string();
    if (name.empty()) name = "bingle-bop";
    CommandLine c;
    for (const std::string& a : args) {
        if (a == "--version") {
            // Version replaces Run and nothing else, so help wins in either order: "--version
            // --help" and "--help --version" both end as Help. The first bad argument overrides
            // both and returns at once.
            if (c.action == CommandLine::Action::Run) c.action = CommandLine::Action::Version;
        } else if (a == "--help" || a == "-h") {
            c.action = CommandLine::Action::Help;
        } else {
            c.action = CommandLine::Action::Error;
            c.message = name + ": " +
                        (a.starts_with("-") ? "unknown option '" + a + "'"
                                            : "unexpected argument '" + a + "'") +
                        "\nTry '" + name + " --help' for the options.\n";
            return c;
        }
    }
    if (c.action == CommandLine::Action::Version) {
        c.message = name + " " + BINGLE_VERSION + "\n";
    } else if (c.action == CommandLine::Action::Help) {
        c.message = "Usage: " + name +
                    " [OPTION]\n"
                    "Bingle Bop, a circus game: fling the performer through every ring.\n"
                    "\n"
                    "  -h, --help     show this help and stop\n"
                    "      --version  show the version and stop\n"
                    "\n"
                    "In the game: Esc is the back button, F11 switches full screen.\n"
                    "Pictures and sounds are read from " +
                    resourceDir() + "\n";
    }
    return c;
}

namespace {
constexpr int kMinSide = 120, kMaxSide = 16384;
}

engine::WindowState readWindowState(const engine::Files& files) {
    // Two copies, because s may be half filled when a check fails: with width 800 and height 50,
    // s.width is already 800 when the height is refused, and the untouched defaults are returned.
    engine::WindowState defaults, s;
    auto doc = files.readJson(kWindowFile);
    if (!doc.ok() || !doc.value.is_object()) return defaults;
    const auto& v = doc.value;
    auto side = [&](const char* key, int& out) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number_integer()) return false;
        // Read as long long so the range is checked before narrowing: 4294967416 would turn into
        // an acceptable 120 in a 32-bit int.
        auto n = it->get<long long>();
        if (n < kMinSide || n > kMaxSide) return false;
        out = static_cast<int>(n);
        return true;
    };
    auto full = v.find("fullscreen");
    if (!side("width", s.width) || !side("height", s.height) || full == v.end() ||
        !full->is_boolean())
        return defaults;
    s.fullscreen = full->get<bool>();
    return s;
}

bool writeWindowState(const engine::Files& files, const engine::WindowState& s) {
    return files.writeJson(
        kWindowFile, {{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}});
}

}  // namespace shell
