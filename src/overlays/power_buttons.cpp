/*
 * Builds the three power buttons of the HUD and carries out what they do. A release reloads the
 * stored counts, decides and spends inside one document update, and only afterwards sends events,
 * writes log entries or asks a question. The handlers share one PowerPanel, which keeps the
 * globals, the document and the count texts in step. Extra life and navigator are spent on the
 * tap, a skip only once its question is answered with Yes.
 */
#include <algorithm>
#include <array>

#include "game/events.hpp"
#include "game/level_context.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

constexpr int kLastLevel = 50;
constexpr float kButtonsY = 19;
constexpr float kButtonW = 46, kButtonH = 44;
// The count sits on the badge drawn at the button's lower left.
constexpr Vec2 kCountOffset{-13, 12};
constexpr float kDimmed = 0.5f;

// The buttons count their powers from 1, in the stored order.
Power powerOf(int kind) {
    return static_cast<Power>(kind - 1);
}
// Returns a reference into the globals, so a change made through it is not stored until
// withDocument writes it back.
int& counter(Globals& g, int kind) {
    return g.powers[powerOf(kind)];
}

// The three buttons and their counts, shared by the handlers; the texts are
// held weakly so a handler that outlives the HUD touches nothing.
struct PowerPanel {
    Game& game;
    // Indexed by kind - 1 and not by place on screen: kind 3 is the middle button but uses
    // counts[2].
    std::array<std::weak_ptr<Text>, 3> counts;
    std::weak_ptr<Group> group;

    void showCounts() {
        for (int k = 1; k <= 3; ++k)
            if (auto t = counts[static_cast<std::size_t>(k - 1)].lock())
                t->setText(std::to_string(counter(game.g, k)));
    }

    // Takes the stored counts into the globals, lets `act` change them and
    // writes the document back, changed or not.
    template <typename Act>
    void withDocument(Act act) {
        Globals& g = game.g;
        std::vector<std::string> keys;
        for (Power p : allOf<Power>()) keys.push_back(powerKey(p));
        // Loading first means a power is spent from the stored count, not from an older one in
        // memory; a change to the globals that was not saved is overwritten here. The lookup is
        // dereferenced directly, so every power key needs its saved-key entry.
        for (auto& key : keys) savedKey(key)->field.load(g, gameDataInt(game.files, key));
        act();
        updateGameData(game.files, [&](json& doc) { storeSavedState(g, doc, keys); });
        showCounts();
    }

    // `self` is this same panel as a shared pointer, needed to give the answer handlers a weak
    // one. Answer 1 is the first label, "Buy Now"; other answers change nothing.
    void notEnoughPowers(const std::shared_ptr<PowerPanel>& self) {
        auto owner = group.lock();
        if (!owner) return;
        std::weak_ptr<PowerPanel> weak = self;
        game.rt.alerts().show(
            owner, "Not Enough Powers",
            "You don't have enough powers. Would you like to buy powers from our store?",
            {"Buy Now", "Not Now"}, [weak](int answer) {
                auto me = weak.lock();
                if (!me || answer != 1) return;
                me->game.g.shopForPowers = true;
                // The shop may not be part of this build.
                auto& scenes = me->game.rt.scenes();
                if (!scenes.has("shop")) return;
                scenes.showPopup("shop", [weak] {
                    if (auto p = weak.lock()) p->showCounts();
                });
            });
    }
};

// Runs after the player said Yes. The power is stored and the level destroyed before the progress
// is written and the next level opened.
void skipLevel(Game& game, PowerPanel& panel) {
    auto& g = game.g;
    g.replaying = false;
    // The counts are reloaded here, since time has passed since the question was asked; max keeps
    // a reloaded count of 0 from turning negative.
    panel.withDocument([&g] { g.powers[Power::Skip] = std::max(0, g.powers[Power::Skip] - 1); });
    game.rt.events().dispatch(DestroyEvent{});
    logEvent(game, "POWER_SKIP");
    // Skipped counts as completed for opening the next level; no stars, no score.
    if (levelReached(game.files, g.gameMode) < g.levelNo) {
        // Modes count from 1 and the document's array from 0, so mode 2 is written to d[1].
        int lv = g.levelNo, mode = g.gameMode;
        updateLevelData(game.files, [lv, mode](json& d) {
            d[static_cast<std::size_t>(mode - 1)]["level"] = lv;
        });
    }
    // Must stay below the progress update, which needs the skipped level's number: skipping 7
    // stores 7 and then opens 8.
    g.levelNo += 1;
    game.rt.scenes().gotoScene("level-player", Effect::None);
}

}  // namespace

