#include "aim.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <unordered_map>

#include "game/level_context.hpp"
#include "search.hpp"

namespace bingle::check {

namespace {

constexpr double kEvalRadius = 2.5;  // sigmas of error the real flights around an aim cover
constexpr int kCandidates = 3;       // best drags on the grid checked with real flights

// The aiming box's drags on a grid of `step` units, as the share measure flings them.
struct Lattice {
    explicit Lattice(float s)
        : step(s),
          half(static_cast<int>(std::lround(34 / s))),
          columns(2 * half + 1),
          rows(static_cast<int>(std::lround(48 / s)) + 1) {}
    float step;
    int half, columns, rows;
    float dx(int ix) const { return static_cast<float>(ix - half) * step; }
    float dy(int iy) const { return 1 + static_cast<float>(iy) * step; }
    int size() const { return columns * rows; }
};

// One set of rings left, reached by `prefix`: its grids of outcomes at each
// release moment, and every real flight flung from it.
struct State {
    unsigned mask = 0;
    std::vector<Fling> prefix;
    std::vector<int> waits;                         // one per release moment
    std::vector<std::vector<unsigned char>> grids;  // per moment, refined
    std::map<unsigned, double> share;               // of the grids' drags, per outcome
    std::map<unsigned, Fling> reachedBy;            // a real flight to each outcome
    bool swept = false;
};

struct Point {
    int wait, ix, iy;
};

class Player {
  public:
    Player(const nlohmann::json& doc, int performer, const AimOptions& o)
        : doc_(doc), performer_(performer), opt_(o), lattice_(o.grid > 0 ? o.grid : 1) {
        if (!o.flights) own_ = std::make_unique<Flights>(doc, performer);
        flown_ = o.flights ? o.flights : own_.get();
        cycle_ = motionCycleFrames(doc);
        retry_ = std::max(1, static_cast<int>(recordNumber(doc["levels"], "retry", 3)));
        minimumRetry_ =
            std::max(1, static_cast<int>(recordNumber(doc["levels"], "minimumRetry", 1)));
        Playback p(doc, performer);
        states_.push_back(std::make_unique<State>());
        states_[0]->mask = p.ringMask();
    }

    bool moving() const { return cycle_ > 0; }
    int flights() const { return flights_; }
    int swept() const { return swept_; }

    AimFigures figures(float sigma, Release release) {
        AimFigures f;
        f.sigma = sigma;
        f.release = release;
        memo_.clear();
        auto star = value(0, 0, minimumRetry_, sigma, release, &f.aim);
        memo_.clear();
        auto win = value(0, 0, retry_, sigma, release, nullptr);
        f.starChance = star.chance;
        f.winChance = win.chance;
        if (star.chance > 0)
            f.starPlays = 1 / star.chance, f.starFlings = star.flings / star.chance;
        if (win.chance > 0) f.winPlays = 1 / win.chance, f.winFlings = win.flings / win.chance;
        return f;
    }

  private:
    struct Value {
        double chance = 0;  // of winning within the attempts left
        double flings = 0;  // expected flings until the play ends: won or given up
    };

    static long long keyOf(const Point& p) {
        return (static_cast<long long>(p.wait) * 4096 + p.iy) * 4096 + p.ix;
    }
    Fling flingOf(const Point& p) const { return {lattice_.dx(p.ix), lattice_.dy(p.iy), p.wait}; }

    // A real flight, flung once per state and drag.
    unsigned char fly(State& s, const Point& p) {
        auto mask = flown_->fling(s.prefix, s.mask, flingOf(p)).mask;
        std::lock_guard lock(cacheLock_);
        auto [it, added] = cache_[&s].emplace(keyOf(p), mask);
        if (added) ++flights_;
        return mask;
    }

    // The first flight to reach each outcome leads to its state: taken in the
    // order the points were asked for, whichever thread flung them.
    void noteReached(State& s, const Point& p, unsigned char mask) {
        if (!s.reachedBy.count(mask)) s.reachedBy[mask] = flingOf(p);
    }

