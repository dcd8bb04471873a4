#include "editor/level_editor.hpp"

#include "engine/render.hpp"
#include "play/levels.hpp"

namespace bingle {

using engine::Group;
using engine::TouchEvent;
using engine::TouchPhase;

namespace {

constexpr float kButtonHeight = 20, kButtonGap = 4, kMargin = 4;

}  // namespace

CreateLevel::~CreateLevel() {
    // The objects' handles point into the creator: it goes before the world.
    creator_.reset();
    physics_.reset();
}

std::shared_ptr<Group> CreateLevel::create() {
    auto& g = game_.g;
    view_ = Group::create();
    view_->name = "createLevel";
    // Every body of the editor is static; the world only keeps them in place.
    physics_ = std::make_unique<engine::Physics>(game_.rt.scheduler(), view_);
    physics_->start();

    stageGroup_ = Group::create(view_.get());
    stageGroup_->name = "TarvoGroup";
    auto bg = engine::Image::create(stageGroup_.get(), "map-designing-bg.jpg",
                                    engine::kContentWidth, engine::kContentHeight);
    bg->setPosition(engine::kContentWidth / 2, engine::kContentHeight / 2);
    creator_ = std::make_unique<LevelCreator>(game_, *physics_, stageGroup_);

    float standX = LevelCreator::kStandX, standY = LevelCreator::kStandY;
    if (g.editorResumesLast) {
        g.editorResumesLast = false;
        std::filesystem::path from;
        if (auto doc = readLevelData(game_, kLevelFile, &from)) {
            if (auto stand = creator_->createLevelObjects(*doc)) {
                standX = recordNumber(*stand, "x", standX);
                standY = recordNumber(*stand, "y", standY);
            }
            if (std::size_t left = creator_->leftOut(); left > 0) {
                wholeLevel_ = from;
                const std::string most = std::to_string(levels::kMaxObjects);
                creator_->tellFull("This level holds more objects than a level may: " + most +
                                   ", the stand included. " + std::to_string(left) +
                                   " were left out, and Save will write only the " + most +
                                   " placed, after keeping the whole file as a numbered copy "
                                   "(such as " +
                                   numberedName(kLevelFile, 1) + ").");
            }
        }
    }
    view_->insert(creator_->createObjectGroup(standX, standY));

    // Right to left along the bottom edge.
    float right = engine::kContentWidth - kMargin;
    addButton("Play", 35, right, [this] { play(); });
    right -= 35 + kButtonGap;
    addButton("Save", 35, right, [this] { save(); });
    right -= 35 + kButtonGap;
    addButton("Capture", 40, right, [this] { capture(); });
    return view_;
}

void CreateLevel::addButton(const std::string& label, float width, float right,
                            std::function<void()> onRelease) {
    auto button = Group::create(view_.get());
    button->name = label;
    button->setPosition(right - width / 2, engine::kContentHeight - kMargin - kButtonHeight / 2);
    auto face = engine::Rect::create(button.get(), width, kButtonHeight, engine::rgb(244, 180, 0));
    face->cornerRadius = 5;
    face->stroke = engine::rgb(27, 31, 59);
    face->strokeWidth = 1.5f;
    auto text = game_.rt.newText(button.get(), label, 10);
    text->color = engine::rgb(27, 31, 59);

    std::weak_ptr<Group> wb = button;
    engine::Runtime* rt = &game_.rt;
    button->touch = [wb, rt, fn = std::move(onRelease)](const TouchEvent& e) {
        auto b = wb.lock();
        if (!b) return true;
        auto inside = [&] { return b->contentBox().contains(b->contentToLocal({e.x, e.y})); };
        if (e.phase == TouchPhase::Began) {
            rt->input().setFocus(b, e.id);
            b->setScale(0.9f, 0.9f);
        } else if (e.phase == TouchPhase::Moved) {
            float s = inside() ? 0.9f : 1.0f;
            b->setScale(s, s);
        } else {
            b->setScale(1, 1);
            rt->input().clearFocus(e.id);
            if (e.phase == TouchPhase::Ended && inside()) fn();
        }
        return true;
    };
}

bool CreateLevel::keepWholeLevel() {
    if (!wholeLevel_) return true;
    game_.files.drain();  // a write still queued would be what is copied
    std::error_code ec;
    if (!std::filesystem::exists(*wholeLevel_, ec) && !ec) {
        wholeLevel_.reset();  // gone: nothing left to lose
        return true;
    }
    auto kept = keepNumberedCopy(*wholeLevel_);
    if (!kept) {
        game_.debug(wholeLevel_->string() + " could not be copied aside; Save leaves it as it is");
        return false;
    }
    game_.debug("the whole level is kept as " + kept->string());
    wholeLevel_.reset();
    return true;
}

void CreateLevel::save() {
    auto doc = creator_->getLevelData();
    // A level loaded in part must not lose the rest of its records to a
    // Save: its file is copied aside first, or else left as it is.
    const bool kept = keepWholeLevel();
    const auto& resources = game_.files.resourceDir();
    if (kept || *wholeLevel_ != game_.files.documentPath(kLevelFile))
        writeLevelData(game_, kLevelFile, doc);
    // The copy beside the game's resources is for the next editing session;
    // outside a development tree that folder is read-only and the write fails.
    if (kept || *wholeLevel_ != resources / kLevelFile)
        writeLevelData(game_, kLevelFile, doc, resources);
}

void CreateLevel::play() {
    save();
    game_.editedLevel = creator_->getLevelData().dump();
    game_.g.levelNo = Game::kEditedLevelNo;
    game_.rt.scenes().gotoScene("level-player", engine::Effect::Fade);
}

std::string CreateLevel::capture() {
    std::string name = getTimeString(game_.deviceClock) + ".jpg";
    auto path = game_.files.documentPath(name);
    if (path.empty()) return {};
    // The screen's part of the layer: the stand's posts and anything dragged
    // past an edge reach beyond it.
    engine::HeadlessTarget target(static_cast<int>(engine::kContentWidth),
                                  static_cast<int>(engine::kContentHeight));
    if (!target.ok()) return {};
    // The picture shows the level as it plays, without the editing handles.
    std::vector<std::shared_ptr<engine::DisplayObject>> hidden;
    for (auto& o : creator_->objects())
        for (std::shared_ptr<engine::DisplayObject> handle :
             {std::shared_ptr<engine::DisplayObject>(o->horizontalMovingRing),
              std::shared_ptr<engine::DisplayObject>(o->verticalMovingRing),
              std::shared_ptr<engine::DisplayObject>(o->rotator),
              std::shared_ptr<engine::DisplayObject>(o->forceHandle),
              std::shared_ptr<engine::DisplayObject>(o->guide.lock())})
            if (handle && handle->isVisible) {
                handle->isVisible = false;
                hidden.push_back(handle);
            }
    engine::Renderer r(target.renderer(), game_.rt.resourceDir(), game_.rt.fonts());
    r.draw(*stageGroup_, engine::Affine{});
    for (auto& handle : hidden) handle->isVisible = true;
    return target.saveJpeg(path.string()) ? name : std::string{};
}

}  // namespace bingle
