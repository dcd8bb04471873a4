#pragma once
// game-server: everything the game asks of the network, on one small server.
//
//   GET  /probe.png               the game's own probe file (the connectivity check)
//   GET  /datetb.php              the local date-time text, "YYYY-MM-DD hh:mm:ss"
//   POST /analytics               {"key": KEY, "events": [NAME, ...]}, kept
//   POST /graph/me/feed           a post to the player's feed ({FIELD: TEXT, ...}),
//                                 kept; answers {"id": ...}
//   POST /graph/OBJECT/likes      a like, kept; answers {"success": true}
//   GET  /store/..., /facebook/..., /get, /picture.png, /   plain pages and the picture
//   GET  /pages/...               the pages' font and pictures (pages.hpp)
//   POST /link/...                linked games (link.hpp)
//   GET  /FILE                    with --web, the web build's files (web.hpp)
//
// Writes are taken only from the game itself: the desktop game (no Origin),
// or a page of this server's own origin (or one named with --origin); they
// must be JSON, so a foreign page cannot send one without a preflight, and a
// preflight from it is refused. Each client's rate is capped, and so is what
// is kept (store.hpp); the process itself keeps nothing between requests.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "http.hpp"
#include "pages.hpp"
#include "store.hpp"

namespace gameserver {

struct Options {
    // Loopback unless asked otherwise: this is a stand-in for the maker's host.
    std::string host = "127.0.0.1";
    int port = 0;  // 0 takes a free one
    // Where the kept records go: a SQLite file, or a "postgresql://" address.
    // main() fills in defaultStateFile() when not told.
    std::string store;
    // The game's built assets: the probe file and the picture come from here.
    std::filesystem::path assetDir;
    // A web build's site, served at "/" ahead of the calls; none when empty.
    std::filesystem::path webDir;
    // Other origins whose pages may write ("https://game.example.org").
    std::vector<std::string> origins;
    // The front server's address: only from it is X-Forwarded-For believed.
    std::string proxy;
    HttpLimits http;
    StoreLimits limits;
    // Events one request may carry.
    std::size_t batchEvents = 1000;
};

class GameServer {
  public:
    // Throws std::runtime_error when the store or the probe cannot be had.
    explicit GameServer(Options options);
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the port; false when it is taken or the host is not ours.
    bool bind();
    // "http://HOST:PORT", once bound.
    std::string address() const;
    // Serves until stop(), SIGTERM or SIGINT.
    void run() { http_.run(); }
    void stop() { http_.stop(); }

    Answer answer(const Request& req);

  private:
    Answer write(const Request& req);
    Options options_;
    std::string probe_, picture_;
    PageFiles pageFiles_;
    std::unique_ptr<Store> store_;
    HttpServer http_;
    int port_ = -1;
};

// The state file when none is given, never in the folder the server happens
// to be started in: with a web build, in the folder that holds its site (so
// it is not served), else in the user's data folder, XDG_DATA_HOME (only an
// absolute one counts) or HOME/.local/share, as BingleBop/game-server.db.
// Empty when neither is set.
std::filesystem::path defaultStateFile(const std::filesystem::path& webDir, const char* xdgDataHome,
                                       const char* home);

// Writes every kept record of a store, one per line (Store::list). False,
// with the reason in `error`, when it cannot be read.
bool listKept(const std::string& store, std::ostream& out, std::string& error);

}  // namespace gameserver
