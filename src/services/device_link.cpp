/*
 * Ties this device's progress to a game on the server through a token kept in a small JSON file.
 * Each request carries that token, a join code or the device's name together with the current
 * record where progress is exchanged; the record in the answer is merged into the stored
 * documents, then loaded into the globals and announced by an event. Syncs are serialised by two
 * flags in `game.link`, while the other calls are not. Operations that build a record check for a
 * database first.
 */
#include "services/device_link.hpp"

#include <chrono>

#include "engine/http.hpp"
#include "game/events.hpp"
#include "persistence/balance_ledger.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "persistence/progress_sync.hpp"
#include "services/number_text.hpp"

namespace bingle {

using json = nlohmann::json;

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns whether the write succeeded; callers that receive a new token merge nothing unless it
// did.
bool storeToken(const engine::Files& files, const std::string& token) {
    return files.writeJson(kDeviceLinkFile, {{"version", 1}, {"token", token}});
}

// A token as the server makes them: 64 hex digits.
bool isToken(const std::string& t) {
    return t.size() == 64 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The device's name comes from the balance ledger, which is loaded against the stored game data,
// or the defaults when that cannot be read.
std::string thisDevice(Game& game) {
    const auto data = readGameData(game.files, kGameDataFile);
    return loadLedger(game.files, data ? *data : defaultGameData()).device;
}

// Stricter than the global flag alone: recordNow and take dereference `game.db`, so their callers
// must pass this test first.
bool online(const Game& game) {
    return game.g.isOnline() && game.db;
}

// Merges the record an answer carries; one that is not a record is kept
// aside and changes nothing.
bool take(Game& game, const json& answer, const std::string& body) {
    // The record may sit under "record" or be the whole body. The raw body is also what gets
    // handed on when the key is missing, so that it can be kept aside.
    const auto it = answer.find("record");
    const std::string text = it != answer.end() ? it->dump() : body;
    if (!progress::applyRecordText(game.files, *game.db, text, nowMs())) return false;
    reloadProgress(game);
    return true;
}

// Turns a status into words for the player. Statuses without a line of their own, including a
// successful one whose contents were unusable, get the last message.
std::string troubleOf(const engine::HttpResult& r) {
    if (r.status == 0) return "There is a problem connecting to the internet.";
    if (r.status == 404) return "That code is not known, or it has expired.";
    if (r.status == 409) return "That game has all the devices it can have.";
    if (r.status == 429) return "Too many tries. Please wait a minute.";
    return "The server cannot take it now. Please try again later.";
}

// `then` always receives a JSON object, empty when the request failed or the body was not an
// object. Callbacks can therefore use value() and find(), where value() would throw on another
// type, but they still have to look at `r.ok`.
void call(Game& game, const std::string& what, const json& body,
          std::function<void(const engine::HttpResult&, const json&)> then) {
    game.http.post(game.lifetime, linkAddress(game.settings) + what, body.dump(),
                   "application/json", [then = std::move(then)](const engine::HttpResult& r) {
                       json answer = json::object();
                       if (r.ok)
                           if (auto v = engine::parseJsonAnswer(r.body); v && v->is_object())
                               answer = *v;
                       then(r, answer);
                   });
}

json recordNow(Game& game) {
    return progress::toJson(progress::buildRecord(game.files, *game.db, nowMs()));
}

}  // namespace

// A missing file, a file without a token and a malformed token all read as not linked. Writing the
// file with only a version is therefore how the code below unlinks.
std::string linkToken(const engine::Files& files) {
    const auto r = files.readJson(kDeviceLinkFile);
    if (!r.ok() || !r.value.is_object()) return {};
    const std::string t = r.value.value("token", std::string());
    return isToken(t) ? t : std::string{};
}

bool isLinked(const engine::Files& files) {
    return !linkToken(files).empty();
}

std::string linkAddress(const Settings& settings) {
    const std::string& probe = settings.probeUrl;
    const auto scheme = probe.find("://");
    const auto slash = probe.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return (slash == std::string::npos ? probe : probe.substr(0, slash)) + "/link/";
}

void syncProgress(Game& game, LinkDone done) {
    const std::string token = linkToken(game.files);
    if (token.empty() || !online(game)) {
        if (done) done({false, {}, "This device is not linked, or offline."});
        return;
    }
    if (game.link.sending) {
        // Any number of requests during a send fold into one more send. Their `done` hears ok now,
        // before that send has happened.
        game.link.again = true;
        if (done) done({true, {}, {}});
        return;
    }
    game.link.sending = true;
    Game* gp = &game;
    call(game, "sync", {{"token", token}, {"record", recordNow(game)}},
         [gp, token, done](const engine::HttpResult& r, const json& answer) {
             // Cleared first, so that the repeat below, or a sync started from `done`, can go out.
             gp->link.sending = false;
             LinkOutcome out;
             if (r.ok) {
                 out.ok = take(*gp, answer, r.body);
             } else if (r.status == 401 && linkToken(gp->files) == token) {
                 // Unlinked from elsewhere, or the game is gone: this device
                 // plays on alone.
                 gp->files.writeJson(kDeviceLinkFile, {{"version", 1}});
             }
             if (!out.ok) out.message = troubleOf(r);
             if (done) done(out);
             if (gp->link.again) {
                 gp->link.again = false;
                 // Starts afresh with the token and record of this moment. It takes no callback,
                 // since the callers it stands for were already answered.
                 syncProgress(*gp);
             }
         });
}

void askLinkCode(Game& game, LinkDone done) {
    if (!online(game)) return done({false, {}, troubleOf({})});
    const std::string token = linkToken(game.files);
    json body = {{"device", thisDevice(game)}, {"record", recordNow(game)}};
    if (!token.empty()) body["token"] = token;
    Game* gp = &game;
    call(game, "code", body,
         [gp, done, held = token](const engine::HttpResult& r, const json& answer) {
             // The retry sends no token once the file is cleared, so `held` is then empty and a
             // second 401 ends as an ordinary failure instead of looping.
             if (r.status == 401 && !held.empty() && linkToken(gp->files) == held) {
                 // The game this device held is gone: a new one, then.
                 gp->files.writeJson(kDeviceLinkFile, {{"version", 1}});
                 return askLinkCode(*gp, done);
             }
             const std::string code = answer.value("code", std::string());
             const std::string token = answer.value("token", std::string());
             // The token is optional in this answer, but one that is present must be well formed.
             // The code is required.
             if (!r.ok || code.empty() || (!token.empty() && !isToken(token)))
                 return done({false, {}, troubleOf(r)});
             if (!token.empty() && !storeToken(gp->files, token))
                 return done({false, {}, "This device cannot keep the link."});
             // The code is handed over whether or not the record could be merged.
             take(*gp, answer, r.body);
             done({true, code, {}});
         });
}

void joinByCode(Game& game, const std::string& code, LinkDone done) {
    if (!online(game)) return done({false, {}, troubleOf({})});
    Game* gp = &game;
    // Read before the request, because storeToken overwrites the file that holds it.
    const std::string before = linkToken(game.files);
    call(game, "join", {{"code", code}, {"device", thisDevice(game)}, {"record", recordNow(game)}},
         [gp, before, done](const engine::HttpResult& r, const json& answer) {
             const std::string token = answer.value("token", std::string());
             // Until the new token is stored nothing is given up: each failure up to here leaves
             // the old link in place.
             if (!r.ok || !isToken(token)) return done({false, {}, troubleOf(r)});
             if (!storeToken(gp->files, token))
                 return done({false, {}, "This device cannot keep the link."});
             // The game this device held before has one device fewer.
             if (!before.empty())
                 call(*gp, "unlink", {{"token", before}},
                      [](const engine::HttpResult&, const json&) {});
             take(*gp, answer, r.body);
             done({true, {}, {}});
         });
}

void unlinkDevice(Game& game, LinkDone done) {
    const std::string token = linkToken(game.files);
    // Nothing to leave counts as success, even offline.
    if (token.empty()) return done({true, {}, {}});
    if (!online(game)) return done({false, {}, troubleOf({})});
    Game* gp = &game;
    call(game, "unlink", {{"token", token}}, [gp, done](const engine::HttpResult& r, const json&) {
        // A 401 means the server no longer accepts the token, so the local link is dropped just as
        // after a success. Other failures keep it, and the player can try again.
        if (!r.ok && r.status != 401) return done({false, {}, troubleOf(r)});
        gp->files.writeJson(kDeviceLinkFile, {{"version", 1}});
        done({true, {}, {}});
    });
}

void reloadProgress(Game& game) {
    const auto data = readGameData(game.files, kGameDataFile);
    // Unreadable data leaves the globals as they are and sends no event.
    if (!data) return;
    const json d = sanitizeGameData(*data);
    // What a merge may change: balances, ownership, one-time unlocks and the
    // switches of the device last used.
    std::vector<std::string> keys = {"totalCoin", "levelPlayed", "levelUnlock_flag", "soundMute",
                                     "musicMute"};
    for (Power p : allOf<Power>()) keys.push_back(powerKey(p));
    for (Performer p : allOf<Performer>()) keys.push_back(performerKey(p));
    for (Scenery s : allOf<Scenery>()) keys.push_back(sceneryKey(s));
    loadSavedState(game.g, d, keys);
    // Dispatched after the globals are loaded, because listeners such as the balance label read
    // them directly.
    game.rt.events().dispatch(ProgressReloadedEvent{});
}

void followBalance(Game& game, const std::shared_ptr<engine::Text>& label) {
    Game* gp = &game;
    // The handler holds the label weakly, so the subscription does not keep it alive.
    std::weak_ptr<engine::Text> shown = label;
    game.rt.events().subscribe<ProgressReloadedEvent>(
        label, [gp, shown](const ProgressReloadedEvent&) {
            if (auto t = shown.lock()) t->setText(formatNumber(gp->g.totalCoin));
        });
}

}  // namespace bingle
