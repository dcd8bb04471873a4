#include "search.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "play/levelContext.hpp"

namespace bingle::check {

namespace {

constexpr int kMaxCycleFrames = 360;
constexpr int kCandidateFrames = 900;  // a flight still going after 15 s is no answer

// The drags of the aiming box on a one-unit grid: dx from -34 to 34, dy from
// 1 to 49. Every other point of it in both directions is flung; a point in
// between only where the outcomes around it differ.
constexpr int kHalfWidth = 34, kColumns = 2 * kHalfWidth + 1, kRows = 49;
constexpr unsigned char kUnknown = 0xff;

// Runs fn(0..n-1) on up to `threads` threads.
void parallelFor(int n, int threads, const std::function<void(int)>& fn) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next++) < n;) fn(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, n); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

struct Point {
    unsigned char mask = kUnknown;  // rings left after the fling
    signed char coins = -1;         // -1: not flung, taken from the points around
};

struct Target {
    double share = 0;
    Fling best;
    bool found = false;
    bool fragile = false;
};

struct Node {
    unsigned mask = 0;
    std::vector<Fling> prefix;
    double reach = 1;  // the chance that random drags get here
    int depth = 0;     // flings spent
    bool swept = false;
    std::map<unsigned, Target> to;
};

class Sweep {
  public:
    Sweep(const nlohmann::json& doc, int performer, const Node& from, std::atomic<int>& flights)
        : doc_(doc), performer_(performer), from_(from), flights_(flights) {}

    Point fling(int wait, int dx, int dy) {
        Playback p(doc_, performer_);
        p.play(from_.prefix);
        FlightOptions o;
        o.stopAtRimHit = true;
        o.maxFrames = kCandidateFrames;
        auto out = p.fling({static_cast<float>(dx), static_cast<float>(dy), wait}, o);
        ++flights_;
        Point r;
        r.mask = static_cast<unsigned char>(out.landed && !out.rimHit ? p.ringMask() : from_.mask);
        r.coins = static_cast<signed char>(std::min(out.coins, 127));
        return r;
    }

    // The grids at each release moment, `threads` flinging at once.
    std::vector<std::vector<Point>> grids(const std::vector<int>& waits, int threads) {
        std::vector<std::vector<Point>> gs(waits.size(), std::vector<Point>(kColumns * kRows));
        int rows = static_cast<int>(waits.size()) * kRows;
        // The coarse points first, row by row...
        parallelFor(rows, threads, [&](int t) {
            int w = t / kRows, iy = t % kRows;
            if (iy % 2) return;
            for (int ix = 0; ix < kColumns; ix += 2)
                gs[w][iy * kColumns + ix] = fling(waits[w], ix - kHalfWidth, iy + 1);
        });
        // ...then those between them where the points around them differ.
        parallelFor(rows, threads, [&](int t) {
            int w = t / kRows, iy = t % kRows;
            auto& g = gs[w];
            for (int ix = 0; ix < kColumns; ++ix) {
                if (ix % 2 == 0 && iy % 2 == 0) continue;
                unsigned char m = kUnknown;
                bool same = true;
                for (int cx : {ix - ix % 2, ix + ix % 2})
                    for (int cy : {iy - iy % 2, iy + iy % 2}) {
                        unsigned char c = g[cy * kColumns + cx].mask;
                        if (m == kUnknown) m = c;
                        same = same && c == m;
                    }
                if (same)
                    g[iy * kColumns + ix].mask = m;
                else
                    g[iy * kColumns + ix] = fling(waits[w], ix - kHalfWidth, iy + 1);
            }
        });
        return gs;
    }

  private:
    const nlohmann::json& doc_;
    int performer_;
    const Node& from_;
    std::atomic<int>& flights_;
};

struct Candidate {
    bool robust;
    int coins, depth, wait, dx, dy;
    auto key() const { return std::tie(robust, coins, depth); }
};

