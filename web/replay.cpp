// Replays the stored level wins (tests/fixtures/levelSolutions.json) with the
// web build's own code, under node: each must still win with three stars and
// collect the coins it collected when it was found.
//   node --no-experimental-fetch bingle-replay.js FIXTURE
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "play/levels.hpp"
#include "search.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bingle-replay levelSolutions.json\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    if (!stored.is_object()) {
        std::fprintf(stderr, "bingle-replay: %s is not a solutions file\n", argv[1]);
        return 2;
    }
    int played = 0, wrong = 0;
    for (auto& [key, entry] : stored.items()) {
        const int n = std::stoi(key);
        const auto text = bingle::levels::text(n);
        if (!text) continue;
        const nlohmann::json doc = bingle::levels::decode(*text).doc;
        // One win per level, or one per performer.
        for (int p = 1; p <= bingle::check::kPerformers; ++p) {
            const std::string who = bingle::check::performerName(p);
            const nlohmann::json* win = entry.contains("flings") ? (p == 1 ? &entry : nullptr)
                                        : entry.contains(who)    ? &entry[who]
                                                                 : nullptr;
            if (!win) continue;
            std::vector<bingle::check::Fling> flings;
            for (auto& f : (*win)["flings"])
                flings.push_back(
                    {f["dx"].get<float>(), f["dy"].get<float>(), f["wait"].get<int>()});
            const auto r = bingle::check::replay(doc, flings, p);
            const int coins = win->value("coins", r.coins);
            ++played;
            if (!r.won || r.stars != 3 || r.coins != coins) {
                ++wrong;
                std::printf("level %d, %s: %s, %d stars, %d coins (stored: %d)\n", n, who.c_str(),
                            r.won ? "won" : "not won", r.stars, r.coins, coins);
            }
        }
    }
    std::printf("%d stored wins replayed by the web build, %d differ\n", played, wrong);
    return wrong == 0 && played > 0 ? 0 : 1;
}
