/*
 * Builds the menu button that leads to the daily prize and keeps the stored `currDate` fresh for
 * the rule that reads it. The date is asked for when the button is built and again on a release,
 * just before the gate runs. Online the answer comes later through a callback, so the gate can
 * start while the older date is still stored.
 */
#include "economy/daily_prize_button.hpp"

#include "economy/daily_prize.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

// The result is a view into the caller's text and must not outlive it; a text of blanks alone ends
// as an empty view.
std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

void refreshCurrentDate(Game& game) {
    if (!game.g.isOnline()) {
        std::string now = game.deviceClock.now();
        updateGameData(game.files, [&](json& d) { d["currDate"] = now; });
        return;
    }
    Game* g = &game;
    // The game's own lifetime owns the answer: it is stored even when the
    // menu has been left in the meantime.
    game.http.get(game.lifetime, game.settings.dateServiceUrl, game.settings.requestTimeoutMs,
                  [g](const HttpResult& r) {
                      if (!r.ok) return;
                      auto date = parseDateTime(trimmed(r.body));
                      if (!date) {
                          g->debug("date service: not a date-time answer");
                          return;
                      }
                      std::string text = formatDateTime(*date);
                      updateGameData(g->files, [&](json& d) {
                          d["currDate"] = text;
                          // The marker takes the very text just stored in `currDate`, so the wait
                          // for an offline pull starts at this answer. A missing `slotDate` counts
                          // as 0 and stays untouched.
                          if (d.value("slotDate", json(0)) == json(1)) d["slotDate"] = text;
                      });
                  });
}

std::shared_ptr<Button> slotModule(Game& game, Group* parent, const std::string& normal,
                                   const std::string& pressed, float width, float height, float x,
                                   float y) {
    Game* g = &game;
    whenChecked(game, [g] { refreshCurrentDate(*g); });
    ButtonOptions o;
    o.defaultFile = normal;
    o.overFile = pressed;
    o.width = width;
    o.height = height;
    o.overWidth = width * 0.8f;
    o.overHeight = height * 0.8f;
    o.id = "slotButton";
    o.onRelease = [g](Button& b) {
        if (g->g.freeCoinsOpen || g->g.modalOpen) return;
        playSound(*g, g->sounds.tapSound);
        // The gate needs to know whether the game is online.
        std::weak_ptr<DisplayObject> pressed = b.shared_from_this();
        // The answer may come after the menu is gone, so the button is held weakly, and
        // `modalOpen` is tested again in case a dialog opened meanwhile.
        whenOnlineKnown(*g, b.shared_from_this(), [g, pressed] {
            auto owner = pressed.lock();
            if (!owner || g->g.modalOpen) return;
            refreshCurrentDate(*g);
            dailyPrizeGate(*g, owner);
        });
    };
    auto b = Button::create(parent, game.rt.input(), o);
    b->setPosition(x, y);
    return b;
}

}  // namespace bingle::anim
