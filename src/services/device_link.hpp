#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/game.hpp"

namespace bingle {

// This device's link to a game kept by our server: {"version":1,"token":T}
// beside the documents. The token is the only key to that game.
inline constexpr const char* kDeviceLinkFile = "device-link.json";

// The token, empty when this device is linked to no game.
std::string linkToken(const engine::Files& files);
bool isLinked(const engine::Files& files);

// Where the link calls go: the server the probe asks, "http://HOST:PORT/link/".
std::string linkAddress(const Settings& settings);

// What a link call came to, for the screen to say.
struct LinkOutcome {
    bool ok = false;
    std::string code;     // the code to show, for askLinkCode
    std::string message;  // what went wrong, in the player's words
};
using LinkDone = std::function<void(const LinkOutcome&)>;

// Sends this device's progress and merges what comes back, when linked and
// online; nothing otherwise (what was played waits for the next send). One
// at a time: asked again while one is under way, it sends once more after.
void syncProgress(Game& game, LinkDone done = {});
// A code another device can join with; links this device first when it is
// not yet.
void askLinkCode(Game& game, LinkDone done);
// Joins the game of `code`, merging this device's progress into it; a game
// this device was linked to before is left.
void joinByCode(Game& game, const std::string& code, LinkDone done);
// Leaves the game; the progress stays on this device.
void unlinkDevice(Game& game, LinkDone done);

// Reads the balances and what is owned from game-data.txt into the globals,
// after progress from elsewhere was merged into it.
void reloadProgress(Game& game);
// A label that shows the coin balance: drawn again when progress from
// elsewhere changes it, for as long as the label is on screen.
void followBalance(Game& game, const std::shared_ptr<engine::Text>& label);

}  // namespace bingle
