// Kills the game at random moments, again and again, and counts what a kill
// did to the saved data: torn documents (there but unreadable, or a damaged
// database) and lost ones (gone, or holding less than was saved before).
//
//   soak launch N [--game PATH]   the real program, killed during its launch
//   soak play N                   the game played headless, killed mid-play
//
// Both run on a scratch documents folder with SDL's dummy drivers.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/game_harness.hpp"
#include "engine/files.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"

namespace fs = std::filesystem;
using bingle::json;

namespace {

// What the documents held after a completed save: none may go backwards.
struct Progress {
    long long gamePlayed = 0, totalCoin = 0, level = 0, retries = 0;
};

struct Tally {
    int runs = 0, torn = 0, lost = 0, keptAside = 0, temporariesSeen = 0;
};

long long dbRetries(const fs::path& db, bool& whole) {
    whole = false;
    sqlite3* h = nullptr;
    long long sum = -1;
    // Read-write, as the game opens it: a kill mid-transaction leaves a journal
    // that the next open plays back.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            whole =
                std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(h, "SELECT count(*), sum(totalRetry) FROM levelInfo;", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            whole = whole && sqlite3_column_int(st, 0) == bingle::ProgressDb::kLevels;
            sum = sqlite3_column_int64(st, 1);
        } else {
            whole = false;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return sum;
}

int countTemporaries(const fs::path& dir) {
    int n = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Looks at the documents after a kill; `best` is what had been saved.
void inspect(const fs::path& dir, Progress& best, Tally& t, const char* when) {
    engine::Files files(dir, {});
    auto complain = [&](int& counter, const std::string& what) {
        ++counter;
        std::fprintf(stderr, "run %d (%s): %s\n", t.runs, when, what.c_str());
    };
    int kept = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        kept += e.path().filename().string().find(".broken") != std::string::npos;
    if (kept > t.keptAside) {
        complain(t.torn, "a document was found broken and kept aside");
        t.keptAside = kept;
    }
    t.temporariesSeen = std::max(t.temporariesSeen, countTemporaries(dir));

    Progress now;
    auto doc = files.readJson(bingle::kGameDataFile);
    if (doc.status == engine::ReadStatus::Broken || (doc.ok() && !doc.value.is_object()))
        complain(t.torn, "game-data.txt torn");
    if (doc.ok() && doc.value.is_object()) {
        now.gamePlayed = doc.value.value("gamePlayed", 0LL);
        now.totalCoin = doc.value.value("totalCoin", 0LL);
    } else if (doc.status == engine::ReadStatus::Missing && best.gamePlayed > 0) {
        complain(t.lost, "game-data.txt gone");
    }
    auto level = files.readJson(bingle::kLevelFile);
    if (level.status == engine::ReadStatus::Broken || (level.ok() && !level.value.is_array()))
        complain(t.torn, "level.txt torn");
    if (level.ok() && level.value.is_array() && !level.value.empty())
        now.level = level.value[0].value("level", 0LL);
    else if (level.status == engine::ReadStatus::Missing && best.gamePlayed > 0)
        complain(t.lost, "level.txt gone");
    if (fs::exists(dir / "data.db")) {
        bool whole = false;
        now.retries = dbRetries(dir / "data.db", whole);
        // A database that holds rows must hold them all, whole.
        if (!whole && (best.retries > 0 || now.retries >= 0)) complain(t.torn, "data.db damaged");
    } else if (best.retries > 0) {
        complain(t.lost, "data.db gone");
    }
    if (now.gamePlayed < best.gamePlayed) complain(t.lost, "gamePlayed went back");
    if (now.totalCoin < best.totalCoin) complain(t.lost, "coins went back");
    if (now.level < best.level) complain(t.lost, "level.txt went back");
    if (now.retries < best.retries) complain(t.lost, "level starts went back");
    best.gamePlayed = std::max(best.gamePlayed, now.gamePlayed);
    best.totalCoin = std::max(best.totalCoin, now.totalCoin);
    best.level = std::max(best.level, now.level);
    best.retries = std::max(best.retries, now.retries);
}

fs::path scratch(const char* what) {
    std::string tmpl =
        (fs::temp_directory_path() / (std::string("bingle-soak-") + what + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::exit(2);
    return tmpl;
}

void killAfter(pid_t child, int micros) {
    ::usleep(static_cast<useconds_t>(micros));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The real program: its launch reads, mends and writes every document.
Tally soakLaunch(int n, const std::string& game, std::mt19937& rng) {
    const fs::path home = scratch("launch");
    const fs::path docs = home / "BingleBop" / "BingleBop";
    std::uniform_int_distribution<int> delay(0, 700000);
    Tally t;
    Progress best;
    for (t.runs = 1; t.runs <= n; ++t.runs) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("XDG_DATA_HOME", home.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::freopen("/dev/null", "w", stderr);
            ::execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        killAfter(child, delay(rng));
        if (fs::exists(docs)) inspect(docs, best, t, "launch");
    }
    t.runs = n;
    std::printf(
        "launch: %d kills, %d torn, %d lost; documents launched %lld times, at most %d "
        "temporary files at once\n",
        n, t.torn, t.lost, best.gamePlayed, t.temporariesSeen);
    fs::remove_all(home);
    return t;
}

// One player session, headless, over and over until killed: each level start
// is booked, each end scored and banked, the next level opened. After every
// round the saved values are reported to the parent through `ack`.
[[noreturn]] void play(const fs::path& docs, int ack) {
    ::alarm(30);  // never outlive a parent that failed to kill us
    bingle::GameHarness::Options o;
    o.documentsDir = docs.string();
    bingle::GameHarness h(o);
    h.launch();
    auto& g = h.g();
    auto& files = h.game().files;
    for (int round = 0;; ++round) {
        g.levelNo = 1 + round % 10;
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.advance(200);
        g.outcome = bingle::LevelOutcome::Won;
        bingle::anim::calculateScore(h.game(), 2, 3, 2, 1);
        int reached = g.levelNo;
        bingle::updateLevelData(files, [reached](json& d) {
            if (d[0]["level"].get<int>() < reached) d[0]["level"] = reached;
        });
        h.rt().scenes().gotoScene("levelSelection", engine::Effect::None);
        h.frame();
        h.rt().scenes().gotoScene("menu", engine::Effect::None);
        h.frame();
        h.drain();  // what is reported below is on the disk
        bool whole = false;
        Progress p;
        p.gamePlayed = bingle::gameDataInt(files, "gamePlayed");
        p.totalCoin = bingle::gameDataInt(files, "totalCoin");
        p.level = bingle::levelReached(files, 1);
        p.retries = dbRetries(docs / "data.db", whole);
        if (::write(ack, &p, sizeof p) != sizeof p) ::_exit(3);
    }
}

Tally soakPlay(int n, std::mt19937& rng) {
    const fs::path docs = scratch("play");
    std::uniform_int_distribution<int> delay(0, 1500000);
    Tally t;
    Progress best;
    int rounds = 0;
    for (t.runs = 1; t.runs <= n; ++t.runs) {
        int pipefd[2];
        if (::pipe(pipefd) != 0) std::exit(2);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipefd[0]);
            std::freopen("/dev/null", "w", stderr);
            play(docs, pipefd[1]);
        }
        ::close(pipefd[1]);
        killAfter(child, delay(rng));
        // Everything the child reported before it died was on disk.
        Progress p;
        while (::read(pipefd[0], &p, sizeof p) == sizeof p) {
            ++rounds;
            best.gamePlayed = std::max(best.gamePlayed, p.gamePlayed);
            best.totalCoin = std::max(best.totalCoin, p.totalCoin);
            best.level = std::max(best.level, p.level);
            best.retries = std::max(best.retries, p.retries);
        }
        ::close(pipefd[0]);
        inspect(docs, best, t, "play");
    }
    t.runs = n;
    std::printf(
        "play: %d kills, %d torn, %d lost; %d rounds of play completed, %lld coins and "
        "%lld level starts saved, at most %d temporary files at once\n",
        n, t.torn, t.lost, rounds, best.totalCoin, best.retries, t.temporariesSeen);
    fs::remove_all(docs);
    return t;
}

}  // namespace

int run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soak launch|play N [--game PATH] [--seed S]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int n = std::atoi(argv[2]);
    std::string game = (fs::path(argv[0]).parent_path() / ".." / "bingle-bop").string();
    unsigned seed = 20261225;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--game") game = argv[i + 1];
        if (std::string(argv[i]) == "--seed") seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::mt19937 rng(seed);
    Tally t = mode == "launch" ? soakLaunch(n, game, rng) : soakPlay(n, rng);
    return t.torn + t.lost == 0 ? 0 : 1;
}

// A failure of the file system or of a child is reported, never thrown out of main.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
