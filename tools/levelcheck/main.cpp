// level-check [--level N]... [--performer NAME]... [--jobs J] [--dir DIR]
//             [--solutions FILE] [--no-write] [--curve FILE.png] [--picture FILE.png]
//             [--scale S] [--replay] [--json] [--moments M] [--grid UNITS]
//             [--no-aim] [--aim-only]
// Plays levels headless with the game's own scene, character and objects and
// measures how hard each one is for each performer (clown, newClown,
// magician, stuntMan): every drag of the aiming box on a one-unit grid, on a
// moving stage at a spread of release moments, from the start and from the
// sets of rings the first flings leave. Prints, per level and performer, the
// share of drags that win within retry, the share that win with three stars,
// the fewest flings and the coins of the stored win, then the numbers per
// page of ten and where they break the designed curve (falling within a
// page, rising only at its first level). Writes each performer's most
// repeatable win to the solutions file the replay test reads.
// Beside the shares, a player who aims: at the best drag, missing it by a
// Gaussian error of 2, 4 and 8 units per axis, on a moving stage letting go
// at a random moment or at an aimed one (100 ms either way), restarting as
// soon as three stars are lost. Prints the plays and flings that player needs
// to three stars and to a win, per page the mean plays, and where the curve
// of plays at sigma 4, untimed, breaks the design written down in
// notes/level-curve.md (the shares' curve is kept as a second view). The
// exit status is 1 when a level has no three-star win or the curve breaks.
// --no-aim measures the shares only; --aim-only the aiming player only,
// replaying the stored wins.
// --grid 0.5 flings the drags half a unit apart: do the shares hold?
// --curve FILE.png draws the aiming player's plays of all levels; the
// three-star shares go to FILE-shares.png, the designed shares of
// tools/levels/curve.json drawn under them.
// --dir reads levelN.json from DIR instead of the built-in level table.
// --replay plays the stored sequences instead of measuring.
// --picture (with one --level) draws the level with its winning flight paths.
// --json prints each level's result with its flight paths, one line each.
// --try "DX,DY[,WAIT];..." plays the given flings instead of measuring.
// --windows prints, for one level, every drag of a two-unit grid that wins
// it in one fling released at once: the designer's map of the good lines.
// --without NAME takes every object of that name off the stage first: does
// the level still need its spring, its cannon?
// --endings flings every drag of a two-unit grid (or --grid's) once from the
// level's start and once on its last attempt, and reports any flight that
// has not ended 30 s after its release, and the longest that did.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "aim.hpp"
#include "curve.hpp"
#include "engine/display.hpp"
#include "objects/ring.hpp"
#include "play/levels.hpp"
#include "search.hpp"

using namespace bingle;
using namespace bingle::check;
namespace fs = std::filesystem;

