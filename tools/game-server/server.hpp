#pragma once
// game-server: everything the game asks of the network, on one small server.
//
//   GET  /probe.png               the game's own probe file (the connectivity check)
//   GET  /datetb.php              the local date-time text, "YYYY-MM-DD hh:mm:ss"
//   POST /analytics               {"key": KEY, "events": [NAME, ...]}, kept
//   POST /graph/me/feed           a post to the player's feed, kept; answers {"id": ...}
//   POST /graph/OBJECT/likes      a like, kept; answers {"success": true}
//   GET  /store/..., /facebook/..., /get, /picture.png, /   plain pages and the picture
//   GET  /FILE                    with --web, the web build's files (web.hpp)
//
// What it keeps (events, posts, likes) goes into a small SQLite file.
#include <SQLiteCpp/Database.h>
#include <httplib.h>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

namespace gameserver {

struct Options {
    // Loopback unless asked otherwise: this is a stand-in for the maker's host.
    std::string host = "127.0.0.1";
    int port = 0;  // 0 takes a free one
    // Where the kept records go; main() fills in defaultStateFile() when not told.
    std::filesystem::path stateFile;
    // The game's built assets: the probe file and the picture come from here.
    std::filesystem::path assetDir;
    // A web build's site, served at "/" ahead of the calls; none when empty.
    std::filesystem::path webDir;
};

// The kept records, safe to use from the server's threads.
class Store {
  public:
    explicit Store(const std::filesystem::path& file);
    void addEvent(const std::string& key, const std::string& name);
    // Returns the new post's number.
    long long addPost(const std::string& path, const std::string& fieldsJson);
    void addLike(const std::string& object);

  private:
    std::mutex mutex_;
    SQLite::Database db_;
};

class GameServer {
  public:
    // Throws std::runtime_error when the state file or the probe cannot be had.
    explicit GameServer(Options options);
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the port; false when it is taken or the host is not ours.
    bool bind();
    // "http://HOST:PORT", once bound.
    std::string address() const;
    // Serves until stop(); false when serving failed.
    bool run();
    void stop() { server_.stop(); }

  private:
    void routes();
    Options options_;
    std::string probe_, picture_;
    std::unique_ptr<Store> store_;
    httplib::Server server_;
    int port_ = -1;
};

// The state file when none is given, never in the folder the server happens
// to be started in: with a web build, in the folder that holds its site (so
// it is not served), else in the user's data folder, XDG_DATA_HOME (only an
// absolute one counts) or HOME/.local/share, as BingleBop/game-server.db.
// Empty when neither is set.
std::filesystem::path defaultStateFile(const std::filesystem::path& webDir, const char* xdgDataHome,
                                       const char* home);

// Writes every kept record of a state file, one per line, tab-separated:
// "event AT KEY NAME", "post AT PATH FIELDS", "like AT OBJECT". False, with
// the reason in `error`, when the file cannot be read.
bool listKept(const std::filesystem::path& stateFile, std::ostream& out, std::string& error);

}  // namespace gameserver
