// game-server: the one server of Bingle Bop (see server.hpp for what it answers).
//
//   game-server PORT [--state FILE] [--assets DIR] [--host ADDR] [--web SITE]
//       serves on ADDR:PORT (127.0.0.1 unless told; PORT 0 takes a free one) and
//       prints the address it listens on, "http://ADDR:PORT", as its first line.
//       FILE keeps the analytics events, posts and likes (by default
//       BingleBop/game-server.db in the user's data folder, or beside SITE);
//       DIR is the game's built assets (the build's own by default); SITE, a
//       web build's site folder, is served at "/" (scripts/web.sh).
//   game-server --list FILE
//       prints what FILE keeps, one record a line.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "engine/files.hpp"
#include "server.hpp"

namespace {

bool parsePort(std::string_view s, int& port) {
    if (s.empty() || s.size() > 5) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
    return ec == std::errc{} && end == s.data() + s.size() && port >= 0 && port <= 65535;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: game-server PORT [--state FILE] [--assets DIR] [--host ADDR] [--web SITE]\n"
        "       game-server --list FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--list") {
        std::string error;
        if (!gameserver::listKept(argv[2], std::cout, error)) {
            std::fprintf(stderr, "game-server: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    gameserver::Options options;
    options.assetDir = engine::Files::defaultResourceDir();
    if (argc < 2 || !parsePort(argv[1], options.port)) return usage();
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        const std::string_view flag = argv[i];
        if (flag == "--state")
            options.stateFile = argv[i + 1];
        else if (flag == "--assets")
            options.assetDir = argv[i + 1];
        else if (flag == "--host")
            options.host = argv[i + 1];
        else if (flag == "--web")
            options.webDir = argv[i + 1];
        else
            return usage();
    }
    if (options.stateFile.empty()) {
        options.stateFile = gameserver::defaultStateFile(
            options.webDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (options.stateFile.empty()) {
            std::fprintf(stderr, "game-server: no HOME to keep the state in; give --state FILE\n");
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(options.stateFile.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "game-server: %s: %s\n", options.stateFile.parent_path().c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    try {
        gameserver::GameServer server(options);
        if (!server.bind()) {
            std::fprintf(stderr, "game-server: cannot listen on %s:%s\n", options.host.c_str(),
                         argv[1]);
            return 1;
        }
        std::printf("%s\n", server.address().c_str());
        std::fflush(stdout);
        return server.run() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game-server: %s\n", e.what());
        return 1;
    }
}