    unsigned char outcome(State& s, const Point& p) {
        {
            std::lock_guard lock(cacheLock_);
            auto& c = cache_[&s];
            if (auto it = c.find(keyOf(p)); it != c.end()) return it->second;
        }
        auto mask = fly(s, p);
        noteReached(s, p, mask);
        return mask;
    }

    // Flings every point not flung yet, on the threads given.
    void flingAll(State& s, const std::vector<Point>& points) {
        std::vector<Point> todo;
        {
            std::lock_guard lock(cacheLock_);
            auto& c = cache_[&s];
            std::unordered_map<long long, bool> asked;
            for (auto& p : points)
                if (!c.count(keyOf(p)) && asked.emplace(keyOf(p), true).second) todo.push_back(p);
        }
        auto one = [&](int i) { fly(s, todo[i]); };
        if (opt_.workers)
            opt_.workers->forEach(static_cast<int>(todo.size()), one);
        else
            parallelFor(static_cast<int>(todo.size()), opt_.threads, one);
        std::lock_guard lock(cacheLock_);
        auto& c = cache_[&s];
        for (auto& p : todo) noteReached(s, p, c.at(keyOf(p)));
    }

    void sweep(State& s) {
        if (s.swept) return;
        s.swept = true;
        ++swept_;
        s.waits = {0};
        if (moving()) {
            Playback p(doc_, performer_);
            p.play(s.prefix);
            // The same points of the cycle whichever flings led here.
            int at = p.frames() % cycle_;
            int n = std::max(1, std::min(opt_.moments, cycle_ / 2));
            s.waits.clear();
            for (int j = 0; j < n; ++j)
                s.waits.push_back(((j * cycle_ / n - at) % cycle_ + cycle_) % cycle_);
        }
        auto layers = static_cast<int>(s.waits.size());
        s.grids = refineGrids(layers, lattice_.columns, lattice_.rows,
                              [&](const std::vector<GridPoint>& todo) {
                                  std::vector<Point> pts;
                                  for (auto& g : todo)
                                      pts.push_back({s.waits[g.layer], g.ix, g.iy});
                                  flingAll(s, pts);
                                  std::vector<unsigned char> out;
                                  for (auto& p : pts) out.push_back(outcome(s, p));
                                  return out;
                              });
        double total = static_cast<double>(layers) * lattice_.size();
        for (auto& g : s.grids)
            for (auto m : g) s.share[m] += 1 / total;
    }

    State* existing(unsigned mask) {
        for (auto& c : states_)
            if (c->mask == mask) return c.get();
        return nullptr;
    }

    // The state a fling from s reaching `mask` leads to, swept; null when
    // too many are swept already.
    State* child(State& s, unsigned mask) {
        State* c = existing(mask);
        if (!c) {
            if (static_cast<int>(states_.size()) >= opt_.maxStates || !s.reachedBy.count(mask))
                return nullptr;
            auto n = std::make_unique<State>();
            n->mask = mask;
            n->prefix = s.prefix;
            n->prefix.push_back(s.reachedBy[mask]);
            states_.push_back(std::move(n));
            c = states_.back().get();
        }
        return c;
    }