namespace {

constexpr int kLevelsPerPage = 10;
constexpr int kGivenLevels = 3;  // their layout is given: the curve starts after them

struct PerformerResult {
    bool done = false;
    Measure measure;
    AimMeasure aim;
    bool aimed = false;
    Solution solution;
    Replay replay;
    double seconds = 0;
};

struct Result {
    int level = 0;
    bool ok = false;  // a document we could play
    std::string error;
    PerformerResult per[kPerformers + 1];
};

std::optional<nlohmann::json> loadLevel(int n, const std::string& dir, std::string& error) {
    std::string text;
    if (dir.empty()) {
        auto t = levels::text(n);
        if (!t) {
            error = "no such level";
            return std::nullopt;
        }
        text = *t;
    } else {
        std::ifstream in(fs::path(dir) / ("level" + std::to_string(n) + ".json"));
        if (!in) {
            error = "no file";
            return std::nullopt;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto d = levels::decode(text);
    if (!d.ok()) {
        error = d.error;
        return std::nullopt;
    }
    return d.doc;
}

nlohmann::json toJson(const std::vector<Fling>& flings) {
    auto a = nlohmann::json::array();
    for (auto& f : flings) a.push_back({{"dx", f.dx}, {"dy", f.dy}, {"wait", f.wait}});
    return a;
}

std::vector<Fling> flingsOf(const nlohmann::json& a) {
    std::vector<Fling> out;
    if (!a.is_array()) return out;
    for (auto& f : a) out.push_back({f.value("dx", 0.0f), f.value("dy", 0.0f), f.value("wait", 0)});
    return out;
}

int countOf(const nlohmann::json& doc, const std::string& name) {
    int n = 0;
    for (auto& o : doc["objects"])
        if (o.is_object() && o.value("name", "") == name) ++n;
    return n;
}

// The level at its start with the winning flights drawn over it, one colour
// per performer.
bool drawPicture(const nlohmann::json& doc, const Result& r, const std::string& file, float scale) {
    Playback p(doc);
    auto view = p.levelStage().view();
    auto& c = p.character();
    // The strip the HUD covers.
    auto hud = engine::Rect::create(view.get(), 480, 37, engine::rgb(0, 0, 0, 110));
    hud->anchorX = hud->anchorY = 0;
    hud->setPosition(0, 0);
    // The aiming box.
    auto box = engine::Rect::create(view.get(), 70, 50, engine::rgb(255, 255, 255, 30));
    box->anchorX = box->anchorY = 0;
    box->setPosition(c.xOrig - 35, c.yOrig);
    box->stroke = engine::rgb(255, 255, 255, 160);
    box->strokeWidth = 1;
    // Where moving rings travel.
    for (auto& ring : p.levelStage().allRings()) {
        float x = ring->xOrig, y = ring->yOrig;
        std::vector<engine::Vec2> track;
        if (ring->xDistance > 0 && (ring->flyDirection == "left" || ring->flyDirection == "right"))
            track = {{x - ring->xDistance, y}, {x + ring->xDistance, y}};
        else if (ring->yDistance > 0 &&
                 (ring->flyDirection == "up" || ring->flyDirection == "down"))
            track = {{x, y - ring->yDistance}, {x, y + ring->yDistance}};
        if (!track.empty()) {
            auto l = engine::Line::create(view.get(), track, 2, engine::rgb(255, 255, 255, 140));
            l->anchorX = l->anchorY = 0;
        }
    }
    const engine::Color colours[] = {engine::rgb(255, 255, 255), engine::rgb(255, 235, 40),
                                     engine::rgb(60, 230, 255), engine::rgb(255, 80, 220),
                                     engine::rgb(120, 255, 90)};
    for (int k = 1; k <= kPerformers; ++k) {
        if (!r.per[k].done) continue;
        for (auto& o : r.per[k].replay.outcomes) {
            auto& path = o.path;
            if (path.size() < 2) continue;
            auto col = colours[k];
            auto l = engine::Line::create(view.get(), path, 1.5f, col);
            l->anchorX = l->anchorY = 0;
            // A dot every ten frames shows the pace of the flight.
            for (std::size_t i = 0; i < path.size(); i += 10) {
                auto d = engine::Circle::create(view.get(), 2, col);
                d->setPosition(path[i].x, path[i].y);
            }
        }
    }
    return p.harness().screenshot(file, scale);
}

double levelShare(const Result& r) {
    double sum = 0;
    int n = 0;
    for (int k = 1; k <= kPerformers; ++k)
        if (r.per[k].done) sum += r.per[k].measure.starShare, ++n;
    return n ? sum / n : 0;
}

constexpr float kSigmas[3] = {2, 4, 8};

// The designers' notes on the curve: which idea each page brings, its breather.
std::string notesText() {
    std::ifstream in(std::string(BINGLE_SOURCE_DIR) + "/notes/level-curve.md");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A play that never wins counts as this many: a mean stays a number.
constexpr double kNeverPlays = 1000;

// Plays to three stars for the aiming player, the mean of the performers
// measured; timed: the aimed release on a moving stage.
double aimPlays(const Result& r, float sigma, bool timed) {
    double sum = 0;
    int n = 0;
    for (int k = 1; k <= kPerformers; ++k) {
        if (!r.per[k].aimed) continue;
        auto& a = r.per[k].aim;
        const AimFigures* f = a.find(sigma, timed ? Release::Aimed : Release::Random);
        if (!f) f = a.find(sigma, Release::Still);
        if (!f) continue;
        sum += f->starChance > 0 ? std::min(kNeverPlays, f->starPlays) : kNeverPlays;
        ++n;
    }
    return n ? sum / n : 0;
}

bool isMoving(const Result& r) {
    for (int k = 1; k <= kPerformers; ++k)
        if (r.per[k].aimed) return r.per[k].aim.find(4, Release::Aimed) != nullptr;
    return false;
}

// The aiming player's table: plays (and flings) to three stars, to a win.
void printAiming(const std::vector<Result>& results, const std::vector<int>& performers) {
    std::printf(
        "\na player who aims, missing by sigma units per axis: plays to three stars "
        "(mean of the performers) at sigma 2 4 8, untimed release | timed | flings and plays "
        "to three stars, plays to a win at sigma 4 | the first aim at sigma 4\n");
    std::printf("%-5s %-23s | %-23s | %-22s | %s\n", "level", "3* plays s2 s4 s8", "timed s2 s4 s8",
                "s4 3*fl 3*pl winpl", "aims (dx,dy) per performer");
    std::map<int, std::vector<std::array<double, 3>>> pages;
    for (auto& r : results) {
        if (!r.ok) continue;
        std::array<double, 3> untimed{aimPlays(r, kSigmas[0], false),
                                      aimPlays(r, kSigmas[1], false),
                                      aimPlays(r, kSigmas[2], false)};
        pages[(r.level - 1) / kLevelsPerPage].push_back(untimed);
        std::printf("%-5d %7.2f %7.2f %7.2f", r.level, untimed[0], untimed[1], untimed[2]);
        if (isMoving(r))
            std::printf(" | %7.2f %7.2f %7.2f", aimPlays(r, 2, true), aimPlays(r, 4, true),
                        aimPlays(r, 8, true));
        else
            std::printf(" | %-23s", "   still");
        double fl = 0, pl = 0, win = 0;
        int n = 0;
        std::string aims;
        for (int k : performers) {
            if (!r.per[k].aimed) continue;
            auto& a = r.per[k].aim;
            const AimFigures* f = a.find(4, Release::Random);
            if (!f) f = a.find(4, Release::Still);
            if (!f) continue;
            fl += f->starFlings, pl += f->starPlays, win += f->winPlays, ++n;
            char b[48];
            std::snprintf(b, sizeof b, " (%g,%g)%s", f->aim.dx, f->aim.dy,
                          onBoxEdge(f->aim) ? "e" : "");
            aims += b;
        }
        int flights = 0, states = 0;
        for (int k : performers)
            if (r.per[k].aimed) flights += r.per[k].aim.flights, states += r.per[k].aim.statesSwept;
        if (n) std::printf(" | %6.2f %6.2f %6.2f", fl / n, pl / n, win / n);
        std::printf(" |%s  (%d flights, %d sets of rings swept)\n", aims.c_str(), flights, states);
    }
    for (auto& [page, v] : pages) {
        double m[3] = {};
        for (auto& l : v)
            for (int i = 0; i < 3; ++i) m[i] += l[i] / static_cast<double>(v.size());
        std::printf(
            "page %d (levels %d-%d): plays to three stars, mean of its levels: sigma 2 %.2f, "
            "sigma 4 %.2f, sigma 8 %.2f\n",
            page + 1, page * kLevelsPerPage + 1, page * kLevelsPerPage + kLevelsPerPage, m[0], m[1],
            m[2]);
    }
}

// Where the measured three-star shares (the mean of the performers) break
// the designed curve: falling within each page of ten, rising again only at
// a page's first level, never easier than the easiest level of the page
// before, and each page a little harder than the one before.
std::vector<std::string> curveBreaks(const std::vector<Result>& results) {
    std::vector<std::string> out;
    std::map<int, double> share;
    for (auto& r : results)
        if (r.ok) share[r.level] = levelShare(r);
    auto pct = [](double s) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f%%", 100 * s);
        return std::string(b);
    };
    std::map<int, double> easiest, logSum;
    std::map<int, int> count;
    for (auto& [n, s] : share) {
        int page = (n - 1) / kLevelsPerPage;
        easiest[page] = std::max(easiest[page], s);
        logSum[page] += std::log(std::max(s, 1e-6));
        ++count[page];
        if (n - 1 > kGivenLevels && (n - 1) % kLevelsPerPage != 0 && share.count(n - 1) &&
            s > share[n - 1])
            out.push_back("level " + std::to_string(n) + " (" + pct(s) + ") is easier than level " +
                          std::to_string(n - 1) + " (" + pct(share[n - 1]) + ")");
    }
    for (auto& [n, s] : share) {
        int page = (n - 1) / kLevelsPerPage;
        if (page > 0 && easiest.count(page - 1) && s > easiest[page - 1])
            out.push_back("level " + std::to_string(n) + " (" + pct(s) +
                          ") is easier than the easiest of page " + std::to_string(page) + " (" +
                          pct(easiest[page - 1]) + ")");
    }
    for (auto& [page, sum] : logSum)
        if (page > 0 && logSum.count(page - 1) &&
            sum / count[page] >= logSum[page - 1] / count[page - 1])
            out.push_back("page " + std::to_string(page + 1) + " is not harder than page " +
                          std::to_string(page));
    return out;
}

// The designed shares the level script writes, one per level from level 1.
std::vector<double> designedCurve() {
    std::ifstream in(std::string(BINGLE_SOURCE_DIR) + "/tools/levels/curve.json");
    auto j = nlohmann::json::parse(in, nullptr, false);
    std::vector<double> out;
    if (j.is_object() && j.contains("starShare") && j["starShare"].is_array())
        for (auto& v : j["starShare"]) out.push_back(v.is_number() ? v.get<double>() : 0);
    return out;
}

void writeSolutions(const std::string& file, nlohmann::json& stored) {
    // Levels in number order, one performer a line: readable diffs.
    std::vector<int> keys;
    for (auto& [k, v] : stored.items()) keys.push_back(std::atoi(k.c_str()));
    std::sort(keys.begin(), keys.end());
    std::ofstream out(file);
    out << "{\n";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto& level = stored[std::to_string(keys[i])];
        out << "  \"" << keys[i] << "\": {\n";
        bool first = true;
        for (int k = 1; k <= kPerformers; ++k) {
            if (!level.contains(performerName(k))) continue;
            out << (first ? "" : ",\n") << "    \"" << performerName(k)
                << "\": " << level[performerName(k)].dump();
            first = false;
        }
        out << "\n  }" << (i + 1 < keys.size() ? ",\n" : "\n");
    }
    out << "}\n";
}

// --endings: every drag of the grid, from the start and on the last
// attempt, every performer asked for; a flight has 30 s to end.
int sweepAllEndings(std::vector<int> only, const std::vector<int>& performers,
                    const std::string& dir, float grid, int jobs) {
    constexpr int kMaxFrames = 30 * 60;
    if (only.empty())
        for (int n = 1; n <= levels::count(); ++n) only.push_back(n);
    struct Job {
        int level, performer;
        bool last;
        nlohmann::json doc;
        EndingSweep sweep;
    };
    std::vector<Job> todo;
    for (int n : only) {
        std::string error;
        auto doc = loadLevel(n, dir, error);
        if (!doc) {
            std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
            return 1;
        }
        for (int k : performers)
            for (bool last : {false, true}) todo.push_back({n, k, last, *doc, {}});
    }
    auto t0 = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::min<int>(jobs, static_cast<int>(todo.size())); ++t)
        pool.emplace_back([&] {
            for (std::size_t j; (j = next++) < todo.size();) {
                auto& job = todo[j];
                job.sweep = sweepEndings(job.doc, job.performer, job.last, grid, kMaxFrames);
            }
        });
    for (auto& t : pool) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    int flights = 0, longest = 0, unended = 0;
    for (auto& job : todo) {
        auto& s = job.sweep;
        flights += s.flights;
        longest = std::max(longest, s.longestFrames);
        unended += static_cast<int>(s.unended.size());
        std::printf(
            "level %2d %-8s %-5s attempt: %4d flights, longest %5.2f s (%g,%g), %zu not ended",
            job.level, performerName(job.performer), job.last ? "last" : "first", s.flights,
            s.longestFrames / 60.0, s.longest.dx, s.longest.dy, s.unended.size());
        for (auto& f : s.unended) std::printf(" (%g,%g)", f.dx, f.dy);
        std::printf("\n");
    }
    std::printf(
        "%d flights on a %g-unit grid, longest %.2f s, %d not ended within %d s; "
        "%.1f s with %d jobs\n",
        flights, grid, longest / 60.0, unended, kMaxFrames / 60, seconds, jobs);
    return unended ? 1 : 0;
}

}  // namespace

