/*
 * Checks the two offers on the board shown after a level: an item, which is a performer or a
 * scenery, and a pack of powers. Each case sets what the player owns, plays level 1 to a win or a
 * loss, taps the offer's buttons and compares the alert, the stored game data and the globals.
 * Ownership must be set before the level ends, because the offers are chosen from it when the
 * board comes up. Cases share one harness, so each loop ends by dispatching DestroyEvent to clear
 * the board for the next.
 */
#include <gtest/gtest.h>

#include <array>

#include "persistence/game_documents.hpp"
#include "play/hud_fixture.hpp"
#include "services/number_text.hpp"

using namespace bingle;

namespace {

// A won level shows its board only after this long; the tests for a lost one look for it right
// away.
constexpr double kResultDelay =
    ScoreboardGroup::kCompleteStepMs + ScoreboardGroup::kCompleteDelayMs;

// For chars and scenes 0 is not owned, 1 is owned and 2 is in use; powers are plain counts. By
// default the fourth performer and the third scenery are in use and the rest are not owned.
struct Wallet {
    int coins = 0;
    std::array<int, 4> chars{0, 0, 0, 2};
    std::array<int, 3> scenes{0, 0, 2};
    std::array<int, 3> powers{1, 1, 1};
};

struct Offers : HudFixture {
    // What the player owns, stored and in the globals alike.
    void own(const Wallet& w) {
        // Both copies have to agree, since purchases work from the stored balance while other code
        // reads the globals.
        auto& g = h.g();
        g.totalCoin = w.coins;
        for (std::size_t i = 0; i < 4; ++i) g.performers.items[i] = Ownership(w.chars[i]);
        for (std::size_t i = 0; i < 3; ++i) g.sceneries.items[i] = Ownership(w.scenes[i]);
        for (std::size_t i = 0; i < 3; ++i) g.powers.items[i] = w.powers[i];
        updateGameData(h.game().files, [&w](json& d) {
            d["totalCoin"] = w.coins;
            // Stored keys count from 1 while the arrays count from 0, so chars[3] is buyChar4.
            for (std::size_t i = 0; i < 4; ++i) d["buyChar" + std::to_string(i + 1)] = w.chars[i];
            for (std::size_t i = 0; i < 3; ++i) d["buyScene" + std::to_string(i + 1)] = w.scenes[i];
            for (std::size_t i = 0; i < 3; ++i)
                d["TarvoPower" + std::to_string(i + 1)] = w.powers[i];
        });
    }
    // Level 1 lost with no coins collected: the game-over board is up and
    // the balance is what the player had.
    void lostBoard() {
        play(1);
        lose();
        // A failing ASSERT leaves only this helper; the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(shown("level_complete_gameover/game_over.png"));
    }
    void wonBoard() {
        play(1);
        win();
        h.advance(kResultDelay);
        ASSERT_TRUE(shown("level_complete_gameover/level_complete.png"));
    }
    int stored(const std::string& key) { return gameDataInt(h.game().files, key); }
    // Takes the last match when several objects share the name, and gives an empty string when
    // there is none.
    std::string text(const char* name) {
        auto found = h.findByName(name);
        return found.empty() ? "" : static_cast<engine::Text&>(*found.back()).text();
    }
    // An object can exist but be hidden, so presence alone is not enough; one visible match is.
    bool visible(const char* file) {
        for (auto& o : h.findByFile(file))
            if (o->isVisible) return true;
        return false;
    }
    const engine::AlertInfo* alert() { return h.rt().alerts().current(); }
    // Also answers the alert, so that the next tap reaches the board. With no alert open it fails
    // and returns before reading one.
    void expectAlert(const char* title, const char* text) {
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title, title);
        EXPECT_EQ(alert()->text, text);
        EXPECT_EQ(alert()->buttons, std::vector<std::string>{"OK"});
        h.answerAlert("OK");
    }
};

