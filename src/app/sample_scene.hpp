#pragma once
#include "engine/runtime.hpp"

namespace shell {

// A scene showing one of every kind of display object, used to check the
// renderer by eye and in tests.
class SampleScene : public engine::Scene {
  public:
    explicit SampleScene(engine::Runtime& rt) : rt_(rt) {}
    std::shared_ptr<engine::Group> create() override;

  private:
    engine::Runtime& rt_;
};

}  // namespace shell
