#include "search.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "game/level_context.hpp"

namespace bingle::check {

namespace {

constexpr int kMaxCycleFrames = 360;
constexpr int kCandidateFrames = 900;  // a flight still going after 15 s is no answer

// The drags of the aiming box on a grid of `step` units (one by default): dx
// from -34 to 34, dy from 1 to 49. Every other point of it in both directions
// is flung; a point in between only where the outcomes around it differ.
struct Grid {
    explicit Grid(float s)
        : step(s),
          halfWidth(static_cast<int>(std::lround(34 / s))),
          columns(2 * halfWidth + 1),
          rows(static_cast<int>(std::lround(48 / s)) + 1),
          unit(std::max(1, static_cast<int>(std::lround(1 / s)))) {}
    float step;
    int halfWidth, columns, rows;
    int unit;  // grid points in one unit: a player's hand is no surer than that
    float dx(int ix) const { return static_cast<float>(ix - halfWidth) * step; }
    float dy(int iy) const { return 1 + static_cast<float>(iy) * step; }
};
constexpr unsigned char kUnknown = 0xff;

struct Point {
    unsigned char mask = kUnknown;  // rings left after the fling
    signed char coins = -1;         // -1: not flung, taken from the points around
};

struct Target {
    double share = 0;
    Fling best;
    bool found = false;
    bool fragile = false;
    int holding = 0, around = 0;  // of a fragile fling: neighbours that do the same, of how many
};

struct Node {
    unsigned mask = 0;
    std::vector<Fling> prefix;
    int depth = 0;  // flings spent
    bool swept = false;
    std::map<unsigned, Target> to;
};

using ForEach = std::function<void(int, const std::function<void(int)>&)>;

class Sweep {
  public:
    Sweep(Flights& flights, const Node& from, const Grid& grid, const ForEach& forEach,
          std::atomic<int>& asked)
        : flights_(flights), from_(from), grid_(grid), forEach_(forEach), asked_(asked) {}

    Point fling(int wait, float dx, float dy) {
        auto out = flights_.fling(from_.prefix, from_.mask, {dx, dy, wait});
        ++asked_;
        Point r;
        r.mask = out.mask;
        r.coins = static_cast<signed char>(std::min(out.coins, 127));
        return r;
    }

    // Flings them all at once, for the checks that read them one by one after.
    void flingAll(const std::vector<Fling>& todo) {
        forEach_(static_cast<int>(todo.size()),
                 [&](int i) { flights_.fling(from_.prefix, from_.mask, todo[i]); });
    }

    // The grids at each release moment.
    std::vector<std::vector<Point>> grids(const std::vector<int>& waits) {
        const int columns = grid_.columns, gridRows = grid_.rows;
        std::vector<std::vector<Point>> gs(
            waits.size(), std::vector<Point>(std::size_t(columns) * std::size_t(gridRows)));
        auto masks = refineGrids(static_cast<int>(waits.size()), columns, gridRows,
                                 [&](const std::vector<GridPoint>& todo) {
                                     std::vector<unsigned char> out(todo.size());
                                     forEach_(static_cast<int>(todo.size()), [&](int i) {
                                         auto [w, ix, iy] = todo[i];
                                         auto& p = gs[w][iy * columns + ix];
                                         p = fling(waits[w], grid_.dx(ix), grid_.dy(iy));
                                         out[i] = p.mask;
                                     });
                                     return out;
                                 });
        for (std::size_t w = 0; w < waits.size(); ++w)
            for (int i = 0; i < columns * gridRows; ++i) gs[w][i].mask = masks[w][i];
        return gs;
    }

