// game-server: the one server of Bingle Bop (see server.hpp for what it answers).
//
//   game-server PORT [--state FILE | --db STORE] [--assets DIR] [--host ADDR] [--web SITE]
//               [--origin URL]... [--proxy ADDR] [--threads N]
//               [--header-timeout MS] [--body-timeout MS] [--keep-alive MS]
//               [--max-events N] [--max-posts N] [--client-events N] [--client-writes N]
//               [--client-codes N] [--client-joins N] [--state-bytes N]
//       serves on ADDR:PORT (127.0.0.1 unless told; PORT 0 takes a free one) and
//       prints the address it listens on, "http://ADDR:PORT", as its first line.
//       FILE keeps the analytics events, posts and likes (by default
//       BingleBop/game-server.db in the user's data folder, or beside SITE);
//       --db takes a file or a PostgreSQL address ("postgresql://..."), which
//       any number of servers may share. DIR is the game's built assets (the
//       build's own by default); SITE, a web build's site folder, is served
//       at "/" (scripts/web.sh). --origin names another origin whose pages may
//       write; --proxy is the front server's address, the only one whose
//       X-Forwarded-For is believed. The rest set the limits: timeouts in
//       milliseconds, events and posts kept (the oldest rolled off), events
//       and writes per client and minute, link codes asked for and tried per
//       client and minute, and the SQLite file's size.
//   game-server --list STORE
//       prints what STORE keeps, one record a line.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "engine/files.hpp"
#include "server.hpp"

namespace {

template <class N>
bool parseNumber(std::string_view s, N& n, N low, N high) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc{} && end == s.data() + s.size() && n >= low && n <= high;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: game-server PORT [--state FILE | --db STORE] [--assets DIR] [--host ADDR]\n"
        "                   [--web SITE] [--origin URL]... [--proxy ADDR] [--threads N]\n"
        "                   [--header-timeout MS] [--body-timeout MS] [--keep-alive MS]\n"
        "                   [--max-events N] [--max-posts N] [--client-events N]\n"
        "                   [--client-writes N] [--client-codes N] [--client-joins N]\n"
        "                   [--state-bytes N]\n"
        "       game-server --list STORE\n");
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
    gameserver::Options o;
    o.assetDir = engine::Files::defaultResourceDir();
    if (argc < 2 || !parseNumber(std::string_view(argv[1]), o.port, 0, 65535)) return usage();
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        const std::string_view flag = argv[i], value = argv[i + 1];
        long long n = 0;
        auto ms = [&](std::chrono::milliseconds& into) {
            if (!parseNumber(value, n, 1LL, 3'600'000LL)) return false;
            into = std::chrono::milliseconds(n);
            return true;
        };
        auto count = [&](long long& into) { return parseNumber(value, into, 1LL, 1LL << 50); };
        bool ok = true;
        if (flag == "--state" || flag == "--db")
            o.store = value;
        else if (flag == "--assets")
            o.assetDir = value;
        else if (flag == "--host")
            o.host = value;
        else if (flag == "--web")
            o.webDir = value;
        else if (flag == "--origin")
            o.origins.emplace_back(value);
        else if (flag == "--proxy")
            o.proxy = value;
        else if (flag == "--threads")
            ok = parseNumber(value, o.http.threads, 1, 256);
        else if (flag == "--header-timeout")
            ok = ms(o.http.header);
        else if (flag == "--body-timeout")
            ok = ms(o.http.body);
        else if (flag == "--keep-alive")
            ok = ms(o.http.keepAlive);
        else if (flag == "--max-events")
            ok = count(o.limits.events);
        else if (flag == "--max-posts")
            ok = count(o.limits.posts) && count(o.limits.likes);
        else if (flag == "--client-events")
            ok = count(o.limits.clientEventsPerMinute);
        else if (flag == "--client-writes")
            ok = count(o.limits.clientWritesPerMinute);
        else if (flag == "--client-codes")
            ok = count(o.limits.clientCodesPerMinute);
        else if (flag == "--client-joins")
            ok = count(o.limits.clientJoinsPerMinute);
        else if (flag == "--state-bytes")
            ok = count(o.limits.fileBytes);
        else
            ok = false;
        if (!ok) return usage();
    }
    if (o.store.empty()) {
        const auto file = gameserver::defaultStateFile(o.webDir, std::getenv("XDG_DATA_HOME"),
                                                       std::getenv("HOME"));
        if (file.empty()) {
            std::fprintf(stderr, "game-server: no HOME to keep the state in; give --state FILE\n");
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "game-server: %s: %s\n", file.parent_path().c_str(),
                         ec.message().c_str());
            return 1;
        }
        o.store = file.string();
    }
    try {
        gameserver::GameServer server(o);
        if (!server.bind()) {
            std::fprintf(stderr, "game-server: cannot listen on %s:%s\n", o.host.c_str(), argv[1]);
            return 1;
        }
        std::printf("%s\n", server.address().c_str());
        std::fflush(stdout);
        server.run();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game-server: %s\n", e.what());
        return 1;
    }
}