TEST_F(Offers, TheItemOfferIsTheFirstPerformerThenTheFirstSceneryNotOwned) {
    struct Case {
        std::array<int, 4> chars;
        std::array<int, 3> scenes;
        const char* picture;
        const char* price;
    };
    // The first 0 decides, wherever the item in use sits: 1, 2, 0, 1 offers the third performer.
    // Sceneries get their turn once no performer is 0, so 2, 0, 1 then offers the second scenery.
    const Case cases[] = {
        {{0, 0, 0, 2}, {0, 0, 2}, "level_complete_gameover/char1.png", "20,000"},
        {{1, 0, 0, 2}, {0, 0, 2}, "level_complete_gameover/char2.png", "20,000"},
        {{1, 2, 0, 1}, {0, 0, 2}, "level_complete_gameover/char3.png", "20,000"},
        {{1, 1, 1, 2}, {0, 0, 2}, "level_complete_gameover/scene1.png", "15,000"},
        {{1, 1, 1, 2}, {2, 0, 1}, "level_complete_gameover/scene2.png", "15,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Having no coins does not suppress the offer; the buy button is there all the same.
        own({0, c.chars, c.scenes, {1, 1, 1}});
        lostBoard();
        EXPECT_TRUE(shown(c.picture));
        EXPECT_EQ(text("itemPrice"), c.price);
        EXPECT_TRUE(button("buyOffer"));
        EXPECT_FALSE(button("useOffer"));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Offers, AnOwnerOfEverythingIsOfferedAnOwnedItemNotInUse) {
    struct Case {
        std::array<int, 4> chars;
        std::array<int, 3> scenes;
        std::vector<int> draws;
        const char* picture;
        const char* price;
    };
    // Draws 1 to 4 pick a performer and 5 to 7 a scenery. In the first case 4 is the performer in
    // use and 7 the scenery in use, so both are passed over and 2 gives the second performer.
    const Case cases[] = {
        // Draws of the item in use are drawn again.
        {{1, 1, 1, 2}, {1, 1, 2}, {4, 7, 2}, "level_complete_gameover/char2.png", "20,000"},
        {{2, 1, 1, 1}, {1, 2, 1}, {1, 6, 4}, "level_complete_gameover/char4.png", "0"},
        {{1, 1, 2, 1}, {2, 1, 1}, {7}, "level_complete_gameover/scene3.png", "0"},
        {{1, 1, 2, 1}, {1, 2, 1}, {5}, "level_complete_gameover/scene1.png", "15,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        own({0, c.chars, c.scenes, {1, 1, 1}});
        play(1);
        // Queued once the level is running and before it is lost, so that the draws are there when
        // the board picks its offer.
        for (int d : c.draws) h.random().push(d);
        lose();
        EXPECT_TRUE(shown(c.picture));
        EXPECT_EQ(text("itemPrice"), c.price);
        EXPECT_TRUE(button("useOffer"));
        EXPECT_FALSE(button("buyOffer"));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Offers, ThePackOfferIsThePowerThePlayerHasLeastOf) {
    struct Case {
        std::array<int, 3> powers;
        const char* picture;
        const char* badge;
        const char* price;
    };
    // On a tie the earlier power wins: 1, 1, 1 offers the first and 2, 0, 0 the second. The badge
    // shows the pack size, which is 1 for the second power and 3 for the others.
    const Case cases[] = {
        {{1, 1, 1},
         "level_complete_gameover/power1.png",
         "level_complete_gameover/x3.png",
         "20,000"},
        {{2, 0, 0},
         "level_complete_gameover/power2.png",
         "level_complete_gameover/x1.png",
         "30,000"},
        {{2, 1, 0},
         "level_complete_gameover/power3.png",
         "level_complete_gameover/x3.png",
         "25,000"},
        {{0, 4, 0},
         "level_complete_gameover/power1.png",
         "level_complete_gameover/x3.png",
         "20,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        own({0, {0, 0, 0, 2}, {0, 0, 2}, c.powers});
        lostBoard();
        EXPECT_TRUE(shown(c.picture));
        EXPECT_TRUE(shown(c.badge));
        EXPECT_EQ(text("packPrice"), c.price);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Offers, BuyingAnItemPaysFromTheStoredCoinsAndOffersToUseIt) {
    struct Case {
        Wallet wallet;
        const char* key;
        const char* message;
        const char* previousKey;  // the item in use until the bought one is used
        int coinsLeft;
    };
    // A performer costs 20,000 and a scenery 15,000, so 25,000 and 20,000 coins both leave 5,000.
    // The scenery cases own all four performers, as otherwise a performer would be offered.
    const Case cases[] = {
        {{25000, {0, 0, 0, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyChar1",
         "You've successfully purchased one new character.",
         "buyChar4",
         5000},
        {{20000, {1, 1, 1, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyScene1",
         "You've successfully purchased one new scene.",
         "buyScene3",
         5000},
        // Exactly the price buys, leaving nothing.
        {{20000, {0, 0, 0, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyChar1",
         "You've successfully purchased one new character.",
         "buyChar4",
         0},
        {{15000, {1, 1, 1, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyScene1",
         "You've successfully purchased one new scene.",
         "buyScene3",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.wallet.coins));
        own(c.wallet);
        wonBoard();
        h.g().totalCoin = 999999;  // stale: the stored balance counts
        ASSERT_TRUE(tap("buyOffer"));
        expectAlert("Congratulations!", c.message);
        EXPECT_EQ(stored("totalCoin"), c.coinsLeft);
        // The stale 999999 must be overwritten too, so the globals, the file and the balance on
        // screen end up equal.
        EXPECT_EQ(h.g().totalCoin, c.coinsLeft);
        EXPECT_EQ(text("coinPlateBalance"), formatNumber(c.coinsLeft));
        // Buying makes the item owned, not in use; that takes the separate tap on useBought, which
        // replaces the buy button.
        EXPECT_EQ(stored(c.key), 1);
        EXPECT_FALSE(button("buyOffer"));
        ASSERT_TRUE(tap("useBought"));
        EXPECT_FALSE(h.rt().alerts().isOpen());
        EXPECT_TRUE(visible("shop/in_use.png"));
        EXPECT_FALSE(button("useBought"));
        EXPECT_EQ(stored(c.key), 2);
        // Only one item of a kind is in use at a time, so the former one drops from 2 to 1 and
        // stays owned.
        EXPECT_EQ(stored(c.previousKey), 1);
        EXPECT_EQ(stored("totalCoin"), c.coinsLeft);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Offers, TooFewCoinsBuyNothing) {
    struct Case {
        Wallet wallet;
        const char* button;
        const char* key;
        const char* message;
    };
    // Each wallet is one coin short of the price. The last has 1, 0, 1 powers, which makes the
    // 30,000 pack of the second power the offer.
    const Case cases[] = {
        {{19999, {0, 0, 0, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyOffer",
         "buyChar1",
         "You don't have enough coins to unlock character."},
        {{14999, {1, 1, 1, 2}, {0, 0, 2}, {1, 1, 1}},
         "buyOffer",
         "buyScene1",
         "You don't have enough coins to unlock scene."},
        {{29999, {0, 0, 0, 2}, {0, 0, 2}, {1, 0, 1}},
         "buyPack",
         "TarvoPower2",
         "You don't have enough coins to unlock powers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        own(c.wallet);
        lostBoard();
        // Read after the board is up, so the later comparison isolates the effect of the refused
        // tap.
        int before = stored(c.key);
        ASSERT_TRUE(tap(c.button));
        expectAlert("Not Enough Coins!!", c.message);
        EXPECT_EQ(stored("totalCoin"), c.wallet.coins);
        EXPECT_EQ(stored(c.key), before);
        // A refused purchase leaves the offer in place, ready for another try.
        EXPECT_TRUE(button(c.button));
        EXPECT_FALSE(button("useBought"));
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(Offers, AUseOfferPutsTheItemInUse) {
    own({100, {1, 1, 1, 2}, {1, 1, 2}, {1, 1, 1}});
    play(1);
    // Draw 3 is the third performer, stored under buyChar3 and known in the globals as StuntMan.
    h.random().push(3);
    lose();
    ASSERT_TRUE(tap("useOffer"));
    EXPECT_TRUE(visible("shop/in_use.png"));
    EXPECT_FALSE(button("useOffer"));
    EXPECT_EQ(stored("buyChar3"), 2);
    EXPECT_EQ(stored("buyChar4"), 1);
    EXPECT_EQ(h.g().performers[Performer::StuntMan], Ownership::InUse);
    // Putting an owned item to use costs nothing, so the 100 coins stay.
    EXPECT_EQ(stored("totalCoin"), 100);
    // The next level shows it.
    ASSERT_TRUE(tap("replay"));
    h.advance(400);
    EXPECT_TRUE(shown("images/stuntMan/stuntManImage.png"));
}

TEST_F(Offers, APackCanBeBoughtAgainWhileTheCoinsLast) {
    own({40000, {0, 0, 0, 2}, {0, 0, 2}, {1, 1, 1}});
    wonBoard();
    // 40,000 coins pay for two packs at 20,000 each. After the first the player has 4, 1, 1
    // powers, so extra life is no longer the scarcest, yet the second tap still buys it: the offer
    // stays fixed while the board is up.
    for (int left : {20000, 0}) {
        ASSERT_TRUE(tap("buyPack"));
        expectAlert("Congratulations!", "You've successfully purchased 3 extra life powers.");
        EXPECT_EQ(stored("totalCoin"), left);
        EXPECT_EQ(text("coinPlateBalance"), formatNumber(left));
    }
    // One to begin with plus two packs of 3 makes 7.
    EXPECT_EQ(stored("TarvoPower1"), 7);
    EXPECT_EQ(h.g().powers[Power::ExtraLife], 7);
    // The button outlives the last affordable purchase, and this tap must change neither the count
    // nor the balance.
    ASSERT_TRUE(tap("buyPack"));
    expectAlert("Not Enough Coins!!", "You don't have enough coins to unlock powers.");
    EXPECT_EQ(stored("TarvoPower1"), 7);
    EXPECT_EQ(stored("totalCoin"), 0);
}

TEST_F(Offers, TheSkipAndNavigatorPacksAddTheirOwnSize) {
    struct Case {
        std::array<int, 3> powers;
        int coins;
        const char* key;
        int after;
        int coinsLeft;
        const char* message;
    };
    // Powers 2, 0, 1 bring up the skip pack, which adds 1 for 30,000, and 2, 1, 0 the navigator
    // pack, which adds 3 for 25,000. From 50,000 coins that leaves 20,000 and 25,000.
    const Case cases[] = {
        {{2, 0, 1}, 50000, "TarvoPower2", 1, 20000, "You've successfully purchased 1 skip power."},
        {{2, 1, 0},
         50000,
         "TarvoPower3",
         3,
         25000,
         "You've successfully purchased 3 navigator powers."},
        // Exactly the price buys, leaving nothing.
        {{2, 0, 1}, 30000, "TarvoPower2", 1, 0, "You've successfully purchased 1 skip power."},
        {{2, 1, 0},
         25000,
         "TarvoPower3",
         3,
         0,
         "You've successfully purchased 3 navigator powers."},
    };
    for (const Case& c : cases) {
        // The key alone would not tell the cases apart, as each pack is bought with two different
        // balances.
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.coins));
        own({c.coins, {0, 0, 0, 2}, {0, 0, 2}, c.powers});
        lostBoard();
        ASSERT_TRUE(tap("buyPack"));
        expectAlert("Congratulations!", c.message);
        EXPECT_EQ(stored(c.key), c.after);
        EXPECT_EQ(stored("totalCoin"), c.coinsLeft);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

}  // namespace
