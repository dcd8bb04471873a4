#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/game.hpp"

namespace bingle {

// The connectivity check: a GET of the probe with a short timeout, answered
// on the event thread like every request, so no frame waits for it. Sets
// `online` when the answer is the probe file itself (the game's own copy,
// kProbeFile among its resources), else offline: a captive portal or a proxy
// answering 200 with its own page leaves the game offline. Until the answer
// `online` keeps its last value; a check asked for while one is under way
// is answered by that one.
void checkInternet(Game& game);
// Runs `then` once the check under way has answered, in the order asked,
// right after `online` is set; at once when no check is under way.
void whenChecked(Game& game, std::function<void()> then);
inline constexpr const char* kProbeFile = "probe.png";

// For a control that needs the network: runs `then` once `online` holds an
// answer, at once when no check is under way. While one is, the busy
// indicator stands (and takes the touches) until it answers, so a tap during
// the launch's check is not taken for offline. `then` is dropped when `owner`
// has gone by then.
void whenOnlineKnown(Game& game, const engine::Owner& owner, std::function<void()> then);

// Logs an analytics event, only while online; during a check, once it has
// answered.
void logEvent(Game& game, const std::string& event);

// What the game says of itself when the player shares it.
struct GameInfo {
    std::string title, storeUrl, shortLink;
    std::string message;  // the post's and the mail's text
    std::string pictureUrl;
    std::string caption, description;  // of a post: blank
    std::string tweet;
    std::string facebookAppId;
};
GameInfo gameInfo(const Settings& settings);

// The alert every network feature shows when used offline.
void showConnectionError(Game& game);

}  // namespace bingle