// Sweeps one set of rings left: where every drag and moment leads, and for
// each next set the fling a player repeats best.
void sweepNode(const nlohmann::json& doc, int performer, Node& node, const std::vector<int>& waits,
               bool moving, int threads, std::atomic<int>& flights) {
    Sweep sweep(doc, performer, node, flights);
    std::map<unsigned, int> counts;
    std::map<unsigned, std::vector<Candidate>> cands;
    auto gs = sweep.grids(waits, threads);
    for (std::size_t wi = 0; wi < waits.size(); ++wi) {
        int w = waits[wi];
        auto& g = gs[wi];
        auto mask = [&](int ix, int iy) -> int {
            if (ix < 0 || iy < 0 || ix >= kColumns || iy >= kRows) return -1;
            return g[iy * kColumns + ix].mask;
        };
        for (auto& p : g) ++counts[p.mask];
        for (int iy = 0; iy < kRows; iy += 2)
            for (int ix = 0; ix < kColumns; ix += 2) {
                auto& p = g[iy * kColumns + ix];
                if (p.mask == node.mask) continue;
                bool robust = true;
                int depth = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i) {
                        bool same = mask(ix + i, iy + j) == p.mask;
                        depth += same;
                        if (std::abs(i) <= 1 && std::abs(j) <= 1) robust = robust && same;
                    }
                cands[p.mask].push_back({robust, p.coins, depth, w, ix - kHalfWidth, iy + 1});
            }
    }
    double total = static_cast<double>(kColumns * kRows * waits.size());
    for (auto& [m, n] : counts) {
        if (m == node.mask) continue;
        Target t;
        t.share = n / total;
        auto& cs = cands[m];
        std::stable_sort(cs.begin(), cs.end(),
                         [](const Candidate& a, const Candidate& b) { return a.key() > b.key(); });
        int tests = 0;
        for (auto& c : cs) {
            if (!c.robust || ++tests > 40) break;
            // On a moving stage it must also hold when let go a little early or late.
            bool holds = true;
            if (moving)
                for (int w : {c.wait - 2, c.wait + 2})
                    if (w >= 0 && sweep.fling(w, c.dx, c.dy).mask != m) holds = false;
            if (holds) {
                t.best = {static_cast<float>(c.dx), static_cast<float>(c.dy), c.wait};
                t.found = true;
                break;
            }
        }
        if (!t.found && !cs.empty()) {
            std::stable_sort(cs.begin(), cs.end(), [](const Candidate& a, const Candidate& b) {
                return a.depth > b.depth;
            });
            auto& c = cs.front();
            t.best = {static_cast<float>(c.dx), static_cast<float>(c.dy), c.wait};
            t.found = t.fragile = true;
        }
        // A set reached only between the flung points counts, with no fling to store.
        node.to[m] = t;
    }
    node.swept = true;
}

}  // namespace

int motionCycleFrames(const nlohmann::json& doc) {
    int cycle = 0;
    for (auto& r : doc["objects"]) {
        if (!r.is_object()) continue;
        std::string name = recordString(r, "name", "");
        if (name == "ring") {
            float xd = recordNumber(r, "xDistance", 0), yd = recordNumber(r, "yDistance", 0);
            float v = recordNumber(r, "velocity", 50);
            std::string dir = recordString(r, "flyDirection", "none");
            float d = 0;
            if (recordString(r, "type", "") == "square")
                d = std::max(xd, yd);
            else if (dir == "left" || dir == "right")
                d = xd;
            else if (dir == "up" || dir == "down")
                d = yd;
            if (d > 0 && v > 0) cycle = std::max(cycle, static_cast<int>(std::ceil(240 * d / v)));
        } else if (name == "obstacle1") {
            if (recordNumber(r, "xDistance", 0) > 0 || recordNumber(r, "yDistance", 0) > 0)
                cycle = std::max(cycle, 240);
        } else if (name == "cannon") {
            cycle = std::max(cycle, 30);
        }
    }
    return std::min(cycle, kMaxCycleFrames);
}

