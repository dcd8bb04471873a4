/*
 * Carries out the calls by which devices share one game's progress: code, join, sync and unlink.
 * linkCall checks the body first, then runs the call in one store transaction under a per-client
 * cap, with a Link made over that transaction's Sql. The callback leaves its result in `out`,
 * which is sent only if the transaction was kept. A record from a device is merged into the kept
 * one and the merged record goes back in the answer. Tokens and codes leave here in the clear once
 * and are looked up by their hash afterwards.
 */
#include "link.hpp"

#include <openssl/rand.h>

#include <optional>
#include <stdexcept>

#include "engine/device.hpp"
#include "persistence/progress_record.hpp"

namespace gameserver {

using json = nlohmann::json;
namespace progress = bingle::progress;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string newCode() {
    std::string code;
    while (code.size() < kCodeLength) {
        unsigned char b = 0;
        // RAND_bytes gives 1 only on success. Without the check a failed call could leave b at 0,
        // and the code would be a guessable run of the alphabet's first letter.
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("no random bytes");
        // Only whole rounds of the alphabet, so every letter is as likely.
        if (b >= 256 / kCodeAlphabet.size() * kCodeAlphabet.size()) continue;
        // The alphabet has 30 letters, so bytes 0 to 239 are used, eight for each letter, and 240
        // to 255 are drawn again. Byte 65 gives 65 % 30 = 5, which is the letter 7.
        code += kCodeAlphabet[b % kCodeAlphabet.size()];
    }
    return code;
}

LinkAnswer refuse(int status, const char* why) {
    return {status, {{"error", why}}};
}

// A field that is missing and one that is not a string both come back empty, so callers test for
// empty only and a wrong type never throws.
std::string text(const json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// The record a request carries, through the same checks as a saved one.
std::optional<progress::Record> carried(const json& body) {
    const auto it = body.find("record");
    if (it == body.end()) return std::nullopt;
    return progress::parseRecord(it->dump());
}

// Whether `received` knows more of a device other than `own` than `kept`
// does: news the sender cannot have had from anywhere but this game. The
// choices last used count too: a device may set them in its own name only.
bool newsOfOthers(const progress::Record& kept, const progress::Record& received,
                  const std::string& own) {
    // `others` is the kept record with only the foreign parts of `received` laid in, so merging it
    // changes something just where there is news. With own = A, a record holding A and B is judged
    // by B alone, and a B that merges to the share already kept passes.
    progress::Record others = kept;
    others.devices.clear();
    for (const auto& [id, share] : received.devices)
        if (id != own) others.devices[id] = share;
    if (received.lastUsed.device != own) others.lastUsed = received.lastUsed;
    const auto m = progress::merge(kept, others);
    return m.devices != kept.devices || m.lastUsed != kept.lastUsed;
}

// Both caps are checked on the record about to be written, after any merge, since two records that
// fit alone may not fit together. Nothing comes back when it is over either cap, and the callers
// turn that into 413.
std::optional<std::string> recordText(const progress::Record& r) {
    if (r.devices.size() > progress::kMaxDevices) return std::nullopt;
    std::string t = progress::toJson(r).dump();
    if (t.size() > progress::kMaxRecordBytes) return std::nullopt;
    return t;
}

// The tables behind linked games, for the length of one transaction. It holds references to the
// Sql and the salt, so it must not outlive the callback it is made in.
class Link {
  public:
    Link(Sql& sql, const std::string& salt, long long now) : sql_(sql), salt_(salt), now_(now) {}

    // The same salt and secret give the same hash, which is what lets a token or code be found by
    // equality. With another salt, no token or code stored before would match.
    std::string hash(const std::string& secret) const { return sha256Hex(salt_ + secret); }

    // The game and device of a token; nothing when it is no one's.
    std::optional<std::pair<std::string, std::string>> holder(const std::string& token) {
        if (token.empty()) return std::nullopt;
        const Rows r =
            sql_.rows("SELECT game, device FROM link_devices WHERE token = $1", {hash(token)});
        if (r.empty()) return std::nullopt;
        return std::make_pair(r[0][0], r[0][1]);
    }

    // The game's record, its row held until the end of the transaction.
    progress::Record kept(const std::string& game) {
        // An UPDATE rather than a SELECT, because it locks the row as it reads. Two devices
        // syncing at once would otherwise both merge into the same old record, and the later write
        // would lose what the earlier one brought.
        const Rows r =
            sql_.rows("UPDATE games SET at = $1 WHERE id = $2 RETURNING record", {at(), game});
        if (r.empty()) throw std::runtime_error("a device of no game");
        auto rec = progress::parseRecord(r[0][0]);
        if (!rec) throw std::runtime_error("a kept record that is not one");
        return *rec;
    }

    // Writes a record already merged with what kept() gave in this same transaction. When it is
    // false nothing was written and the old record stands.
    bool keep(const std::string& game, const progress::Record& r) {
        const auto t = recordText(r);
        if (!t) return false;
        sql_.rows("UPDATE games SET record = $1 WHERE id = $2", {*t, game});
        return true;
    }

    std::optional<std::string> newGame(const progress::Record& r) {
        const auto t = recordText(r);
        if (!t) return std::nullopt;
        return sql_.rows("INSERT INTO games (at, record) VALUES ($1, $2) RETURNING id", {at(), *t})
            .at(0)
            .at(0);
    }

    // A new token for `device` in `game`; one it held before there is void.
    std::string newToken(const std::string& game, const std::string& device) {
        // The old row goes first, so a device has one row per game however often it joins, and
        // devices() counts devices rather than tokens.
        sql_.rows("DELETE FROM link_devices WHERE game = $1 AND device = $2", {game, device});
        const std::string token = randomHex(32);
        sql_.rows("INSERT INTO link_devices (token, game, device, at) VALUES ($1, $2, $3, $4)",
                  {hash(token), game, device, at()});
        // The only time the token exists in the clear: the table has just its hash, so a device
        // that loses it cannot be told it again.
        return token;
    }

    long long devices(const std::string& game) {
        return std::stoll(
            sql_.rows("SELECT count(*) FROM link_devices WHERE game = $1", {game}).at(0).at(0));
    }

    // A new code for the game; an older one of it is void.
    std::string newCodeFor(const std::string& game) {
        forgetExpired();
        sql_.rows("DELETE FROM link_codes WHERE game = $1", {game});
        const std::string code = newCode();
        // A code made at second 1000 expires at 1600. It is still found at 1599, and at 1600
        // forgetExpired drops it, since that deletes whatever is at or below now.
        sql_.rows("INSERT INTO link_codes (code, game, expires) VALUES ($1, $2, $3)",
                  {hash(code), game, std::to_string(now_ + kCodeSeconds)});
        return code;
    }

    // The game of a live code.
    std::optional<std::string> gameOfCode(const std::string& code) {
        // Expired rows are deleted before the lookup, so the SELECT needs no test of time of its
        // own.
        forgetExpired();
        const Rows r = sql_.rows("SELECT game FROM link_codes WHERE code = $1", {hash(code)});
        if (r.empty()) return std::nullopt;
        return r[0][0];
    }
    void useCode(const std::string& code) {
        sql_.rows("DELETE FROM link_codes WHERE code = $1", {hash(code)});
    }

    // Drops a token; the game goes with its last device.
    bool unlink(const std::string& token) {
        const Rows r =
            sql_.rows("DELETE FROM link_devices WHERE token = $1 RETURNING game", {hash(token)});
        if (r.empty()) return false;
        // Counted after the DELETE, so 0 means this was the last device. Any code of the game goes
        // too, or it would lead to a game that is no longer there.
        if (devices(r[0][0]) == 0) {
            sql_.rows("DELETE FROM link_codes WHERE game = $1", {r[0][0]});
            sql_.rows("DELETE FROM games WHERE id = $1", {r[0][0]});
        }
        return true;
    }

  private:
    void forgetExpired() {
        sql_.rows("DELETE FROM link_codes WHERE expires <= $1", {std::to_string(now_)});
    }
    static std::string at() { return engine::SystemDeviceClock{}.now(); }

    Sql& sql_;
    const std::string& salt_;
    long long now_;
};

LinkAnswer tooLarge() {
    return refuse(413, "the game would be too large");
}

}  // namespace

// Gives the form in which codes are made and hashed, so "abcd-2345" becomes "ABCD2345". One letter
// outside the alphabet, such as O, or any length but 8 makes the whole code empty.
std::string typedCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos) return {};
        code += c;
    }
    return code.size() == kCodeLength ? code : std::string{};
}

