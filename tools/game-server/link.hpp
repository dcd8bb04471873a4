#pragma once
// Linked games: one player's progress kept here and shared by the devices
// linked to it, without an account.
//
//   POST /link/code    {"device": ID, "record": RECORD [, "token": TOKEN]}
//       a code another device can join with, valid 10 minutes, once; the game
//       is made the first time (the answer then carries this device's token)
//   POST /link/join    {"code": CODE, "device": ID, "record": RECORD}
//       joins the code's game: {"token": TOKEN, "record": MERGED}
//   POST /link/sync    {"token": TOKEN, "record": RECORD}   {"record": MERGED}
//   POST /link/unlink  {"token": TOKEN}                    this device only
//
// The kept record is only ever merged with (the game's merge rules), never
// replaced. A token is 256 random bits, kept only as a salted hash, and
// reaches only its own game; it may bring news of its own device only, so a
// record that knows more of another device than the game does is refused.
// Codes and tries are capped per client and minute.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store.hpp"

namespace gameserver {

// Letters and digits that are not read one for another (no 0/O, 1/I/L, U/V:
// V stays).
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::size_t kCodeLength = 8;
inline constexpr long long kCodeSeconds = 600;
// Well below the record's own cap of devices, so two games' worth still fit.
inline constexpr long long kDevicesPerGame = 16;

// A code as a player types it: either case, spaces and dashes ignored; empty
// when it is none.
std::string typedCode(std::string_view typed);

// NOLINTNEXTLINE(bugprone-exception-escape): json's move never throws
struct LinkAnswer {
    int status = 200;
    nlohmann::json body;
};

// One of the calls above (`call` is the part after "/link/"), at `nowSeconds`.
LinkAnswer linkCall(Store& store, const StoreLimits& limits, const std::string& client,
                    const std::string& call, const nlohmann::json& body, long long nowSeconds);

}  // namespace gameserver