  private:
    Flights& flights_;
    const Node& from_;
    const Grid& grid_;
    const ForEach& forEach_;
    std::atomic<int>& asked_;
};

struct Candidate {
    bool robust;
    int coins, depth, wait;
    float dx, dy;
    auto key() const { return std::tie(robust, coins, depth); }
};

// The drags a unit away and, on a moving stage, the releases two frames
// early or late.
std::vector<Fling> neighbourFlings(const Candidate& c, bool moving) {
    std::vector<Fling> out;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (i || j)
                out.push_back({c.dx + static_cast<float>(i), c.dy + static_cast<float>(j), c.wait});
    if (moving)
        for (int w : {c.wait - 2, c.wait + 2})
            if (w >= 0) out.push_back({c.dx, c.dy, w});
    return out;
}

// How many of those lead to the same rings left: flung, not read off the
// grid, whose points in between are partly guessed.
int neighboursHolding(Sweep& sweep, const Candidate& c, unsigned mask, bool moving) {
    int n = 0;
    for (auto& f : neighbourFlings(c, moving)) n += sweep.fling(f.wait, f.dx, f.dy).mask == mask;
    return n;
}

// Sweeps one set of rings left: where every drag and moment leads, and for
// each next set the fling a player repeats best.
void sweepNode(const nlohmann::json& doc, int performer, Node& node, const std::vector<int>& phases,
               int cycle, const Grid& grid, Flights& flown, const ForEach& forEach,
               std::atomic<int>& flights) {
    Sweep sweep(flown, node, grid, forEach, flights);
    // The release moments are the same points of the stage's cycle whatever
    // the flings before took: then no set of rings is measured at luckier
    // moments than another because of the way it was reached.
    bool moving = cycle > 0;
    std::vector<int> waits{0};
    if (moving) {
        Playback p(doc, performer);
        p.play(node.prefix);
        int at = p.frames() % cycle;
        waits.clear();
        for (int phase : phases) waits.push_back(((phase - at) % cycle + cycle) % cycle);
    }
    std::map<unsigned, int> counts;
    std::map<unsigned, std::vector<Candidate>> cands, between;
    auto gs = sweep.grids(waits);
    for (std::size_t wi = 0; wi < waits.size(); ++wi) {
        int w = waits[wi];
        auto& g = gs[wi];
        auto mask = [&](int ix, int iy) -> int {
            if (ix < 0 || iy < 0 || ix >= grid.columns || iy >= grid.rows) return -1;
            return g[iy * grid.columns + ix].mask;
        };
        for (auto& p : g) ++counts[p.mask];
        const int u = grid.unit;
        for (int iy = 0; iy < grid.rows; ++iy)
            for (int ix = 0; ix < grid.columns; ++ix) {
                auto& p = g[iy * grid.columns + ix];
                if (p.mask == node.mask) continue;
                // The points flung between the coarse ones sit where outcomes
                // change: a narrow window's best line may be one of them.
                bool coarse = ix % 2 == 0 && iy % 2 == 0;
                if (!coarse && p.coins < 0) continue;
                bool robust = true;
                int depth = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i) {
                        bool same = mask(ix + i * u, iy + j * u) == p.mask;
                        depth += same;
                        if (std::abs(i) <= 1 && std::abs(j) <= 1) robust = robust && same;
                    }
                (coarse ? cands : between)[p.mask].push_back(
                    {robust, p.coins, depth, w, grid.dx(ix), grid.dy(iy)});
            }
    }
    double total =
        static_cast<double>(grid.columns * grid.rows) * static_cast<double>(waits.size());
    for (auto& [m, n] : counts) {
        if (m == node.mask) continue;
        Target t;
        t.share = n / total;
        auto& cs = cands[m];
        std::stable_sort(cs.begin(), cs.end(),
                         [](const Candidate& a, const Candidate& b) { return a.key() > b.key(); });
        int tests = 0;
        std::size_t ready = 0;  // candidates whose early and late releases are flung
        for (std::size_t ci = 0; ci < cs.size(); ++ci) {
            auto& c = cs[ci];
            if (!c.robust || ++tests > 40) break;
            if (moving && ci >= ready) {
                // A few at once: the first usually holds.
                std::vector<Fling> todo;
                for (ready = ci;
                     ready < cs.size() && ready < ci + 3 && ready < 40 && cs[ready].robust; ++ready)
                    for (int w : {cs[ready].wait - 2, cs[ready].wait + 2})
                        if (w >= 0) todo.push_back({cs[ready].dx, cs[ready].dy, w});
                sweep.flingAll(todo);
            }
            // On a moving stage it must also hold when let go a little early or late.
            bool holds = true;
            if (moving)
                for (int w : {c.wait - 2, c.wait + 2})
                    if (w >= 0 && sweep.fling(w, c.dx, c.dy).mask != m) holds = false;
            if (holds) {
                t.best = {c.dx, c.dy, c.wait};
                t.found = true;
                break;
            }
        }
        auto& more = between[m];
        if (!t.found && !(cs.empty() && more.empty())) {
            // None holds all round: of the deepest in the grid, the one whose
            // neighbours, flung for real, most often do the same.
            cs.insert(cs.end(), more.begin(), more.end());
            std::stable_sort(cs.begin(), cs.end(), [](const Candidate& a, const Candidate& b) {
                return std::tie(a.depth, a.coins) > std::tie(b.depth, b.coins);
            });
            int best = -1;
            std::vector<Fling> todo;
            for (std::size_t i = 0; i < std::min<std::size_t>(cs.size(), 12); ++i)
                for (auto& f : neighbourFlings(cs[i], moving)) todo.push_back(f);
            sweep.flingAll(todo);
            for (std::size_t i = 0; i < std::min<std::size_t>(cs.size(), 12); ++i) {
                int n = neighboursHolding(sweep, cs[i], m, moving);
                if (n > best) {
                    best = n;
                    t.best = {cs[i].dx, cs[i].dy, cs[i].wait};
                    t.holding = n;
                    t.around = moving ? 10 : 8;
                }
            }
            t.found = t.fragile = true;
        }
        // A set reached only between the flung points counts, with no fling to store.
        node.to[m] = t;
    }
    node.swept = true;
}

}  // namespace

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

