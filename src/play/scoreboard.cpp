#include "play/scoreboard.hpp"

#include <utility>

#include "game/events.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/character.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {
constexpr Color kCoinColour = rgb(225, 216, 1);
constexpr int kLastLevel = 50;

std::shared_ptr<Text> leftText(Runtime& rt, Group* parent, const std::string& s, float size,
                               float left, float y) {
    auto t = rt.newText(parent, s, size);
    t->anchorX = 0;
    t->align = TextAlign::Left;
    t->setPosition(left, y);
    return t;
}
}  // namespace

std::shared_ptr<ScoreboardGroup> ScoreboardGroup::create(LevelContext& level, int retryCount,
                                                         int minRetryCount) {
    auto hud = std::shared_ptr<ScoreboardGroup>(new ScoreboardGroup(level));
    hud->name = "scoreboard";
    hud->retryCount = retryCount;
    hud->minRetryCount = minRetryCount;
    level.view->insert(hud);
    hud->build();
    return hud;
}

void ScoreboardGroup::build() {
    Game& game = level_.game;
    auto& g = game.g;
    auto& rt = level_.rt;

    Image::create(this, "images/score-board-bg.png", 480, 37)->setPosition(240, 19);

    int best = game.db ? game.db->levelBestScore(g.levelNo, g.gameMode) : 0;
    bestScoreText = leftText(rt, this, formatNumber(best), 18, 3, 18);
    bestScoreText->name = "bestScore";

    Image::create(this, "images/life.png", 22, 16)->setPosition(80, 18);
    attemptsLeftText = rt.newText(this, "X " + std::to_string(retryCount), 16);
    attemptsLeftText->setPosition(108, 18);
    attemptsLeftText->name = "attemptsLeft";

    Image::create(this, "images/coin.png", 44, 40)->setPosition(160, 20);
    // The balance on disk is the truth; whatever the global held is stale.
    g.totalCoin = gameDataInt(game.files, "totalCoin");
    coinBalText = leftText(rt, this, formatNumber(g.totalCoin), 16, 180, 18);
    coinBalText->color = kCoinColour;
    coinBalText->name = "coinBalance";
    g.coinBalText = coinBalText;

    // The power panel goes between the coin balance and the pause button.
    auto panel = anim::powerScreen(level_);
    insert(panel);
    powerPanel_ = panel;

    ScoreboardGroup* self = this;
    ButtonOptions o;
    o.defaultFile = "images/pause-button.png";
    o.width = 48;
    o.height = 38;
    o.id = "pause";
    o.onRelease = [self](Button&) {
        Game& game = self->level_.game;
        playSound(game, game.sounds.tapSound);
        self->openPause();
    };
    pauseButton = Button::create(this, rt.input(), o);
    pauseButton->setPosition(455, 20);
    pauseButton->answersBack();

    auto me = shared_from_this();
    resumeSub_ = rt.events().subscribe<SystemEvent>(me, [self](const SystemEvent& e) {
        if (e.type == SystemEvent::Type::Resume) self->openPause();
    });
    destroySub_ =
        rt.events().subscribe<DestroyEvent>(me, [self](const DestroyEvent&) { self->destroy(); });
}

void ScoreboardGroup::openPause() {
    level_.physics.pause();
    toFront();
    // Several returns from the background in a row leave one overlay.
    if (auto old = pauseGroup_.lock(); old && !old->isRemoved()) old->removeSelf();
    auto overlay = anim::pause_game(level_);
    showOnTop(overlay);
    pauseGroup_ = overlay;
}

void ScoreboardGroup::showOnTop(const std::shared_ptr<Group>& overlay) {
    if (overlay) level_.view->insert(overlay);
}

void ScoreboardGroup::update(const UpdateEvent& e) {
    // A performer at rest on a barrel has a stuck test running for every
    // bump, and each would end the level again: one board, one payment.
    if (level_.ended) return;
    if (e.phase == UpdatePhase::AttemptUsed) {
        attemptsLeftText->setText("X " + std::to_string(e.attemptsLeft));
        return;
    }
    if (e.phase != UpdatePhase::LevelComplete && e.phase != UpdatePhase::GameOver) return;
    level_.ended = true;
    // From the result on, not from its board a second later, no power is
    // spent on this level.
    level_.game.g.resultsShown = true;
    if (e.target) {
        const Character& c = *e.target;
        anim::calculateScore(level_.game, c.retryCount, c.totalLife, c.coinsCollected,
                             c.minRetryCount);
    }
    levelEnded();

    // The board waits for the result to be on the disk (a kill after it shows
    // must not lose the level's coins), but the frame never does: the writer
    // says so on the event thread, a frame later at the soonest.
    std::weak_ptr<ScoreboardGroup> weak =
        std::static_pointer_cast<ScoreboardGroup>(shared_from_this());
    level_.game.files.whenWritten([weak] {
        auto self = weak.lock();
        if (!self || self->isRemoved()) return;
        self->resultSaved_ = true;
        self->openBoard();
    });

    ScoreboardGroup* self = this;
    if (e.phase == UpdatePhase::GameOver) {
        board_ = [self] { return anim::game_over(self->level_); };
        boardDue_ = true;
    } else if (level_.game.g.levelNo == kLastLevel) {
        board_ = [self] { return anim::gameComplete(self->level_); };
        boardDue_ = true;
    } else {
        board_ = [self] { return anim::levelComplete(self->level_); };
        auto& rt = level_.rt;
        auto me = shared_from_this();
        rt.timer(me, kCompleteStepMs, [self] {
            self->level_.rt.timer(self->shared_from_this(), kCompleteDelayMs, [self] {
                self->boardDue_ = true;
                self->openBoard();
            });
        });
    }
    openBoard();
}

void ScoreboardGroup::openBoard() {
    if (!boardDue_ || !resultSaved_ || !board_) return;
    // Built now, from the result as it stands now.
    auto build = std::exchange(board_, nullptr);
    showOnTop(build());
}

void ScoreboardGroup::levelEnded() {
    level_.physics.pause();
    // No pause overlay over a result, and none left under it whose Resume
    // would set the finished stage moving again.
    resumeSub_.cancel();
    pauseButton->isActive = false;
    if (auto old = pauseGroup_.lock()) old->removeSelf();
    pauseGroup_.reset();
    // A skip question still open would spend a skip on a decided level.
    if (auto panel = powerPanel_.lock()) level_.rt.alerts().dismiss(panel);
}

void ScoreboardGroup::destroy() {
    destroySub_.cancel();
    resumeSub_.cancel();
}

std::shared_ptr<DisplayObject> createScoreboard(LevelContext& level, int retryCount,
                                                int minRetryCount, Scoreboard*& out) {
    auto hud = ScoreboardGroup::create(level, retryCount, minRetryCount);
    out = hud.get();
    return hud;
}

}  // namespace bingle
