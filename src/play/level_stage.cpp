/*
 * Builds a playable stage from a level document, leads into it with an intro and takes it down
 * again. start() makes the groups and physics first, because the scenery, HUD, objects and
 * character are all made from the level context that refers to them. A replay shows the view at
 * once; otherwise control runs through callbacks, from the end of the first intro sprite to a
 * timer on the second and on to reveal(). A DestroyEvent or the destructor ends the stage,
 * dropping the character before the groups.
 */
#include "play/level_stage.hpp"

#include "game/events.hpp"
#include "objects/props.hpp"
#include "objects/ring.hpp"
#include "persistence/game_documents.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

LevelStage::LevelStage(Game& game, HudFactory hud) : game_(game), hudFactory_(std::move(hud)) {}

// The character goes first, while the physics, level context and groups it was built on still
// exist. root_ is null if start() never ran; otherwise its removal takes the view and intro layer
// along.
LevelStage::~LevelStage() {
    character_.reset();
    if (root_) root_->removeSelf();
}

void LevelStage::start(const nlohmann::json& doc) {
    auto& g = game_.g;
    // Nothing of the last level reaches this one, however it was left: a
    // quit, a skip or the back key mid-flight ends no flight, so its rim hit
    // would make this level's coins and springs ignore the performer. No
    // flight and no result yet; the power buttons work.
    g.rimHit = false;
    g.shotUnderway = false;
    g.outcome = LevelOutcome::Playing;
    g.resultsShown = false;
    root_ = Group::create();
    root_->name = "level";
    view_ = Group::create(root_.get());
    view_->name = "TarvoGroup";
    intro_ = Group::create(root_.get());
    intro_->name = "intro";
    physics_ = std::make_unique<Physics>(game_.rt.scheduler(), view_);
    physics_->start();
    // The context refers to *physics_, so physics_ must exist before it and, by member order, is
    // destroyed after it.
    level_ =
        std::make_unique<LevelContext>(LevelContext{game_, game_.rt, *physics_, view_, nullptr});

    const Scenery scenery = g.sceneryInUse();
    createScenery(*level_, scenery);
    if (scenery == Scenery::CityStage) border_ = createCityStageFront(*level_);

    const auto& lv = doc["levels"];
    // Both counts are cut to whole numbers and held at 1 or more: 2.7 becomes 2, and 0 or -4
    // becomes 1.
    int retry = std::max(1, static_cast<int>(recordNumber(lv, "retry", 3)));
    int minRetry = std::max(1, static_cast<int>(recordNumber(lv, "minimumRetry", 1)));
    // The factory also fills scoreboard_ through its reference parameter, so it must run before
    // the character's setup copies that pointer. With no factory both hud_ and scoreboard_ stay
    // null.
    if (hudFactory_) hud_ = hudFactory_(*level_, retry, minRetry, scoreboard_);

    rings_ = std::make_shared<std::vector<std::shared_ptr<Ring>>>();
    std::optional<nlohmann::json> standRecord;
    std::shared_ptr<Stand> stand;
    for (auto& r : doc["objects"]) {
        if (!r.is_object()) continue;
        std::string name = recordString(r, "name", "");
        if (name == "ring") {
            if (auto ring = createRing(*level_, r)) {
                rings_->push_back(ring);
                // The same ring goes into two lists. rings_ is shared with the character through
                // its setup, so removals there show on both sides; allRings_ is the stage's own
                // list and stays complete.
                allRings_.push_back(ring);
            }
        } else if (name == "stand") {
            // With several stand records the last one places the character, though objects_ keeps
            // every stand alive.
            standRecord = r;
            stand = createStand(*level_, r);
            objects_.push_back(stand);
        } else if (name == "coin") {
            objects_.push_back(createCoin(*level_, r));
        } else if (name == "spring") {
            objects_.push_back(createSpring(*level_, r));
        } else if (name == "cannon") {
            objects_.push_back(createCannon(*level_, r));
        } else if (name == "obstacle1") {
            objects_.push_back(createBarrel(*level_, r));
        }
    }

    CharacterSetup setup;
    // The character starts 50 to the right of the stand's x: a stand at 60 gives 110. The record
    // is present because decode refuses a document without a stand.
    setup.x = recordNumber(*standRecord, "x", 0) + 50;
    setup.y = recordNumber(*standRecord, "y", 0);
    setup.force = recordNumber(*standRecord, "force", 10);
    setup.stand = stand;
    setup.rings = rings_;
    setup.scoreboardGroup = scoreboard_;
    setup.retryCount = retry;
    setup.minRetryCount = minRetry;

    // Both were made before the rings and props, so they are raised now; the border goes last to
    // lie over the HUD.
    if (hud_) hud_->toFront();
    if (border_) border_->toFront();
    character_ = std::make_unique<Character>(*level_, setup, characterInUse(g));

    instructions_ = Image::create(view_.get(), "images/onScreenInstruction.png", 480, 320);
    instructions_->setPosition(240, 160);
    instructions_->isVisible = false;
    // The image owns its tap handler, so a strong pointer captured there would keep the image
    // alive for good.
    std::weak_ptr<Image> wi = instructions_;
    instructions_->touch = [](const TouchEvent&) { return true; };
    instructions_->tap = [wi](const TapEvent&) {
        if (auto i = wi.lock()) i->removeSelf();
        return true;
    };

    if (!g.replaying)
        runIntro();
    else
        view_->isVisible = true;

    LevelStage* self = this;
    game_.rt.events().subscribe<DestroyEvent>(view_,
                                              [self](const DestroyEvent&) { self->destroy(); });
}

