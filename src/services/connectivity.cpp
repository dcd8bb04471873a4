/*
 * Decides whether the game counts as online and makes other work wait for that decision. A check
 * compares the bundled probe file with the server's answer; answerCheck then stores the result and
 * runs the callbacks queued meanwhile. The `checking` flag steers it all: while it is set, callers
 * queue, otherwise they run at once.
 */
#include "services/connectivity.hpp"

#include "game/analytics.hpp"

namespace bingle {

namespace {

void answerCheck(Game& game, bool online) {
    auto& c = game.connectivity;
    c.checking = false;
    game.g.online = online;
    if (!online) game.analytics->dropQueued();
    // A waiter may ask again: it then runs at once, after the ones before it.
    auto waiting = std::move(c.waiting);
    // A moved-from vector has no promised contents, so it is emptied explicitly. Iterating the
    // local copy lets a waiter that starts a new check queue others without disturbing this loop.
    c.waiting.clear();
    for (auto& then : waiting) then();
}

}  // namespace

void checkInternet(Game& game) {
    if (game.connectivity.checking) return;
    // Read at every check: it is a few hundred bytes, and a missing copy
    // (a broken install) simply means offline.
    engine::TextResult probe =
        engine::readFile(game.files.resourcePath(kProbeFile), game.http.maxBodyBytes());
    if (!probe.ok() || probe.text.empty()) {
        answerCheck(game, false);
        return;
    }
    // Set before the request goes out, so that whoever asks from here on queues.
    game.connectivity.checking = true;
    Game* gp = &game;
    game.http.get(game.lifetime, game.settings.probeUrl, game.settings.probeTimeoutMs,
                  [gp, expected = std::move(probe.text)](const engine::HttpResult& r) {
                      answerCheck(*gp, r.ok && r.body == expected);
                  });
}

void whenChecked(Game& game, std::function<void()> then) {
    if (game.connectivity.checking)
        game.connectivity.waiting.push_back(std::move(then));
    else
        then();
}

void whenOnlineKnown(Game& game, const engine::Owner& owner, std::function<void()> then) {
    if (!game.connectivity.checking) {
        then();
        return;
    }
    auto& busy = game.rt.busy();
    // Only the spinner shown here is taken down here.
    const bool shown = !busy.isShown();
    busy.set(true);
    Game* gp = &game;
    engine::WeakOwner wo = owner;
    whenChecked(game, [gp, wo, shown, then = std::move(then)] {
        // The spinner comes down even when the owner has gone; only `then` depends on the owner.
        if (shown) gp->rt.busy().set(false);
        if (engine::isAlive(wo)) then();
    });
}

void logEvent(Game& game, const std::string& event) {
    if (game.connectivity.checking) {
        // Comes back through logEvent, so `online` is judged after the answer, and a check
        // restarted by an earlier waiter queues the event again.
        Game* gp = &game;
        whenChecked(game, [gp, event] { logEvent(*gp, event); });
        return;
    }
    if (!game.g.isOnline()) return;
    game.analytics->logEvent(event);
}

GameInfo gameInfo(const Settings& s) {
    const std::string title = "Bingle Bop";
    const std::string about =
        title +
        " is a fun physics game with rich graphics, realistic sound effects and 50 "
        "challenging levels";
    return {
        .title = title,
        .storeUrl = s.storeUrl,
        .shortLink = s.shortLink,
        .message = about + ". Download it today from Google Play Store!",
        .pictureUrl = s.pictureUrl,
        .caption = " ",
        .description = " ",
        .tweet = about + " - " + s.shortLink,
        .facebookAppId = s.facebookAppId,
    };
}

void showConnectionError(Game& game) {
    game.rt.alerts().show(nullptr, "Connection Error!!",
                          "There is a problem connecting to the internet.", {"OK"}, nullptr);
}

}  // namespace bingle
