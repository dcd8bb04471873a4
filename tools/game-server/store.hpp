#pragma once
// What game-server keeps: analytics events, posts and likes, with the
// counts that cap each client's rate. All of it lives in the store, none in
// the process, so any number of servers can share one: a SQLite file (the
// default) or a PostgreSQL database (a "postgresql://" address).
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace gameserver {

struct StoreLimits {
    // Rows kept of each kind; beyond them the oldest are rolled off.
    long long events = 1'000'000;
    long long posts = 100'000;
    long long likes = 100'000;
    // Per client and minute: events, and posts and likes together.
    long long clientEventsPerMinute = 2'000;
    long long clientWritesPerMinute = 60;
    // The SQLite file never grows past this (a full disk is met the same way).
    long long fileBytes = 2'000'000'000;
    // Linked games: link codes asked for and codes tried, per client and minute.
    long long clientCodesPerMinute = 10;
    long long clientJoinsPerMinute = 10;
};

enum class Kept {
    Ok,
    TooFast,     // the client's rate is spent for this minute
    Unavailable  // the store cannot write (full, gone, broken)
};

// Statements run inside one of the store's transactions, in SQL both engines
// take ($1, $2, ... for the parameters).
class Sql {
  public:
    virtual ~Sql() = default;
    // The rows `sql` gives, each column as text (NULL as empty).
    virtual std::vector<std::vector<std::string>> rows(const char* sql,
                                                       const std::vector<std::string>& params) = 0;
};

class Store {
  public:
    virtual ~Store() = default;
    // All of `names` in one transaction, or none.
    virtual Kept addEvents(const std::string& client, const std::string& key,
                           const std::vector<std::string>& names) = 0;
    // `fields` is a JSON object; `id` is the new post's number.
    virtual Kept addPost(const std::string& client, const std::string& path,
                         const std::string& fields, long long& id) = 0;
    virtual Kept addLike(const std::string& client, const std::string& object) = 0;
    // Spends one of `client`'s `kind` for this minute (at most `cap`), then
    // runs `body` in the same transaction: all of it or none, the spending
    // kept even when `body` decides to refuse (it returns normally then).
    virtual Kept transact(const std::string& client, const char* kind, long long cap,
                          const std::function<void(Sql&)>& body) = 0;
    // This store's salt for hashing secrets, made when the store was.
    virtual std::string salt() = 0;
    // Every kept record, one a line, tab-separated: "event AT KEY NAME",
    // "post AT PATH FIELDS", "like AT OBJECT".
    virtual void list(std::ostream& out) = 0;
};

// A PostgreSQL address ("postgresql://..." or "postgres://...") or a file.
bool isPostgres(const std::string& where);
// Opens (and makes, the first time) the store; throws std::runtime_error.
std::unique_ptr<Store> openStore(const std::string& where, const StoreLimits& limits);

// The hex SHA-256 of `text`: how secrets are kept (with the salt before them).
std::string sha256Hex(const std::string& text);
// `bytes` random bytes as hex; throws std::runtime_error when there are none.
std::string randomHex(std::size_t bytes);

// The fields of a post as they are kept: its access token only as a salted
// hash, "access_token_sha256".
std::string keptFields(const std::string& fieldsJson, const std::string& salt);

}  // namespace gameserver