Measure measure(const nlohmann::json& doc, int performer, const MeasureOptions& opt) {
    Measure m;
    m.performer = performer;
    m.retry = std::max(1, static_cast<int>(recordNumber(doc["levels"], "retry", 3)));
    m.minimumRetry = std::max(1, static_cast<int>(recordNumber(doc["levels"], "minimumRetry", 1)));
    int cycle = motionCycleFrames(doc);
    bool moving = cycle > 0;
    std::vector<int> waits{0};
    if (moving) {
        waits.clear();
        int n = std::max(1, std::min(opt.moments, cycle / 2));
        for (int j = 0; j < n; ++j) waits.push_back(j * cycle / n);
    }

    std::vector<Node> nodes(1);
    {
        Playback p(doc, performer);
        nodes[0].mask = p.ringMask();
    }
    std::map<unsigned, std::size_t> index{{nodes[0].mask, 0}};
    std::atomic<int> flights{0};
    for (int swept = 0; swept <= opt.maxStates; ++swept) {
        // The likeliest set of rings left not yet swept.
        std::size_t next = nodes.size();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            auto& n = nodes[i];
            if (n.swept || n.depth >= m.retry || (i && n.reach < opt.minReach)) continue;
            if (next == nodes.size() || n.reach > nodes[next].reach) next = i;
        }
        if (next == nodes.size()) break;
        sweepNode(doc, performer, nodes[next], waits, moving,
                  opt.threads ? std::max(1, opt.threads()) : 1, flights);
        ++m.statesSwept;
        std::vector<Node> children;
        for (auto& [mask, t] : nodes[next].to) {
            if (mask == 0 || !t.found || index.count(mask)) continue;
            Node child;
            child.mask = mask;
            child.prefix = nodes[next].prefix;
            child.prefix.push_back(t.best);
            child.reach = nodes[next].reach * t.share;
            child.depth = nodes[next].depth + 1;
            index[mask] = nodes.size() + children.size();
            children.push_back(std::move(child));
        }
        for (auto& c : children) nodes.push_back(std::move(c));
    }

    // The chance to clear the rings left within k flings, drags at random.
    std::function<double(std::size_t, int)> chance = [&](std::size_t i, int k) -> double {
        if (k <= 0) return 0;
        const Node& n = nodes[i];
        double stay = 1, p = 0;
        for (auto& [mask, t] : n.to) {
            stay -= t.share;
            if (mask == 0)
                p += t.share;
            else if (auto it = index.find(mask); it != index.end() && nodes[it->second].swept)
                p += t.share * chance(it->second, k - 1);
        }
        return p + std::max(0.0, stay) * chance(i, k - 1);
    };
    m.flights = flights;
    m.starShare = chance(0, m.minimumRetry);
    m.winShare = chance(0, m.retry);

    // The fewest flings: the shallowest swept set with a winning fling.
    const Node* last = nullptr;
    for (auto& n : nodes) {
        auto it = n.to.find(0);
        if (!n.swept || it == n.to.end() || !it->second.found) continue;
        if (!last || n.depth < last->depth ||
            (n.depth == last->depth &&
             n.reach * it->second.share > last->reach * last->to.at(0).share))
            last = &n;
    }
    if (!last) {
        m.solution.note = "no win found";
        return m;
    }
    m.fewest = last->depth + 1;
    m.solution.flings = last->prefix;
    m.solution.flings.push_back(last->to.at(0).best);
    if (last->to.at(0).fragile) m.solution.note = "fragile last fling";
    Replay r = replay(doc, m.solution.flings, performer);
    m.solution.won = r.won;
    m.solution.coins = r.coins;
    if (!r.won) m.solution.note = "the flings found do not win on a fresh start";
    return m;
}

Replay replay(const nlohmann::json& doc, const std::vector<Fling>& flings, int performer,
              bool keepPaths) {
    Replay r;
    Playback p(doc, performer);
    FlightOptions o;
    o.keepPath = keepPaths;
    r.outcomes = p.play(flings, o);
    r.won = p.won();
    r.flings = p.flings();
    r.coins = p.coins();
    r.stars = p.stars();
    r.minimumRetry = std::max(1, static_cast<int>(recordNumber(doc["levels"], "minimumRetry", 1)));
    r.retry = static_cast<int>(recordNumber(doc["levels"], "retry", 3));
    return r;
}

}  // namespace bingle::check