    // The chance to win from state s with `used` of `horizon` flings spent,
    // aiming each fling at the drag that gives the best chance.
    Value value(std::size_t si, int used, int horizon, float sigma, Release release, Fling* aim) {
        if (used >= horizon) return {};
        if (auto it = memo_.find({si, used}); it != memo_.end() && !aim) return it->second;
        State& s = *states_[si];
        sweep(s);
        // What each outcome is worth one fling on. A set of rings left that
        // no aimed fling has reached yet is hoped to be won from (so that a
        // fling aimed at it is tried); one the aimed flings reach is swept and
        // valued, and the aim looked for again, until the best aim's outcomes
        // are all known.
        std::map<unsigned, Value> next;
        std::map<unsigned, bool> known;
        auto worth = [&](unsigned m, double reach, bool sweepIt) -> Value {
            if (auto it = next.find(m); it != next.end() && known[m]) return it->second;
            Value v;
            known[m] = true;
            if (m == 0)
                v = {1, 0};
            else if (m == s.mask)
                v = value(si, used + 1, horizon, sigma, release, nullptr);
            else if (used + 1 >= horizon)
                v = {0, 0};
            else if (State* c = existing(m); c && c->swept)
                v = value(index(c), used + 1, horizon, sigma, release, nullptr);
            else if (sweepIt && reach >= opt_.minReach)
                if (State* c = child(s, m))
                    v = value(index(c), used + 1, horizon, sigma, release, nullptr);
                else
                    v = {0, 0};
            else {
                known[m] = false;
                v = {s.share[m] >= opt_.minReach ? 1.0 : 0.0, 1};
            }
            return next[m] = v;
        };
        Value best;
        Fling bestAim;
        for (;;) {
            std::map<unsigned, double> bestOutcomes;
            for (auto& [m, share] : s.share) worth(m, share, false);
            auto picked = candidates(s, next, sigma, release);
            best = {};
            bestAim = {};
            bool first = true, unknown = false;
            for (auto& c : picked) {
                auto outcomes = spread(s, c.layer, c.ix, c.iy, sigma, release);
                Value v;
                v.flings = 1;
                for (auto& [m, p] : outcomes) {
                    Value w = worth(m, p, false);
                    v.chance += p * w.chance;
                    v.flings += p * w.flings;
                }
                if (first || score(v) > score(best)) {
                    best = v;
                    bestAim = {lattice_.dx(c.ix), lattice_.dy(c.iy),
                               c.layer < 0 ? 0 : s.waits[c.layer]};
                    first = false;
                    unknown = false;
                    for (auto& [m, p] : outcomes)
                        unknown = unknown || (!known[m] && p >= opt_.minReach);
                    bestOutcomes = outcomes;
                }
            }
            if (picked.empty()) best = {0, 1};
            if (!unknown) break;
            for (auto& [m, p] : bestOutcomes)
                if (!known[m]) worth(m, p, true);
        }
        if (aim) *aim = bestAim;
        return memo_[{si, used}] = best;
    }

    struct Candidate {
        double guess;
        int layer, ix, iy;  // layer -1: every moment
    };

    // The grid's best drags, the error smoothed over: at random moments one
    // drag for all of them, at an aimed moment a drag and a moment.
    std::vector<Candidate> candidates(const State& s, std::map<unsigned, Value>& next, float sigma,
                                      Release release) {
        auto layers = static_cast<int>(s.waits.size());
        std::vector<std::vector<double>> fields(layers, std::vector<double>(lattice_.size()));
        for (int l = 0; l < layers; ++l)
            for (int i = 0; i < lattice_.size(); ++i) fields[l][i] = score(next[s.grids[l][i]]);
        std::vector<Candidate> cands;
        if (release == Release::Aimed) {
            for (int l = 0; l < layers; ++l) {
                auto g = smooth(fields[l], sigma);
                for (int i = 0; i < lattice_.size(); ++i)
                    cands.push_back({g[i], l, i % lattice_.columns, i / lattice_.columns});
            }
        } else {
            std::vector<double> mean(lattice_.size(), 0);
            for (auto& f : fields)
                for (int i = 0; i < lattice_.size(); ++i) mean[i] += f[i] / layers;
            auto g = smooth(mean, sigma);
            for (int i = 0; i < lattice_.size(); ++i)
                cands.push_back({g[i], -1, i % lattice_.columns, i / lattice_.columns});
        }
        std::stable_sort(cands.begin(), cands.end(),
                         [](const Candidate& a, const Candidate& b) { return a.guess > b.guess; });
        std::vector<Candidate> picked;
        int apart = std::max(2, static_cast<int>(std::lround(sigma / lattice_.step)));
        for (auto& c : cands) {
            if (static_cast<int>(picked.size()) >= kCandidates) break;
            bool near = false;
            for (auto& p : picked)
                near = near || (p.layer == c.layer && std::abs(p.ix - c.ix) < apart &&
                                std::abs(p.iy - c.iy) < apart);
            if (!near) picked.push_back(c);
        }
        return picked;
    }