// Plays the level sign, then hands over to reveal(). The first sprite slides up for 300 ms, as
// long as its sequence lasts; its end starts the second, and kRevealMs (750) later, halfway
// through that one's 1500 ms, the digits and the stage appear.
void LevelStage::runIntro() {
    auto& rt = game_.rt;
    rt.busy().set(false);
    game_.audio.stop(kMenuMusicChannel);
    view_->isVisible = false;
    Game* game = &game_;
    rt.timer(intro_, kNumberSoundMs,
             [game] { playSound(*game, game->sounds.number_displaySound); });
    Image::create(intro_.get(), "levelDisplay/black_bg.png", 480, 320)->setPosition(240, 160);

    auto sheet =
        std::make_shared<ImageSheet>(ImageSheet{"levelDisplay/sprite.png", 162, 218, 9, 3});
    auto a = rt.newSprite(intro_.get(), sheet, {SpriteSequence{"sprite1", {1}, 1, 1, 300, 1}});
    a->setPosition(240, 350);
    a->name = "introA";
    auto b = rt.newSprite(
        intro_.get(), sheet,
        {SpriteSequence{"sprite2", {2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 8, 9, 9}, 1, 1, 1500, 1}});
    b->setPosition(240, 160);
    b->isVisible = false;
    b->name = "introB";
    TweenParams up;
    up.time = 300;
    up.y = 160.0f;
    rt.tween(a, up);

    int n = game_.g.levelNo;
    // Digits come units first: level 27 reads "7" from digits[0] and "2" from digits[1].
    auto digits = getNoImage(n);
    std::vector<std::shared_ptr<DisplayObject>> shown;
    if (n == Game::kEditedLevelNo && game_.editedLevel) {
        // The editor's level has no number of the table: the sign names it
        // instead, in the red of its banner.
        auto title = rt.newText(intro_.get(), Game::kEditedLevelTitle, 24);
        title->color = engine::rgb(178, 34, 52);
        title->setPosition(240, 120);
        shown.push_back(title);
    } else if (n < 10) {
        auto d = Image::create(
            intro_.get(),
            "levelDisplay/" + (digits.empty() ? std::string("0") : digits[0]) + ".png", 34, 44);
        d->setPosition(235, 120);
        shown.push_back(d);
    } else {
        auto tens = Image::create(intro_.get(), "levelDisplay/" + digits[1] + ".png", 34, 44);
        tens->setPosition(220, 120);
        auto units = Image::create(intro_.get(), "levelDisplay/" + digits[0] + ".png", 34, 44);
        units->setPosition(250, 120);
        shown = {tens, units};
    }
    for (auto& d : shown) {
        d->isVisible = false;
        d->name = "introDigit";
    }

    LevelStage* self = this;
    std::weak_ptr<Sprite> wa = a, wb = b;
    // Holds the sprites weakly, as the first one owns this handler, but the digits strongly until
    // the timer shows them.
    a->onSprite = [self, wa, wb, shown](const SpriteEvent& e) {
        if (e.phase != SpritePhase::Ended) return;
        if (auto sa = wa.lock()) sa->removeSelf();
        auto sb = wb.lock();
        if (!sb) return;
        sb->isVisible = true;
        sb->setSequence("sprite2");
        sb->play();
        self->game_.rt.timer(sb, kRevealMs, [self, shown] {
            for (auto& d : shown) d->isVisible = true;
            self->reveal();
        });
    };
    a->setSequence("sprite1");
    a->play();
}

// Shows the stage and, the first time level 1 is played, the instructions. The flag is set before
// the state is stored into d. d is written back in either case, so a missing document is replaced
// by the sanitized defaults.
void LevelStage::reveal() {
    auto& g = game_.g;
    auto doc = readGameData(game_.files, kGameDataFile);
    json d = sanitizeGameData(doc ? *doc : defaultGameData());
    if (!g.instructionsShown && g.levelNo == 1) {
        g.instructionsShown = true;
        storeSavedState(g, d, {"levelPlayed"});
        if (instructions_) instructions_->isVisible = true;
    }
    std::weak_ptr<Group> wi = intro_;
    // Only the children go, so intro_ itself remains for destroy() to remove.
    game_.rt.timer(intro_, kIntroGoneMs, [wi] {
        if (auto i = wi.lock()) i->removeChildren();
    });
    view_->isVisible = true;
    writeGameData(game_.files, kGameDataFile, d);
}

// Leaves root_, physics_ and level_ to the destructor, which copes with the character being gone
// already.
void LevelStage::destroy() {
    if (character_) character_.reset();
    if (view_) view_->removeSelf();
    if (intro_) intro_->removeSelf();
}

}  // namespace bingle
