#pragma once
#include <functional>
#include <memory>

#include "engine/runtime.hpp"
#include "game/level_context.hpp"

namespace bingle {

// The HUD strip along the top of a running level: best score, attempts,
// coin balance, pause button. It receives the character's "update" events,
// has the result scored when the level ends and opens the results overlay.
class ScoreboardGroup : public engine::Group, public Scoreboard {
  public:
    // Builds the HUD into the level's stage group.
    static std::shared_ptr<ScoreboardGroup> create(LevelContext& level, int retryCount,
                                                   int minRetryCount);

    void update(const UpdateEvent& e) override;

    int retryCount = 3;
    int minRetryCount = 1;
    std::shared_ptr<engine::Text> bestScoreText, attemptsLeftText, coinBalText;
    std::shared_ptr<engine::Button> pauseButton;
    // The pause overlay opened last, while it is on screen.
    std::shared_ptr<engine::Group> pauseGroup() const { return pauseGroup_.lock(); }

    // The last ring's flight-away is left to be seen before the result.
    static constexpr double kCompleteStepMs = 33, kCompleteDelayMs = 1000;

  private:
    explicit ScoreboardGroup(LevelContext& level) : level_(level) {}
    void build();
    void openPause();
    void levelEnded();
    void showOnTop(const std::shared_ptr<engine::Group>& overlay);
    // Shows the result's board once it is due and the result is saved.
    void openBoard();
    void destroy();

    LevelContext& level_;
    std::weak_ptr<engine::Group> pauseGroup_;
    std::weak_ptr<engine::Group> powerPanel_;  // owns the power buttons' questions
    engine::Subscription resumeSub_, destroySub_;
    std::function<std::shared_ptr<engine::Group>()> board_;
    bool boardDue_ = false, resultSaved_ = false;
};

// The gameplay scene's HUD factory.
std::shared_ptr<engine::DisplayObject> createScoreboard(LevelContext& level, int retryCount,
                                                        int minRetryCount, Scoreboard*& out);

}  // namespace bingle
