#include "play/level_player.hpp"

#include "persistence/progress_db.hpp"
#include "play/levels.hpp"

namespace bingle {

std::shared_ptr<engine::Group> LevelPlayer::create() {
    auto group = engine::Group::create();
    int n = game_.g.levelNo;
    if (game_.db) game_.db->bookLevelStart(n);
    // The editor's level goes through the same checks as the table's.
    std::optional<std::string> text;
    if (source_)
        text = source_(n);
    else if (n == Game::kEditedLevelNo && game_.editedLevel)
        text = game_.editedLevel;
    else
        text = levels::text(n);
    levels::Decoded decoded =
        text ? levels::decode(*text) : levels::Decoded{{}, "no level " + std::to_string(n)};
    if (!decoded.ok()) {
        // A level that cannot be played sends the player back to choose another.
        game_.debug("level " + std::to_string(n) + " cannot be played: " + decoded.error);
        game_.rt.busy().set(false);
        game_.rt.scenes().gotoScene("levelSelection", engine::Effect::Fade);
        return group;
    }
    levelStage_ = std::make_unique<LevelStage>(game_, hud_);
    levelStage_->start(decoded.doc);
    group->insert(levelStage_->root());
    return group;
}

}  // namespace bingle