LinkAnswer linkCall(Store& store, const StoreLimits& limits, const std::string& client,
                    const std::string& call, const json& body, long long nowSeconds) {
    const std::string salt = store.salt();
    const std::string token = text(body, "token");
    LinkAnswer out;
    // Called with the result of transact, so the callback has already filled `out` by the time
    // this reads it. A cap reached or a store that failed overrides whatever the callback had put
    // there.
    auto stored = [&](Kept k) {
        if (k == Kept::TooFast) return refuse(429, "too many requests");
        if (k == Kept::Unavailable) return refuse(503, "cannot keep it now");
        return out;
    };

    // Comes before the record is read, since an unlink carries only a token. It counts against the
    // same "sync" cap as the syncs do.
    if (call == "unlink") {
        return stored(store.transact(client, "sync", limits.clientWritesPerMinute, [&](Sql& sql) {
            Link link(sql, salt, nowSeconds);
            out = link.unlink(token) ? LinkAnswer{200, {{"ok", true}}}
                                     : refuse(401, "not a linked device");
        }));
    }

    const auto received = carried(body);
    if (!received) return refuse(422, "not a progress record");

    if (call == "sync") {
        return stored(store.transact(client, "sync", limits.clientWritesPerMinute, [&](Sql& sql) {
            Link link(sql, salt, nowSeconds);
            const auto who = link.holder(token);
            if (!who) {
                out = refuse(401, "not a linked device");
                return;
            }
            const auto kept = link.kept(who->first);
            // The device is the one the token was given to, not one named in the body, so a sender
            // cannot choose whose news it brings. The check must come before the merge, which
            // would take the news in.
            if (newsOfOthers(kept, *received, who->second)) {
                out = refuse(409, "news of another device");
                return;
            }
            const auto merged = progress::merge(kept, *received);
            out = link.keep(who->first, merged)
                      ? LinkAnswer{200, {{"record", progress::toJson(merged)}}}
                      : tooLarge();
        }));
    }

    const std::string device = text(body, "device");
    if (!progress::isDeviceId(device)) return refuse(422, "not a device id");

    if (call == "code") {
        return stored(store.transact(client, "codes", limits.clientCodesPerMinute, [&](Sql& sql) {
            Link link(sql, salt, nowSeconds);
            std::string game, newToken;
            // Without a token this is the first call for the game: the record is stored as it
            // came, having nothing to merge with. With one it goes through the same steps as a
            // sync, and the body's device id is checked but not used.
            progress::Record merged = *received;
            if (!token.empty()) {
                const auto who = link.holder(token);
                if (!who) {
                    out = refuse(401, "not a linked device");
                    return;
                }
                game = who->first;
                const auto kept = link.kept(game);
                if (newsOfOthers(kept, *received, who->second)) {
                    out = refuse(409, "news of another device");
                    return;
                }
                merged = progress::merge(kept, *received);
                if (!link.keep(game, merged)) {
                    out = tooLarge();
                    return;
                }
            } else {
                const auto made = link.newGame(merged);
                if (!made) {
                    out = tooLarge();
                    return;
                }
                game = *made;
                newToken = link.newToken(game, device);
            }
            out = {200,
                   {{"code", link.newCodeFor(game)},
                    {"expiresIn", kCodeSeconds},
                    {"record", progress::toJson(merged)}}};
            // Only a game made just now has a new token to tell; a device that sent its token
            // keeps it.
            if (!newToken.empty()) out.body["token"] = newToken;
        }));
    }

    if (call == "join") {
        const std::string code = typedCode(text(body, "code"));
        return stored(store.transact(client, "joins", limits.clientJoinsPerMinute, [&](Sql& sql) {
            Link link(sql, salt, nowSeconds);
            // Tried, so counted, even when it is not a code at all.
            const auto game = code.empty() ? std::nullopt : link.gameOfCode(code);
            if (!game) {
                out = refuse(404, "no such code, or it has expired");
                return;
            }
            // The code stays good: once a device of the game is unlinked,
            // the player can try it again.
            if (link.devices(*game) >= kDevicesPerGame) {
                out = refuse(409, "this game has all the devices it can have");
                return;
            }
            link.useCode(code);
            // There is no newsOfOthers check here, because two games may come together: the
            // joiner's record can hold devices that the kept one has not met.
            const auto merged = progress::merge(link.kept(*game), *received);
            if (!link.keep(*game, merged)) {
                out = tooLarge();
                return;
            }
            out = {200,
                   {{"token", link.newToken(*game, device)}, {"record", progress::toJson(merged)}}};
        }));
    }
    return refuse(404, "no such call");
}

}  // namespace gameserver