    // The chance first; of two as likely to win (a level that can be tried
    // again is won in the end from anywhere), the one won in fewer flings.
    static double score(const Value& v) { return v.chance - 1e-6 * v.flings; }

    std::size_t index(const State* c) const {
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i].get() == c) return i;
        return 0;
    }

    // The Gaussian blur of a field over the grid, a pull past the box's
    // side counted as one at the side.
    std::vector<double> smooth(const std::vector<double>& f, float sigma) const {
        int r = static_cast<int>(std::ceil(3 * sigma / lattice_.step));
        std::vector<double> k(2 * r + 1);
        double sum = 0;
        for (int j = -r; j <= r; ++j) {
            double d = j * lattice_.step;
            sum += k[j + r] = std::exp(-d * d / (2.0 * sigma * sigma));
        }
        for (auto& w : k) w /= sum;
        const int cols = lattice_.columns, rows = lattice_.rows;
        std::vector<double> a(f.size(), 0), b(f.size(), 0);
        for (int iy = 0; iy < rows; ++iy)
            for (int ix = 0; ix < cols; ++ix)
                for (int j = -r; j <= r; ++j)
                    a[iy * cols + ix] += k[j + r] * f[iy * cols + std::clamp(ix + j, 0, cols - 1)];
        for (int iy = 0; iy < rows; ++iy)
            for (int ix = 0; ix < cols; ++ix)
                for (int j = -r; j <= r; ++j)
                    b[iy * cols + ix] += k[j + r] * a[std::clamp(iy + j, 0, rows - 1) * cols + ix];
        return b;
    }

    // Where a fling aimed at (ix, iy) lands: every drag of the grid within
    // the error's reach flung for real, weighted by the Gaussian; on a moving
    // stage over every moment, or over the frames around the aimed one.
    std::map<unsigned, double> spread(State& s, int layer, int ix, int iy, float sigma,
                                      Release release) {
        std::vector<std::pair<int, double>> waits;
        if (release == Release::Aimed && moving()) {
            // A uniform miss of up to aimedSpread frames, by the trapezoid rule.
            for (int j = -1; j <= 1; ++j) {
                int w = s.waits[layer] + j * opt_.aimedSpread;
                if (w < 0) w += cycle_;
                waits.push_back({w, j ? 0.25 : 0.5});
            }
        } else if (layer >= 0) {
            waits.push_back({s.waits[layer], 1.0});
        } else {
            for (int w : s.waits) waits.push_back({w, 1.0 / static_cast<double>(s.waits.size())});
        }
        // Drags a quarter of the error apart: a window one unit wide is not
        // missed, and a wide error costs no more flights than a narrow one.
        int e = std::max(1, static_cast<int>(sigma / 4 / lattice_.step));
        int r = static_cast<int>(std::ceil(kEvalRadius * sigma / lattice_.step / e));
        std::vector<std::pair<Point, double>> pts;
        double total = 0;
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i) {
                double dx = i * e * lattice_.step, dy = j * e * lattice_.step;
                double d2 = (dx * dx + dy * dy) / (sigma * sigma);
                if (d2 > kEvalRadius * kEvalRadius) continue;
                double w = std::exp(-d2 / 2);
                total += w;
                int px = std::clamp(ix + i * e, 0, lattice_.columns - 1);
                int py = std::clamp(iy + j * e, 0, lattice_.rows - 1);
                for (auto& [wait, ww] : waits) pts.push_back({{wait, px, py}, w * ww});
            }
        std::vector<Point> todo;
        for (auto& [p, w] : pts) todo.push_back(p);
        flingAll(s, todo);
        std::map<unsigned, double> out;
        for (auto& [p, w] : pts) out[outcome(s, p)] += w / total;
        return out;
    }

    const nlohmann::json& doc_;
    int performer_;
    AimOptions opt_;
    Lattice lattice_;
    int cycle_ = 0, retry_ = 3, minimumRetry_ = 1;
    std::vector<std::unique_ptr<State>> states_;
    std::map<std::pair<std::size_t, int>, Value> memo_;
    std::unique_ptr<Flights> own_;
    Flights* flown_ = nullptr;
    std::mutex cacheLock_;
    std::map<const State*, std::unordered_map<long long, unsigned char>> cache_;
    std::atomic<int> flights_{0};
    int swept_ = 0;
};

}  // namespace

