#include "search.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "play/levelContext.hpp"

namespace bingle::check {

namespace {

constexpr int kMaxCycleFrames = 360;
constexpr int kCandidateFrames = 900;  // a flight still going after 15 s is no answer

struct Eval {
    int rings = -1;  // -1: not tried or outside the box
    int coins = 0;
    bool won = false;
};

using Key = std::tuple<int, int, int>;  // wait, dx, dy

class FlingSearch {
  public:
    FlingSearch(const nlohmann::json& doc, std::vector<Fling> prefix, int& flights)
        : doc_(doc), prefix_(std::move(prefix)), flights_(flights) {}

    const Eval& at(int wait, int dx, int dy) {
        Key k{wait, dx, dy};
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
        Eval e;
        if (wait >= 0 && insideAimingBox(static_cast<float>(dx), static_cast<float>(dy))) {
            Playback p(doc_);
            p.play(prefix_);
            FlightOptions o;
            o.stopAtRimHit = true;
            o.maxFrames = kCandidateFrames;
            auto out = p.fling({static_cast<float>(dx), static_cast<float>(dy), wait}, o);
            ++flights_;
            e.rings = out.landed && !out.rimHit ? out.ringsPassed : 0;
            e.coins = out.coins;
            e.won = out.won;
        }
        return cache_.emplace(k, e).first->second;
    }

    // Holds its rings against a unit's slip each way, and on a moving stage
    // against a release a little early or late.
    bool robust(int wait, int dx, int dy, int rings, bool moving) {
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if ((i || j) && at(wait, dx + i, dy + j).rings < rings) return false;
        if (moving)
            for (int w : {wait - 2, wait + 2})
                if (w >= 0 && at(w, dx, dy).rings < rings) return false;
        return true;
    }

  private:
    const nlohmann::json& doc_;
    std::vector<Fling> prefix_;
    int& flights_;
    std::map<Key, Eval> cache_;
};

struct Candidate {
    int wait, dx, dy, rings, coins, density;
};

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

Solution search(const nlohmann::json& doc, const SearchOptions& opt) {
    Solution s;
    int retry = static_cast<int>(recordNumber(doc["levels"], "retry", 3));
    int maxFlings = std::min(opt.maxFlings, retry);
    int cycle = motionCycleFrames(doc);
    bool moving = cycle > 0;
    // A moving stage multiplies the drags by the moments: a coarser grid of
    // both, the robustness test still at one unit and two frames.
    int dragStep = moving ? opt.dragStep + 1 : opt.dragStep;
    int waitStep = std::max(opt.waitStep, cycle / 24);
    std::vector<int> waits{0};
    for (int w = waitStep; w < cycle; w += waitStep) waits.push_back(w);

    int ringsLeft = 0;
    {
        Playback p(doc);
        ringsLeft = p.ringsLeft();
    }
    while (ringsLeft > 0 && static_cast<int>(s.flings.size()) < maxFlings) {
        FlingSearch fs(doc, s.flings, s.flightsSimulated);
        std::vector<Candidate> all;
        std::optional<Candidate> chosen;
        auto pick = [&](std::vector<Candidate> cands) -> std::optional<Candidate> {
            std::stable_sort(cands.begin(), cands.end(), [](auto& a, auto& b) {
                return std::tie(a.rings, a.coins, a.density) >
                       std::tie(b.rings, b.coins, b.density);
            });
            int tests = 0;
            for (auto& c : cands) {
                if (++tests > opt.maxTests) break;
                if (fs.robust(c.wait, c.dx, c.dy, c.rings, moving)) return c;
            }
            return std::nullopt;
        };
        for (int w : waits) {
            std::vector<Candidate> here;
            for (int dx = -33; dx <= 33; dx += dragStep)
                for (int dy = 2; dy <= 48; dy += dragStep) {
                    const Eval& e = fs.at(w, dx, dy);
                    if (e.rings > 0) here.push_back({w, dx, dy, e.rings, e.coins, 0});
                }
            // How deep inside its winning window a drag lies: the neighbours
            // two coarse steps around that win as much.
            for (auto& c : here) {
                for (int i = -2; i <= 2; ++i)
                    for (int j = -2; j <= 2; ++j)
                        if ((i || j) &&
                            fs.at(w, c.dx + i * dragStep, c.dy + j * dragStep).rings >= c.rings)
                            ++c.density;
            }
            all.insert(all.end(), here.begin(), here.end());
            // On a moving stage the first moment that clears every ring will do.
            if (moving) {
                std::vector<Candidate> full;
                for (auto& c : here)
                    if (c.rings == ringsLeft) full.push_back(c);
                if (!full.empty() && (chosen = pick(full))) break;
            }
        }
        if (!chosen && !all.empty()) {
            int best = 0;
            for (auto& c : all) best = std::max(best, c.rings);
            // A fling a player can repeat beats one that passes more rings
            // only when the finger lands on the exact unit.
            for (int rings = best; rings > 0 && !chosen; --rings) {
                std::vector<Candidate> these;
                for (auto& c : all)
                    if (c.rings == rings) these.push_back(c);
                chosen = pick(these);
            }
            std::vector<Candidate> top;
            for (auto& c : all)
                if (c.rings == best) top.push_back(c);
            if (!chosen) {
                // Nothing holds against a slip: take the fullest neighbourhood.
                std::stable_sort(top.begin(), top.end(),
                                 [](auto& a, auto& b) { return a.density > b.density; });
                chosen = top.front();
                s.note = "fragile fling " + std::to_string(s.flings.size() + 1);
            }
        }
        if (!chosen) {
            s.note = "no fling passes a ring after " + std::to_string(s.flings.size());
            break;
        }
        s.flings.push_back(
            {static_cast<float>(chosen->dx), static_cast<float>(chosen->dy), chosen->wait});
        s.ringsPerFling.push_back(chosen->rings);
        ringsLeft -= chosen->rings;
    }
    Replay r = replay(doc, s.flings);
    s.won = r.won;
    s.coins = r.coins;
    if (!r.won && s.note.empty()) s.note = "the flings found do not win on a fresh start";
    return s;
}

Replay replay(const nlohmann::json& doc, const std::vector<Fling>& flings, bool keepPaths) {
    Replay r;
    Playback p(doc);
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
