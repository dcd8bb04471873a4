#pragma once
#include <string_view>

#include "persistence/progress_record.hpp"

namespace engine {
class Files;
}

namespace bingle {

class ProgressDb;

namespace progress {

// The last record merged into this device's progress: what it knows of the
// other devices, and what it had sent of its own.
inline constexpr const char* kRecordFile = "progress-record.json";
// Where a record that was refused is kept aside (with .broken added), so a
// damaged answer can be looked at later and never replaces anything.
inline constexpr const char* kRefusedRecordFile = "progress-received.json";

// This device's progress as a record: the documents and the level rows as
// they are now, this device's ledger, and what the last record merged here
// knew of the others. `nowMs` is the device clock; the last-used stamp is
// taken from it only when the choices changed since that merge. Makes this
// device's ledger when there is none.
Record buildRecord(const engine::Files& files, ProgressDb& db, long long nowMs);

// Merges `received` into this device's progress: documents, level rows and
// the kept record. Local progress is merged with it, never replaced, so a
// record that knows less changes nothing. False when the progress could not
// be written now (nothing or only part changed; applying again later is safe).
// The game's in-memory copies of the documents (coins, powers, what is owned)
// are the caller's to read again.
bool applyRecord(const engine::Files& files, ProgressDb& db, const Record& received,
                 long long nowMs);
// The same from the text of an answer; a refused one is kept aside under
// kRefusedRecordFile and changes nothing.
bool applyRecordText(const engine::Files& files, ProgressDb& db, std::string_view text,
                     long long nowMs);

}  // namespace progress
}  // namespace bingle