bool Workers::runOne(std::unique_lock<std::mutex>& lock, Batch* own) {
    Batch* b = own && own->next < own->n ? own : open_.empty() ? nullptr : open_.front();
    if (!b) return false;
    int i = b->next++;
    if (b->next == b->n) open_.erase(std::find(open_.begin(), open_.end(), b));
    lock.unlock();
    std::exception_ptr error;
    try {
        (*b->fn)(i);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    if (error && !b->error) b->error = error;
    if (++b->finished == b->n) changed_.notify_all();
    return true;
}

void Workers::forEach(int n, const std::function<void(int)>& fn) {
    if (n <= 0) return;
    Batch b{&fn, n};
    std::unique_lock lock(lock_);
    open_.push_back(&b);
    changed_.notify_all();
    while (b.finished < b.n)
        if (!runOne(lock, &b)) changed_.wait(lock);
    if (b.error) std::rethrow_exception(b.error);
}

void Workers::done() {
    std::lock_guard lock(lock_);
    --measures_;
    changed_.notify_all();
}

void Workers::serve() {
    std::unique_lock lock(lock_);
    while (measures_ > 0)
        if (!runOne(lock, nullptr)) changed_.wait(lock);
}

std::size_t Flights::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<float>()(k.dx);
    h = h * 1000003u ^ std::hash<float>()(k.dy);
    h = h * 1000003u ^ std::hash<int>()(k.wait);
    return h * 1000003u ^ std::hash<unsigned>()(k.from);
}

bool Flights::PrefixLess::operator()(const std::vector<Fling>& a,
                                     const std::vector<Fling>& b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](const Fling& x, const Fling& y) {
            return std::tie(x.dx, x.dy, x.wait) < std::tie(y.dx, y.dy, y.wait);
        });
}

Flights::Outcome Flights::fling(const std::vector<Fling>& prefix, unsigned fromMask,
                                const Fling& f) {
    Key key{f.dx, f.dy, f.wait, fromMask};
    {
        std::lock_guard lock(lock_);
        auto& known = known_[prefix];
        if (auto it = known.find(key); it != known.end()) return it->second;
    }
    auto game = games_.take();
    Playback& p = *game;
    p.play(prefix);
    FlightOptions o;
    o.stopAtRimHit = true;
    o.maxFrames = kCandidateFrames;
    auto out = p.fling(f, o);
    Outcome r;
    r.mask = static_cast<unsigned char>(out.landed && !out.rimHit ? p.ringMask() : fromMask);
    r.coins = out.coins;
    games_.give(std::move(game));
    ++flown_;
    std::lock_guard lock(lock_);
    known_[prefix][key] = r;
    return r;
}

std::unique_ptr<Playback> PlaybackPool::take() {
    std::unique_ptr<Playback> p;
    int uses = 0;
    {
        std::lock_guard lock(lock_);
        if (!pool_.empty()) {
            std::tie(p, uses) = std::move(pool_.back());
            pool_.pop_back();
        }
    }
    if (p && uses < kUses)
        p->restart();
    else
        p = std::make_unique<Playback>(doc_, performer_), uses = 0;
    std::lock_guard lock(lock_);
    uses_[p.get()] = uses + 1;
    return p;
}

void PlaybackPool::give(std::unique_ptr<Playback> p) {
    std::lock_guard lock(lock_);
    int uses = uses_[p.get()];
    uses_.erase(p.get());
    pool_.emplace_back(std::move(p), uses);
}

