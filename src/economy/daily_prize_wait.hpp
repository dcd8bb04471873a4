#pragma once
#include <memory>

#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

// The daily prize's waiting screen: the time left until the next pull and,
// while the wait is 24 hours, the offer to make every wait 2 hours.
class SlotsRemTime : public engine::Scene {
  public:
    explicit SlotsRemTime(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;

    static constexpr int kTwoHourPrice = 150000;
    static constexpr double kCloseMs = 100;

  private:
    void buy();
    void closeSoon(engine::Button& b);

    Game& game_;
    std::shared_ptr<engine::Group> group_;
};

}  // namespace bingle
