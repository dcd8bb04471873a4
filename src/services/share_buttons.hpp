#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/widgets.hpp"
#include "game/game.hpp"

namespace bingle {

// Where a posting button stands and what it looks like.
struct PostButtonLook {
    std::string defaultFile, overFile;
    float width = 0, height = 0;
    float x = 0, y = 0;  // centre
};

// What a Facebook button posts to the player's feed.
struct FacebookPost {
    std::string appId, link, name, message, picture, caption, description;
};

// Facebook button without a reward: inactive from an online release until
// the log-in or the post has answered. `others` are re-activated with it.
std::shared_ptr<engine::Button> facebookPostButton(
    Game& game, engine::Group* parent, const PostButtonLook& look,
    std::vector<std::weak_ptr<engine::Button>> others, const FacebookPost& post);
// The reward button of the free coins overlay: reacts only while fbCount is
// 0; answering the confirmation of a post pays 10,000 coins once.
// `highlight` is shown while the button is held.
std::shared_ptr<engine::Button> fbModule(Game& game, engine::Group* parent,
                                         const PostButtonLook& look,
                                         std::vector<std::weak_ptr<engine::Button>> others,
                                         const FacebookPost& post,
                                         std::weak_ptr<engine::DisplayObject> highlight);

// Tweet button without a reward: opens Twitter's home page with the message.
// Returns the group that holds the button (named "tweetButton").
std::shared_ptr<engine::Group> twModule2(Game& game, engine::Group* parent,
                                         const PostButtonLook& look, const std::string& message);
// The reward tweet: reacts only while twCount is 0 and pays 10,000 coins as
// the composer opens.
std::shared_ptr<engine::Group> twModule(Game& game, engine::Group* parent,
                                        const PostButtonLook& look, const std::string& message,
                                        std::weak_ptr<engine::DisplayObject> highlight);

// Twitter's pages with the message as the "status" query value.
std::string twitterHomeUrl(const std::string& message);
std::string tweetComposerUrl(const std::string& message);

// Adds `coins` to the balance, stored and in the global, after raising
// `key` by one; pays only when the key has just become 1. Read, change,
// write. Returns whether it paid.
bool payOnceReward(Game& game, const std::string& key, int coins);

}  // namespace bingle