int run(int argc, char** argv) {
    std::vector<int> only, performers;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string dir, picture, curve;
    std::optional<std::vector<Fling>> tried;
    std::vector<std::string> without;
    std::string solutionsFile =
        std::string(BINGLE_SOURCE_DIR) + "/tests/fixtures/levelSolutions.json";
    bool write = true, replayOnly = false, json = false, windows = false, endings = false;
    bool gridGiven = false, shares = true, aiming = true;
    float scale = 2;
    MeasureOptions measureOptions;
    AimOptions aimOptions;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (k == "--level")
            only.push_back(std::atoi(next().c_str()));
        else if (k == "--performer") {
            std::string name = next();
            int p = performerNumber(name);
            if (!p) {
                std::fprintf(stderr, "no performer %s: clown, newClown, magician, stuntMan\n",
                             name.c_str());
                return 2;
            }
            performers.push_back(p);
        } else if (k == "--jobs")
            jobs = std::max(1, std::atoi(next().c_str()));
        else if (k == "--moments")
            measureOptions.moments = std::max(1, std::atoi(next().c_str()));
        else if (k == "--grid") {
            // A finer grid shows whether the shares have settled; the search is slower.
            measureOptions.grid = std::strtof(next().c_str(), nullptr);
            gridGiven = true;
            if (!(measureOptions.grid >= 0.125f && measureOptions.grid <= 4)) {
                std::fprintf(stderr, "--grid takes units between drags, 0.125 to 4\n");
                return 2;
            }
        } else if (k == "--dir")
            dir = next();
        else if (k == "--solutions")
            solutionsFile = next();
        else if (k == "--picture")
            picture = next();
        else if (k == "--curve")
            curve = next();
        else if (k == "--scale")
            scale = std::strtof(next().c_str(), nullptr);
        else if (k == "--no-write")
            write = false;
        else if (k == "--replay")
            replayOnly = true;
        else if (k == "--windows")
            windows = true;
        else if (k == "--endings")
            endings = true;
        else if (k == "--no-aim")
            aiming = false;
        else if (k == "--aim-only")
            shares = false;
        else if (k == "--without")
            without.push_back(next());
        else if (k == "--try") {
            tried.emplace();
            std::stringstream ss(next());
            std::string one;
            while (std::getline(ss, one, ';')) {
                Fling f;
                if (std::sscanf(one.c_str(), "%f,%f,%d", &f.dx, &f.dy, &f.wait) >= 2)
                    tried->push_back(f);
            }
        } else if (k == "--json")
            json = true;
        else {
            std::fprintf(stderr,
                         "usage: level-check [--level N]... [--performer NAME]... [--jobs J] "
                         "[--dir DIR] [--solutions FILE] [--no-write] [--replay] [--json] "
                         "[--curve FILE.png] [--picture FILE.png] [--scale S] [--moments M] "
                         "[--grid UNITS] [--windows] [--endings] [--no-aim] [--aim-only]\n");
            return 2;
        }
    }
    if (performers.empty())
        for (int p = 1; p <= kPerformers; ++p) performers.push_back(p);
    if (!picture.empty() && only.size() != 1) {
        std::fprintf(stderr, "--picture draws one level: give one --level\n");
        return 2;
    }
    // Every fresh game makes a scratch folder; in memory that is cheap.
    if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);

    if (windows) {
        if (only.size() != 1) {
            std::fprintf(stderr, "--windows maps one level: give one --level\n");
            return 2;
        }
        std::string error;
        auto doc = loadLevel(only[0], dir, error);
        if (!doc) {
            std::fprintf(stderr, "level %d: %s\n", only[0], error.c_str());
            return 1;
        }
        auto wins = nlohmann::json::array();
        for (int dx = -33; dx <= 33; dx += 2)
            for (int dy = 2; dy <= 48; dy += 2) {
                Playback p(*doc, performers[0]);
                FlightOptions o;
                o.stopAtRimHit = true;
                auto out = p.fling({static_cast<float>(dx), static_cast<float>(dy), 0}, o);
                if (out.won) wins.push_back({dx, dy, out.coins});
            }
        std::printf("%s\n", wins.dump().c_str());
        return 0;
    }

    if (endings)
        return sweepAllEndings(only, performers, dir, gridGiven ? measureOptions.grid : 2, jobs);

    nlohmann::json stored = nlohmann::json::object();
    {
        std::ifstream in(solutionsFile);
        if (in) stored = nlohmann::json::parse(in, nullptr, false);
        if (!stored.is_object()) stored = nlohmann::json::object();
    }
    if (only.empty()) {
        if (dir.empty())
            for (int n = 1; n <= levels::count(); ++n) only.push_back(n);
        else
            for (int n = 1; fs::exists(fs::path(dir) / ("level" + std::to_string(n) + ".json"));
                 ++n)
                only.push_back(n);
    }

    auto t0 = std::chrono::steady_clock::now();
    std::vector<Result> results(only.size());
    std::vector<nlohmann::json> docs(only.size());
    for (std::size_t i = 0; i < only.size(); ++i) {
        results[i].level = only[i];
        if (auto d = loadLevel(only[i], dir, results[i].error)) {
            docs[i] = *d;
            auto& objs = docs[i]["objects"];
            for (auto& name : without)
                objs.erase(std::remove_if(objs.begin(), objs.end(),
                                          [&](const nlohmann::json& o) {
                                              return o.is_object() && o.value("name", "") == name;
                                          }),
                           objs.end());
            results[i].ok = true;
        }
    }
    // One job a level and performer; the moving stages and the most rings
    // take longest: start them first.
    struct Job {
        std::size_t i;
        int performer;
        int cost;
    };
    std::vector<Job> order;
    for (std::size_t i = 0; i < only.size(); ++i) {
        if (!results[i].ok) continue;
        // Each fling more to three stars sweeps more sets of rings, each after longer flings.
        int minimumRetry = static_cast<int>(recordNumber(docs[i]["levels"], "minimumRetry", 1));
        int cost = (motionCycleFrames(docs[i]) > 0 ? measureOptions.moments : 1) *
                   (1 + countOf(docs[i], "ring")) * minimumRetry * minimumRetry;
        for (int p : performers) order.push_back({i, p, cost});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Job& a, const Job& b) { return a.cost > b.cost; });
    std::atomic<std::size_t> nextJob{0};
    std::mutex printing;
    std::size_t finished = 0;
    bool tty = isatty(fileno(stderr));
    // A thread with no level and performer of its own left flings for those
    // still measured: the longest level is not left to a thread or three.
    Workers workers(static_cast<int>(order.size()));
    std::atomic<long> flown{0};
    auto work = [&] {
        for (;;) {
            std::size_t j = nextJob++;
            if (j >= order.size()) break;
            auto& r = results[order[j].i];
            int k = order[j].performer;
            auto& pr = r.per[k];
            const auto& doc = docs[order[j].i];
            auto s0 = std::chrono::steady_clock::now();
            // The share measure's flights from the start are the aiming player's too.
            Flights flights(doc, k);
            if (tried) {
                pr.solution.flings = *tried;
            } else if (replayOnly) {
                auto key = std::to_string(r.level);
                if (stored.contains(key) && stored[key].contains(performerName(k)))
                    pr.solution.flings = flingsOf(stored[key][performerName(k)]["flings"]);
            } else {
                auto options = measureOptions;
                options.workers = &workers;
                options.flights = &flights;
                if (shares) {
                    pr.measure = measure(doc, k, options);
                    pr.solution = pr.measure.solution;
                } else {
                    auto key = std::to_string(r.level);
                    if (stored.contains(key) && stored[key].contains(performerName(k)))
                        pr.solution.flings = flingsOf(stored[key][performerName(k)]["flings"]);
                }
                if (aiming) {
                    auto ao = aimOptions;
                    ao.workers = &workers;
                    ao.flights = &flights;
                    pr.aim = measureAiming(doc, k, ao);
                    pr.aimed = true;
                }
            }
            pr.replay = replay(doc, pr.solution.flings, k, json || !picture.empty());
            pr.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            pr.done = true;
            flown += flights.flown();
            workers.done();
            std::lock_guard lock(printing);
            ++finished;
            double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::fprintf(stderr, "%s[%3zu/%zu] level %2d %-8s %s in %zu, %5.1f s; %4.0f s so far%s",
                         tty ? "\r" : "", finished, order.size(), r.level, performerName(k),
                         pr.replay.won ? "won" : "NOT WON", pr.solution.flings.size(), pr.seconds,
                         t, tty ? "   " : "\n");
            std::fflush(stderr);
        }
        workers.serve();
    };
    std::vector<std::thread> pool;
    for (int k = 0; k < std::min<int>(jobs, static_cast<int>(order.size())); ++k)
        pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (tty) std::fprintf(stderr, "\n");
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    bool measured = !tried && !replayOnly && shares;
    bool aimMeasured = !tried && !replayOnly && aiming;
    int failures = 0;
    std::printf(
        "shares in %% of the aiming box's drags: 3* three stars, win within retry; "
        "n fewest flings, c coins of the stored win\n");
    std::printf("%-5s %-3s %-3s", "level", "mR", "try");
    for (int k : performers) std::printf(" | %-20s", performerName(k));
    std::printf(" | %s\n", measured ? "mean 3*" : "");
    for (auto& r : results) {
        if (!r.ok) {
            std::printf("%-5d cannot be played: %s\n", r.level, r.error.c_str());
            ++failures;
            continue;
        }
        auto& doc = docs[&r - results.data()];
        std::printf("%-5d %-3d %-3d", r.level,
                    static_cast<int>(recordNumber(doc["levels"], "minimumRetry", 1)),
                    static_cast<int>(recordNumber(doc["levels"], "retry", 3)));
        std::string notes;
        for (int k : performers) {
            auto& pr = r.per[k];
            bool good = pr.replay.won && pr.replay.stars == 3;
            if (!good) ++failures;
            if (measured)
                std::printf(" | %6.2f %6.2f %d %2d%s", 100 * pr.measure.starShare,
                            100 * pr.measure.winShare, pr.measure.fewest, pr.replay.coins,
                            good ? "  " : " !");
            else
                std::printf(" | %-4s %d* %2d %-9s", pr.replay.won ? "won" : "NO", pr.replay.stars,
                            pr.replay.coins, "");
            if (!pr.solution.note.empty())
                notes += std::string("  ") + performerName(k) + ": " + pr.solution.note;
            if (!good && pr.solution.note.empty())
                notes += std::string("  ") + performerName(k) + ": no three-star win";
        }
        if (measured) std::printf(" | %6.2f", 100 * levelShare(r));
        std::printf("  /%d%s\n", countOf(doc, "coin"), notes.c_str());
        if (json)
            for (int k : performers) {
                auto& pr = r.per[k];
                nlohmann::json j{{"level", r.level},
                                 {"performer", performerName(k)},
                                 {"won", pr.replay.won},
                                 {"stars", pr.replay.stars},
                                 {"coins", pr.replay.coins},
                                 {"flings", toJson(pr.solution.flings)},
                                 {"starShare", pr.measure.starShare},
                                 {"winShare", pr.measure.winShare},
                                 {"fewest", pr.measure.fewest}};
                auto paths = nlohmann::json::array(), passed = nlohmann::json::array();
                for (auto& o : pr.replay.outcomes) {
                    auto p = nlohmann::json::array();
                    for (auto& v : o.path) p.push_back({v.x, v.y});
                    paths.push_back(p);
                    passed.push_back(o.ringsPassed);
                }
                j["paths"] = paths;
                j["ringsPassed"] = passed;
                std::fprintf(stderr, "JSON %s\n", j.dump().c_str());
            }
    }
    if (measured) {
        // The numbers per page of ten.
        std::map<int, std::vector<double>> pages;
        for (auto& r : results)
            if (r.ok) pages[(r.level - 1) / kLevelsPerPage].push_back(levelShare(r));
        for (auto& [page, v] : pages) {
            double logSum = 0;
            for (double s : v) logSum += std::log(std::max(s, 1e-6));
            std::printf(
                "page %d (levels %d-%d): three-star share first %.2f%%, last %.2f%%, "
                "easiest %.2f%%, hardest %.2f%%, geometric mean %.2f%%\n",
                page + 1, page * kLevelsPerPage + 1, page * kLevelsPerPage + kLevelsPerPage,
                100 * v.front(), 100 * v.back(), 100 * *std::max_element(v.begin(), v.end()),
                100 * *std::min_element(v.begin(), v.end()),
                100 * std::exp(logSum / static_cast<double>(v.size())));
        }
        auto breaks = curveBreaks(results);
        std::printf("curve of the shares (a second view): %s\n",
                    breaks.empty() ? "follows the design" : "breaks");
        for (auto& b : breaks) std::printf("  %s\n", b.c_str());
    }
    bool aimBreaks = false;
    auto breathers = breathersOf(notesText());
    if (aimMeasured) {
        printAiming(results, performers);
        std::map<int, double> plays;
        for (auto& r : results)
            if (r.ok) plays[r.level] = aimPlays(r, 4, false);
        CurveRules rules;
        rules.levelsPerPage = kLevelsPerPage;
        rules.given = kGivenLevels;
        rules.breathers = breathers;
        auto breaks = aimCurveBreaks(plays, rules);
        aimBreaks = !breaks.empty();
        std::printf(
            "curve of plays to three stars at sigma 4, untimed (breathers from "
            "notes/level-curve.md): %s\n",
            breaks.empty() ? "follows the design" : "breaks");
        for (auto& b : breaks) std::printf("  %s\n", b.c_str());
    }
    std::printf("%zu levels, %zu performers, %d without a three-star win, %.1f s with %d jobs\n",
                results.size(), performers.size(), failures, total, jobs);
    std::fprintf(stderr, "%ld flights flown\n", flown.load());

    if (!picture.empty()) {
        auto& r = results[0];
        if (r.ok && !drawPicture(docs[0], r, picture, scale)) {
            std::fprintf(stderr, "could not write %s\n", picture.c_str());
            return 1;
        }
    }
    if (!curve.empty()) {
        std::vector<CurvePoint> points;
        for (auto& r : results) {
            if (!r.ok) continue;
            CurvePoint p;
            p.level = r.level;
            for (int k : performers) {
                p.measured[k] = r.per[k].done && measured;
                p.starShare[k] = r.per[k].measure.starShare;
                p.winShare[k] = r.per[k].measure.winShare;
                p.fewest[k] = r.per[k].measure.fewest;
            }
            p.aimed = aimMeasured;
            p.moving = isMoving(r);
            for (int i = 0; i < 3; ++i) {
                p.plays[i] = aimPlays(r, kSigmas[i], false);
                p.timedPlays[i] = aimPlays(r, kSigmas[i], true);
            }
            points.push_back(p);
        }
        // The aiming player's curve is the plot; the shares, when measured, beside it.
        std::string sharesFile = curve;
        if (aimMeasured) {
            if (!drawAimCurve(points, breathers, curve, scale)) {
                std::fprintf(stderr, "could not write %s\n", curve.c_str());
                return 1;
            }
            auto dot = sharesFile.rfind('.');
            sharesFile = sharesFile.substr(0, dot) + "-shares" +
                         (dot == std::string::npos ? ".png" : sharesFile.substr(dot));
        }
        if (measured && !drawCurve(points, dir.empty() ? designedCurve() : std::vector<double>{},
                                   sharesFile, scale)) {
            std::fprintf(stderr, "could not write %s\n", sharesFile.c_str());
            return 1;
        }
    }
    if (write && measured && without.empty()) {
        for (auto& r : results) {
            if (!r.ok) continue;
            auto key = std::to_string(r.level);
            // A level stored before there were performers in the file starts afresh.
            if (!stored[key].is_object() || stored[key].contains("flings"))
                stored[key] = nlohmann::json::object();
            for (int k : performers)
                if (r.per[k].replay.won)
                    stored[key][performerName(k)] = {{"flings", toJson(r.per[k].solution.flings)},
                                                     {"coins", r.per[k].replay.coins}};
        }
        writeSolutions(solutionsFile, stored);
    }
    return failures || aimBreaks ? 1 : 0;
}

// A file that cannot be read or written is reported, never thrown out of main.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level-check: %s\n", e.what());
        return 1;
    }
}
