// level-check [--level N]... [--jobs J] [--dir DIR] [--solutions FILE] [--no-write]
//             [--picture FILE.png] [--scale S] [--replay] [--json]
// Plays levels headless with the game's own scene, character and objects and
// searches the drags (and on a moving stage the moment of release) for a
// sequence of flings that wins each one. Prints a table and writes the
// winning sequences to the solutions file the replay test reads.
// --dir reads levelN.json from DIR instead of the built-in level table.
// --replay plays the stored sequences instead of searching.
// --picture (with one --level) draws the level with its winning flight paths.
// --json prints each level's result with its flight paths, one line each.
// --try "DX,DY[,WAIT];..." plays the given flings instead of searching.
// --windows prints, for one level, every drag of a two-unit grid that wins
// it in one fling released at once: the designer's map of the good lines.
// --without NAME takes every object of that name off the stage first: does
// the level still need its spring, its cannon?
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/display.hpp"
#include "objects/ring.hpp"
#include "play/levels.hpp"
#include "search.hpp"

using namespace bingle;
using namespace bingle::check;
namespace fs = std::filesystem;

namespace {

struct Result {
    int level = 0;
    bool ok = false;  // a document we could play
    std::string error;
    Solution solution;
    Replay replay;
    double seconds = 0;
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

std::string describe(const std::vector<Fling>& flings) {
    std::string s;
    for (auto& f : flings) {
        if (!s.empty()) s += " ";
        char buf[48];
        std::snprintf(buf, sizeof buf, "(%g,%g)", f.dx, f.dy);
        s += buf;
        if (f.wait) s += "@" + std::to_string(f.wait);
    }
    return s;
}

// The level at its start with the winning flights drawn over it.
bool drawPicture(const nlohmann::json& doc, const Replay& r, const std::string& file, float scale) {
    Playback p(doc);
    auto view = p.tarvo().view();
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
    for (auto& ring : p.tarvo().allRings()) {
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
    const engine::Color colours[] = {engine::rgb(255, 235, 40), engine::rgb(60, 230, 255),
                                     engine::rgb(255, 80, 220), engine::rgb(120, 255, 90),
                                     engine::rgb(255, 150, 40), engine::rgb(255, 255, 255)};
    for (std::size_t i = 0; i < r.outcomes.size(); ++i) {
        auto& path = r.outcomes[i].path;
        if (path.size() < 2) continue;
        auto col = colours[i % std::size(colours)];
        auto l = engine::Line::create(view.get(), path, 2, col);
        l->anchorX = l->anchorY = 0;
        // A dot every ten frames shows the pace of the flight.
        for (std::size_t k = 0; k < path.size(); k += 10) {
            auto d = engine::Circle::create(view.get(), 2.5f, col);
            d->setPosition(path[k].x, path[k].y);
        }
    }
    return p.harness().screenshot(file, scale);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> only;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string dir, picture;
    std::optional<std::vector<Fling>> tried;
    std::vector<std::string> without;
    std::string solutionsFile =
        std::string(BINGLE_SOURCE_DIR) + "/tests/fixtures/levelSolutions.json";
    bool write = true, replayOnly = false, json = false, windows = false;
    float scale = 2;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (k == "--level")
            only.push_back(std::atoi(next().c_str()));
        else if (k == "--jobs")
            jobs = std::max(1, std::atoi(next().c_str()));
        else if (k == "--dir")
            dir = next();
        else if (k == "--solutions")
            solutionsFile = next();
        else if (k == "--picture")
            picture = next();
        else if (k == "--scale")
            scale = std::strtof(next().c_str(), nullptr);
        else if (k == "--no-write")
            write = false;
        else if (k == "--replay")
            replayOnly = true;
        else if (k == "--windows")
            windows = true;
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
            std::fprintf(
                stderr,
                "usage: level-check [--level N]... [--jobs J] [--dir DIR] [--solutions "
                "FILE] [--no-write] [--replay] [--json] [--picture FILE.png] [--scale S]\n");
            return 2;
        }
    }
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
                Playback p(*doc);
                FlightOptions o;
                o.stopAtRimHit = true;
                auto out = p.fling({static_cast<float>(dx), static_cast<float>(dy), 0}, o);
                if (out.won) wins.push_back({dx, dy, out.coins});
            }
        std::printf("%s\n", wins.dump().c_str());
        return 0;
    }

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
    // The moving stages take longest: start them first.
    std::vector<std::size_t> order(only.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
        auto cost = [&](std::size_t i) {
            return results[i].ok ? motionCycleFrames(docs[i]) + 1 : 0;
        };
        return cost(a) > cost(b);
    });
    std::atomic<std::size_t> nextJob{0};
    std::mutex printing;
    auto work = [&] {
        for (;;) {
            std::size_t j = nextJob++;
            if (j >= order.size()) return;
            auto& r = results[order[j]];
            if (!r.ok) continue;
            const auto& doc = docs[order[j]];
            auto s0 = std::chrono::steady_clock::now();
            if (tried) {
                r.solution.flings = *tried;
            } else if (replayOnly) {
                auto key = std::to_string(r.level);
                r.solution.flings =
                    stored.contains(key) ? flingsOf(stored[key]["flings"]) : std::vector<Fling>{};
            } else {
                r.solution = search(doc, {});
            }
            r.replay = replay(doc, r.solution.flings, json || !picture.empty());
            r.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            std::lock_guard lock(printing);
            std::fprintf(stderr, "level %d: %s in %zu (%.1fs)\n", r.level,
                         r.replay.won ? "won" : "NOT WON", r.solution.flings.size(), r.seconds);
        }
    };
    std::vector<std::thread> pool;
    for (int k = 0; k < std::min<int>(jobs, static_cast<int>(only.size())); ++k)
        pool.emplace_back(work);
    for (auto& t : pool) t.join();
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    int failures = 0;
    std::printf("%-5s %-4s %-6s %-6s %-5s %-5s %-7s %s\n", "level", "won", "flings", "minRet",
                "retry", "stars", "coins", "drags (dx,dy)@wait");
    for (auto& r : results) {
        if (!r.ok) {
            std::printf("%-5d cannot be played: %s\n", r.level, r.error.c_str());
            ++failures;
            continue;
        }
        bool good = r.replay.won && r.replay.stars == 3;
        if (!good) ++failures;
        std::printf(
            "%-5d %-4s %-6d %-6d %-5d %-5d %2d/%-4d %s%s%s\n", r.level, r.replay.won ? "yes" : "NO",
            r.replay.flings, r.replay.minimumRetry, r.replay.retry, r.replay.stars, r.replay.coins,
            [&] {
                int n = 0;
                for (auto& o : docs[&r - results.data()]["objects"])
                    if (o.is_object() && o.value("name", "") == "coin") ++n;
                return n;
            }(),
            describe(r.solution.flings).c_str(), r.solution.note.empty() ? "" : "  ! ",
            r.solution.note.c_str());
        if (json) {
            nlohmann::json j{{"level", r.level},
                             {"won", r.replay.won},
                             {"stars", r.replay.stars},
                             {"coins", r.replay.coins},
                             {"flings", toJson(r.solution.flings)}};
            auto paths = nlohmann::json::array(), passed = nlohmann::json::array();
            for (auto& o : r.replay.outcomes) {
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
    std::printf("%zu levels, %d without a three-star win, %.1f s with %d jobs\n", results.size(),
                failures, total, jobs);

    if (!picture.empty()) {
        auto& r = results[0];
        if (r.ok && !drawPicture(docs[0], r.replay, picture, scale)) {
            std::fprintf(stderr, "could not write %s\n", picture.c_str());
            return 1;
        }
    }
    if (write && !replayOnly && !tried && without.empty()) {
        for (auto& r : results)
            if (r.ok && r.replay.won)
                stored[std::to_string(r.level)] = {{"flings", toJson(r.solution.flings)},
                                                   {"coins", r.replay.coins}};
        // Levels in number order, one a line: readable diffs.
        std::vector<int> keys;
        for (auto& [k, v] : stored.items()) keys.push_back(std::atoi(k.c_str()));
        std::sort(keys.begin(), keys.end());
        std::ofstream out(solutionsFile);
        out << "{\n";
        for (std::size_t i = 0; i < keys.size(); ++i)
            out << "  \"" << keys[i] << "\": " << stored[std::to_string(keys[i])].dump()
                << (i + 1 < keys.size() ? ",\n" : "\n");
        out << "}\n";
    }
    return failures ? 1 : 0;
}