std::vector<std::vector<unsigned char>> refineGrids(int layers, int columns, int rows,
                                                    const FlingBatch& fling) {
    std::vector<std::vector<unsigned char>> g(
        layers, std::vector<unsigned char>(std::size_t(columns) * std::size_t(rows), kUnknown));
    std::vector<std::vector<char>> flung(
        layers, std::vector<char>(std::size_t(columns) * std::size_t(rows), 0));
    auto run = [&](const std::vector<GridPoint>& todo) {
        auto got = fling(todo);
        for (std::size_t i = 0; i < todo.size(); ++i) {
            auto& t = todo[i];
            g[t.layer][t.iy * columns + t.ix] = got[i];
            flung[t.layer][t.iy * columns + t.ix] = 1;
        }
    };
    std::vector<GridPoint> todo;
    for (int l = 0; l < layers; ++l)
        for (int iy = 0; iy < rows; iy += 2)
            for (int ix = 0; ix < columns; ix += 2) todo.push_back({l, ix, iy});
    run(todo);
    // The outcome of a point not flung is its flung neighbours' only when
    // they agree; where they differ it is flung, and its own neighbours are
    // looked at again. So a window thinner than two points is followed along
    // its length once one point of it is hit.
    for (;;) {
        todo.clear();
        for (int l = 0; l < layers; ++l)
            for (int iy = 0; iy < rows; ++iy)
                for (int ix = 0; ix < columns; ++ix) {
                    if (flung[l][iy * columns + ix]) continue;
                    unsigned char seen = kUnknown;
                    bool differ = false;
                    for (int j = -1; j <= 1 && !differ; ++j)
                        for (int i = -1; i <= 1; ++i) {
                            int x = ix + i, y = iy + j;
                            if (x < 0 || y < 0 || x >= columns || y >= rows ||
                                !flung[l][y * columns + x])
                                continue;
                            unsigned char m = g[l][y * columns + x];
                            if (seen == kUnknown)
                                seen = m;
                            else if (m != seen) {
                                differ = true;
                                break;
                            }
                        }
                    if (differ)
                        todo.push_back({l, ix, iy});
                    else
                        g[l][iy * columns + ix] = seen;
                }
        if (todo.empty()) break;
        run(todo);
    }
    return g;
}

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
    std::vector<int> phases{0};
    if (cycle > 0) {
        phases.clear();
        int n = std::max(1, std::min(opt.moments, cycle / 2));
        for (int j = 0; j < n; ++j) phases.push_back(j * cycle / n);
    }

    const Grid grid(opt.grid > 0 ? opt.grid : 1.0f);
    std::vector<Node> nodes(1);
    {
        Playback p(doc, performer);
        nodes[0].mask = p.ringMask();
    }
    std::map<unsigned, std::size_t> index{{nodes[0].mask, 0}};
    // How likely drags at random bring the level to each set of rings within
    // k flings, by the sweeps so far. A set once left is never met again, so
    // the chances of entering it add up, whichever way it is reached.
    auto visits = [&](int k) {
        std::vector<double> visit(nodes.size(), 0), at(nodes.size(), 0);
        at[0] = visit[0] = 1;
        for (int step = 0; step < k; ++step) {
            std::vector<double> next(nodes.size(), 0);
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (at[i] <= 0) continue;
                double stay = 1;
                if (nodes[i].swept)
                    for (auto& [mask, t] : nodes[i].to) {
                        stay -= t.share;
                        auto it = index.find(mask);
                        if (it == index.end()) continue;
                        next[it->second] += at[i] * t.share;
                        visit[it->second] += at[i] * t.share;
                    }
                next[i] += at[i] * std::max(0.0, stay);
            }
            at = std::move(next);
        }
        return visit;
    };
    std::atomic<int> flights{0};
    std::unique_ptr<Flights> own;
    if (!opt.flights) own = std::make_unique<Flights>(doc, performer);
    Flights& flown = opt.flights ? *opt.flights : *own;
    ForEach forEach = [&opt](int n, const std::function<void(int)>& fn) {
        if (opt.workers)
            opt.workers->forEach(n, fn);
        else
            parallelFor(n, opt.threads ? std::max(1, opt.threads()) : 1, fn);
    };
    int winOnly = 0;
    for (int swept = 0; swept <= opt.maxStates; ++swept) {
        // First every set of rings from which three stars can still be won,
        // likeliest first; then, for the share won within retry, the likeliest others.
        std::size_t next = swept == 0 ? 0 : nodes.size();
        if (swept) {
            auto star = visits(m.minimumRetry - 1), win = visits(m.retry - 1);
            double best = 0;
            for (std::size_t i = 1; i < nodes.size(); ++i) {
                auto& n = nodes[i];
                if (n.swept || n.depth >= m.retry) continue;
                double v = star[i] >= opt.minStarReach                            ? 1 + star[i]
                           : win[i] >= opt.minReach && winOnly < opt.maxWinStates ? win[i]
                                                                                  : 0;
                if (v > best) best = v, next = i;
            }
            if (next < nodes.size() && best < 1) ++winOnly;
        }
        if (next == nodes.size()) break;
        sweepNode(doc, performer, nodes[next], phases, cycle, grid, flown, forEach, flights);
        ++m.statesSwept;
        std::vector<Node> children;
        for (auto& [mask, t] : nodes[next].to) {
            if (mask == 0 || !t.found || index.count(mask)) continue;
            Node child;
            child.mask = mask;
            child.prefix = nodes[next].prefix;
            child.prefix.push_back(t.best);
            child.depth = nodes[next].depth + 1;
            index[mask] = nodes.size() + children.size();
            children.push_back(std::move(child));
        }
        for (auto& c : children) nodes.push_back(std::move(c));
    }
    auto reach = visits(m.retry - 1);

    // The chance to clear the rings left within k flings, drags at random.
    std::map<std::pair<std::size_t, int>, double> known;
    std::function<double(std::size_t, int)> chance = [&](std::size_t i, int k) -> double {
        if (k <= 0) return 0;
        if (auto it = known.find({i, k}); it != known.end()) return it->second;
        const Node& n = nodes[i];
        double stay = 1, p = 0;
        for (auto& [mask, t] : n.to) {
            stay -= t.share;
            if (mask == 0)
                p += t.share;
            else if (auto it = index.find(mask); it != index.end() && nodes[it->second].swept)
                p += t.share * chance(it->second, k - 1);
        }
        return known[{i, k}] = p + std::max(0.0, stay) * chance(i, k - 1);
    };
    m.flights = flights;
    m.starShare = chance(0, m.minimumRetry);
    m.winShare = chance(0, m.retry);

    // The fewest flings: the shallowest swept set with a winning fling.
    auto wins = [](const Node& n) {
        auto it = n.to.find(0);
        return n.swept && it != n.to.end() && it->second.found;
    };
    for (auto& n : nodes)
        if (wins(n) && (!m.fewest || n.depth + 1 < m.fewest)) m.fewest = n.depth + 1;
    if (!m.fewest) {
        m.solution.note = "no win found";
        return m;
    }
    // The stored win: the surest last fling that still earns three stars,
    // then the fewest flings, then the likeliest way there. A fragile win in
    // two flings gives way to a sure one in three.
    auto sureness = [](const Target& t) {
        return t.fragile ? static_cast<double>(t.holding) / std::max(1, t.around) : 1.0;
    };
    int within = std::max(m.fewest, m.minimumRetry);
    const Node* last = nullptr;
    for (auto& n : nodes) {
        if (!wins(n) || n.depth + 1 > within) continue;
        auto key = [&](const Node& x) {
            auto& t = x.to.at(0);
            return std::make_tuple(sureness(t), -x.depth, reach[&x - nodes.data()] * t.share);
        };
        if (!last || key(n) > key(*last)) last = &n;
    }
    m.solution.flings = last->prefix;
    m.solution.flings.push_back(last->to.at(0).best);
    if (auto& t = last->to.at(0); t.fragile)
        m.solution.note = "fragile last fling (" + std::to_string(t.holding) + " of " +
                          std::to_string(t.around) + " around it win)";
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

EndingSweep sweepEndings(const nlohmann::json& doc, int performer, bool lastAttempt, float grid,
                         int maxFrames) {
    EndingSweep out;
    Playback p(doc, performer);
    FlightOptions o;
    o.maxFrames = maxFrames;
    int reach = static_cast<int>(std::ceil(50 / grid));
    for (int i = -reach; i <= reach; ++i)
        for (int j = 1; j <= reach; ++j) {
            Fling f{static_cast<float>(i) * grid, static_cast<float>(j) * grid, 0};
            if (!insideAimingBox(f.dx, f.dy)) continue;
            p.restart();
            // The flight whose end is the level's end, won or lost.
            if (lastAttempt) p.character().retryCount = 1;
            auto r = p.fling(f, o);
            ++out.flights;
            if (!r.landed)
                out.unended.push_back(f);
            else if (r.frames > out.longestFrames) {
                out.longestFrames = r.frames;
                out.longest = f;
            }
        }
    return out;
}

}  // namespace bingle::check
