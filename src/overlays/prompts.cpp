#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"

namespace bingle::anim {

namespace {

// Both prompts: an alert with an affirmative and a "Not Now" answer; the
// affirmative stores its flag (in a freshly read document) and opens a page.
void prompt(Game& game, const char* flag, std::string title, std::string text, std::string yes,
            std::string url) {
    if (gameDataInt(game.files, flag) == 1) return;
    Game* g = &game;
    std::string key = flag;
    game.rt.alerts().show(nullptr, std::move(title), std::move(text), {yes, "Not Now"},
                          [g, key, url](int answer) {
                              if (answer != 1) return;
                              updateGameData(g->files, [&](json& d) { d[key] = 1; });
                              g->urls.openUrl(url);
                          });
}

}  // namespace

void rateUs(Game& game) {
    prompt(game, "rateUsFlag", "\u2605\u2605 Please Review Us \u2605\u2605",
           "Please take a moment to rate this game. Simply click the rate button below and you "
           "will be taken to the App Store.",
           "Rate Us!", game.settings.storeUrl);
}

void checkoutApp(Game& game) {
    prompt(game, "checkoutApps", "Ostrel Apps",
           "Check out some of our other FREE cool apps from Ostrel Apps!", "Show Me!",
           game.settings.moreAppsUrl);
}

}  // namespace bingle::anim
