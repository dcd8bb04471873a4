#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/game_harness.hpp"

// Runs frames of no clock time until no answer of the scripted network is
// due: the answers that need no time are in, and whatever they started.
inline void answerRequests(bingle::GameHarness& h) {
    do {
        h.rt().frameAt(h.rt().now());
    } while (h.http().answersDue() > 0);
}

// The analytics events the game has posted once its requests are answered,
// batch after batch, in order.
inline std::vector<std::string> eventsPosted(bingle::GameHarness& h) {
    answerRequests(h);
    std::vector<std::string> events;
    for (const auto& r : h.http().requests()) {
        if (r.method != "POST" || r.url != h.game().settings.analyticsUrl) continue;
        const auto batch = nlohmann::json::parse(r.body);
        for (const auto& e : batch.at("events")) events.push_back(e.get<std::string>());
    }
    return events;
}
