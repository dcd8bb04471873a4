/*
 * Provides the social service behind the share buttons by sending posts over HTTP as JSON. Logging
 * in makes no request: it succeeds when the game is online and sets the flag that a later post
 * requires. Results come back through callbacks.
 */
#include "services/social.hpp"

#include <nlohmann/json.hpp>

#include "engine/device.hpp"
#include "game/game.hpp"

namespace bingle {

bool DeviceSocial::online() const {
    return game_.g.isOnline();
}

void DeviceSocial::login(const std::string& /*appId*/,
                         const std::vector<std::string>& /*permissions*/,
                         std::function<void(LoginResult)> done) {
    bool ok = online();
    if (ok) loggedIn_ = true;
    // Posted to the runtime rather than called here, so `done` runs later, with the outcome fixed
    // at the time of the call.
    game_.rt.post(game_.lifetime, [done = std::move(done), ok] {
        if (done) done(ok ? LoginResult::Success : LoginResult::Cancelled);
    });
}

// Refuses, without a request, when offline, not logged in or given another path. Invalid UTF-8 in
// a field is replaced, as dump() would otherwise throw.
void DeviceSocial::post(const std::string& path, const std::map<std::string, std::string>& fields,
                        std::function<void(PostResult)> done) {
    if (!online() || !loggedIn_ || path != "me/feed") {
        game_.rt.post(game_.lifetime, [done = std::move(done)] {
            if (done) done(PostResult::Error);
        });
        return;
    }
    // JSON, not a form: the server takes writes as JSON only, which no page
    // of another site can send without asking first.
    const std::string body =
        nlohmann::json(fields).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    game_.http.post(game_.lifetime, game_.settings.socialGraphUrl + path, body, "application/json",
                    [done = std::move(done)](const engine::HttpResult& r) {
                        if (done) done(isPublished(r) ? PostResult::Ok : PostResult::Error);
                    });
}

// A successful status is not enough: the body must be an object with a non-empty string "id".
bool isPublished(const engine::HttpResult& answer) {
    if (!answer.ok) return false;
    const auto value = engine::parseJsonAnswer(answer.body);
    if (!value || !value->is_object()) return false;
    const auto id = value->find("id");
    return id != value->end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

SocialService& socialService(Game& game) {
    // Created on first use; a service already set is kept.
    if (!game.social) game.social = std::make_shared<DeviceSocial>(game);
    return *game.social;
}

}  // namespace bingle
