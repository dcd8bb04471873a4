#pragma once
#include <memory>
#include <string>

#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

// "Play on another device": shows a code for the other device to enter, or
// takes the code the other device shows, and unlinks this one.
class LinkDevices : public engine::Scene {
  public:
    explicit LinkDevices(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;

    static constexpr std::size_t kCodeLength = 8;
    // The keys of the pad: the letters a code is made of.
    static constexpr const char* kKeys = "23456789ABCDEFGHJKMNPQRSTVWXYZ";

    const std::string& typed() const { return typed_; }

  private:
    enum class Page { Start, Code, Enter };
    void show(Page page);
    void say(const std::string& message);
    void type(char key);

    Game& game_;
    std::shared_ptr<engine::Group> group_, page_;
    std::shared_ptr<engine::Text> message_, field_;
    std::string typed_, code_;
    bool waiting_ = false;
};

}  // namespace bingle
