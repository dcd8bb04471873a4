#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/progress_merge.hpp"

namespace bingle {

namespace progress {

inline constexpr int kRecordVersion = 1;
// A record larger than this is refused before it is decoded.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{256} * 1024;
// More devices than this in one record are refused.
inline constexpr std::size_t kMaxDevices = 64;

nlohmann::json toJson(const Record& r);
nlohmann::json toJson(const Ledger& l);
// Nullopt unless the value has exactly the shape toJson writes, with every
// number in the range the game can produce: a record from another version,
// damaged or made up is refused whole, never half taken.
std::optional<Record> recordFromJson(const nlohmann::json& v);
std::optional<Ledger> ledgerFromJson(const nlohmann::json& v);
// The same from text, refused when larger than kMaxRecordBytes.
std::optional<Record> parseRecord(std::string_view text);

// A device id: 32 lower-case hex digits (128 random bits).
bool isDeviceId(std::string_view id);

}  // namespace progress
}  // namespace bingle