const char* releaseName(Release r) {
    switch (r) {
        case Release::Still:
            return "still";
        case Release::Random:
            return "random";
        case Release::Aimed:
            return "aimed";
    }
    return "";
}

const AimFigures* AimMeasure::find(float sigma, Release release) const {
    for (auto& f : figures)
        if (f.sigma == sigma && f.release == release) return &f;
    return nullptr;
}

AimMeasure measureAiming(const nlohmann::json& doc, int performer, const AimOptions& options) {
    AimMeasure m;
    m.performer = performer;
    Player player(doc, performer, options);
    std::vector<Release> releases{Release::Still};
    if (player.moving()) releases = {Release::Random, Release::Aimed};
    for (float sigma : options.sigmas)
        for (auto r : releases) m.figures.push_back(player.figures(sigma, r));
    m.flights = player.flights();
    m.statesSwept = player.swept();
    return m;
}

std::vector<std::string> aimCurveBreaks(const std::map<int, double>& plays,
                                        const CurveRules& rules) {
    std::vector<std::string> out;
    auto say = [](int level, double v) {
        char b[64];
        std::snprintf(b, sizeof b, "level %d (%.2f)", level, v);
        return std::string(b);
    };
    std::map<int, std::vector<int>> pages;
    for (auto& [n, v] : plays)
        if (n > rules.given) pages[(n - 1) / rules.levelsPerPage + 1].push_back(n);
    std::map<int, double> mean;
    for (auto& [page, levels] : pages) {
        auto b = rules.breathers.find(page);
        int breather = b == rules.breathers.end() ? 0 : b->second;
        double sum = 0;
        for (int n : levels) {
            sum += plays.at(n);
            auto before = plays.find(n - 1);
            if (before == plays.end() || n - 1 <= rules.given ||
                (n - 2) / rules.levelsPerPage + 1 != page)
                continue;
            bool rises = plays.at(n) > before->second;
            if (!rises && n != breather)
                out.push_back(say(n, plays.at(n)) + " is not harder than " +
                              say(n - 1, before->second));
            if (rises && n == breather)
                out.push_back(say(n, plays.at(n)) + " is page " + std::to_string(page) +
                              "'s breather but harder than " + say(n - 1, before->second));
        }
        mean[page] = sum / static_cast<double>(levels.size());
        int last = page * rules.levelsPerPage;
        if (plays.count(last))
            for (int n : levels)
                if (n != last && plays.at(n) >= plays.at(last))
                    out.push_back(say(last, plays.at(last)) + " is not the hardest of page " +
                                  std::to_string(page) + ": " + say(n, plays.at(n)));
        int first = last - rules.levelsPerPage + 1, lastBefore = first - 1;
        if (page > 1 && plays.count(first) && plays.count(lastBefore) &&
            plays.at(first) >= plays.at(lastBefore))
            out.push_back(say(first, plays.at(first)) + " is not easier than " +
                          say(lastBefore, plays.at(lastBefore)));
        if (mean.count(page - 1) && mean[page] <= mean[page - 1]) {
            char b[128];
            std::snprintf(b, sizeof b, "page %d (mean %.2f) is not harder than page %d (%.2f)",
                          page, mean[page], page - 1, mean[page - 1]);
            out.push_back(b);
        }
    }
    return out;
}

std::map<int, int> breathersOf(const std::string& notes) {
    std::map<int, int> out;
    std::istringstream in(notes);
    std::string line;
    const std::regex heading(R"(^##\s+Page\s+(\d+)\b.*)", std::regex::icase);
    const std::regex breather(R"(^-\s*Breather:\s*level\s+(\d+)\b.*)", std::regex::icase);
    int page = 0;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, heading))
            page = std::stoi(m[1]);
        else if (page && std::regex_match(line, m, breather))
            out[page] = std::stoi(m[1]);
    }
    return out;
}

}  // namespace bingle::check