std::shared_ptr<Group> powerScreen(LevelContext& level) {
    Game& game = level.game;
    auto& g = game.g;
    auto& rt = level.rt;

    auto group = Group::create();
    group->name = "powerPanel";
    // The panel knows the group weakly, because the group's buttons own the panel through their
    // handlers.
    auto panel = std::make_shared<PowerPanel>(PowerPanel{game, {}, group});
    // The buttons' handlers hold the panel state; everything else only
    // looks it up while it lasts.

    const bool skipDone =
        g.levelNo < levelReached(game.files, g.gameMode) + 1 || g.levelNo == kLastLevel;

    struct Slot {
        int kind;
        float x;
    };
    // Left to right: extra life, navigator, skip.
    constexpr std::array<Slot, 3> slots{{{1, 282}, {3, 335}, {2, 388}}};
    for (const Slot& s : slots) {
        ButtonOptions o;
        o.defaultFile = "images/power" + std::to_string(s.kind) + ".png";
        o.overFile = o.defaultFile;
        o.width = kButtonW;
        o.height = kButtonH;
        o.overWidth = kButtonW;
        o.overHeight = kButtonH;
        o.id = "power" + std::to_string(s.kind);
        int kind = s.kind;
        o.onRelease = [panel, kind](Button&) {
            PowerPanel& p = *panel;
            Game& game = p.game;
            auto& g = game.g;
            if (g.resultsShown) return;
            auto tap = [&game] { playSound(game, game.sounds.tapSound); };
            // The update below only notes the outcome in these flags, so events and questions come
            // after the counts are saved and redrawn.
            bool short_ = false, spent = false, ask = false;
            p.withDocument([&] {
                int& n = counter(g, kind);
                if (kind == 1) {
                    tap();
                    if (n > 0) {
                        --n;
                        spent = true;
                    } else {
                        short_ = true;
                    }
                } else if (kind == 2) {
                    // Nothing is taken yet; skipLevel takes the power after the answer.
                    if (n > 0) {
                        tap();
                        ask = true;
                    } else {
                        short_ = true;
                    }
                } else {
                    tap();
                    // A navigator already armed, or a shot underway, leaves the count alone: with
                    // 2 left and one armed, another tap only sounds. With 0 left and no shot
                    // underway the shop is offered, armed or not.
                    if (n > 0 && !g.shotUnderway && !g.trajectoryArmed) {
                        g.trajectoryArmed = true;
                        --n;
                        spent = true;
                    } else if (n == 0 && !g.shotUnderway) {
                        short_ = true;
                    }
                }
            });
            if (spent && kind == 1) {
                game.rt.events().dispatch(IncreaseLifeEvent{1});
                logEvent(game, "POWER_LIFE");
            }
            if (spent && kind == 3) logEvent(game, "POWER_TRAJECTORY");
            if (short_) p.notEnoughPowers(panel);
            if (ask) {
                auto owner = p.group.lock();
                if (!owner) return;
                // The answer may come when the HUD is gone; the weak pointer then fails to lock
                // and no level is skipped.
                std::weak_ptr<PowerPanel> weak = panel;
                game.rt.alerts().show(owner, "Alert", "Do you want to skip this level?",
                                      {"Yes", "No"}, [weak](int answer) {
                                          auto me = weak.lock();
                                          if (me && answer == 1) skipLevel(me->game, *me);
                                      });
            }
        };
        auto b = Button::create(group.get(), rt.input(), o);
        b->setPosition(s.x, kButtonsY);

        // The first figures come from the globals; the document is not read until a button is
        // used.
        auto count = rt.newText(group.get(), std::to_string(counter(g, s.kind)), 13);
        count->setPosition(s.x + kCountOffset.x, kButtonsY + kCountOffset.y);
        count->name = "power" + std::to_string(s.kind) + "Count";
        panel->counts[static_cast<std::size_t>(s.kind - 1)] = count;

        // With level 6 reached, skip is off on levels 1 to 6 and on for 7; on the last level it is
        // off regardless. The count is a separate text, so it is dimmed separately.
        if (s.kind == 2 && skipDone) {
            b->isActive = false;
            b->alpha = kDimmed;
            count->alpha = kDimmed;
        }
    }
    return group;
}

}  // namespace bingle::anim
