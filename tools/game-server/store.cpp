/*
 * Keeps events, posts, likes and linked games in SQLite or PostgreSQL, behind one interface that
 * openStore() fills according to the form of the address. Every write follows one path: write()
 * takes the mutex and opens a transaction, the body charges the client's quota with spend(), adds
 * its rows and, for the capped tables, drops the oldest with rollOff(). A body that throws is
 * rolled back whole, quota included, and write() turns the exception into a Kept value instead of
 * passing it on. Both stores create their tables when opened and share one salt through the meta
 * table, so servers on the same store hash alike.
 */
#include "store.hpp"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "engine/device.hpp"

namespace gameserver {

using json = nlohmann::json;

namespace {

// Text rather than a number, since the "at" columns hold it as it comes; quota arithmetic uses
// minuteNow() instead.
std::string now() {
    return engine::SystemDeviceClock{}.now();
}

// Whole minutes since the epoch, the window quotas are counted in: 119 seconds gives 1, 120 gives
// 2, and a client's count starts again from there.
long long minuteNow() {
    return static_cast<long long>(std::time(nullptr)) / 60;
}

// Two lowercase digits per byte, high half first, so 0xAF becomes "af" and the result is always 2
// * n long.
std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string newSalt() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    return hex(bytes, sizeof bytes);
}

// The digest is 32 bytes, so the result is 64 hex digits. EVP_Digest sets n, and only that much of
// the larger buffer is read.
std::string sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    return hex(digest, n);
}

// The tables, in SQL both engines take.
const char* const kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS quota (client TEXT NOT NULL, kind TEXT NOT NULL,"
     " minute BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (client, kind, minute))"),
    "CREATE INDEX IF NOT EXISTS quota_minute ON quota (minute)",
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    // Linked games: the devices' tokens and the link codes, both only as
    // salted hashes.
    ("CREATE TABLE IF NOT EXISTS link_devices (token TEXT PRIMARY KEY, game BIGINT NOT NULL,"
     " device TEXT NOT NULL, at TEXT NOT NULL)"),
    "CREATE INDEX IF NOT EXISTS link_devices_game ON link_devices (game)",
    ("CREATE TABLE IF NOT EXISTS link_codes (code TEXT PRIMARY KEY, game BIGINT NOT NULL,"
     " expires BIGINT NOT NULL)"),
    "CREATE INDEX IF NOT EXISTS link_codes_game ON link_codes (game)",
};

// Adds to the count and returns the new total in a single statement, so two servers cannot both
// act on the same old total. With 990 stored, spending 20 returns 1010.
const char* const kSpend =
    "INSERT INTO quota (client, kind, minute, n) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT (client, kind, minute) DO UPDATE SET n = quota.n + excluded.n RETURNING n";
const char* const kForget = "DELETE FROM quota WHERE minute < $1";

// One kind of listed record: the word that starts its output line, and the query whose columns
// follow it.
struct Listing {
    const char *kind, *query;
};
// The order here is the order of the listing. The quota, meta and link_codes tables are left out
// of it.
const Listing kListings[] = {
    {"event", "SELECT at, key, name FROM events ORDER BY id"},
    {"post", "SELECT at, path, fields FROM posts ORDER BY id"},
    {"like", "SELECT at, object FROM likes ORDER BY id"},
    {"game", "SELECT at, id, record FROM games ORDER BY id"},
    {"device", "SELECT at, game, device, token FROM link_devices ORDER BY game, device"},
};

// Thrown by spend() to leave a write's body. It does not derive from std::exception, so a handler
// for ordinary errors does not take it for a failed store.
struct TooFastError {};

// ---- SQLite: one file, shared by every server on the machine.

class SqliteStore final : public Store {
  public:
    SqliteStore(const std::string& file, const StoreLimits& limits)
        : limits_(limits), db_(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        // Set before the first statement, so that the set-up below also waits up to 5000 ms for
        // another server's lock instead of failing at once.
        db_.setBusyTimeout(5000);
        // Readers (the listing, other servers) never wait for a writer.
        db_.exec("PRAGMA journal_mode=WAL");
        // In WAL mode this syncs less often: a power cut may lose the last commits but leaves the
        // file consistent.
        db_.exec("PRAGMA synchronous=NORMAL");
        // The byte limit becomes a page count: 1048576 bytes at 4096 a page is 256 pages, and
        // never less than one. SQLite does not store this setting in the file, so each opening
        // sets it again. An insert that needs more pages fails, and write() reports Unavailable.
        const long long page = db_.execAndGet("PRAGMA page_size").getInt64();
        db_.exec("PRAGMA max_page_count=" + std::to_string(std::max(1LL, limits.fileBytes / page)));
        // An INTEGER PRIMARY KEY is the rowid itself, which SQLite sets to one above the largest
        // in the table. rollOff() relies on that rising order.
        db_.exec(
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
            " key TEXT NOT NULL, name TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
            " path TEXT NOT NULL, fields TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS likes (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
            " object TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS games (id INTEGER PRIMARY KEY, at TEXT NOT NULL,"
            " record TEXT NOT NULL);");
        for (const char* sql : kSchema) db_.exec(sql);
        // A salt already in the file wins over the new one, and the winner is read back below.
        // Every server on the file thus gets the same salt, and hashes made in earlier runs still
        // match.
        SQLite::Statement put(db_,
                              "INSERT INTO meta (name, value) VALUES ('salt', ?)"
                              " ON CONFLICT (name) DO NOTHING");
        put.bind(1, newSalt());
        put.exec();
        salt_ = db_.execAndGet("SELECT value FROM meta WHERE name = 'salt'").getString();
        // Needs salt_, so it comes after the salt has been read.
        hideOldTokens();
    }

    Kept addEvents(const std::string& client, const std::string& key,
                   const std::vector<std::string>& names) override {
        return write([&] {
            // The whole batch is charged before anything is inserted: 50 names cost 50, and a
            // batch that goes over the cap is refused entirely, not cut short.
            spend(client, "events", static_cast<long long>(names.size()),
                  limits_.clientEventsPerMinute);
            SQLite::Statement q(db_, "INSERT INTO events (at, key, name) VALUES (?, ?, ?)");
            const std::string at = now();
            for (const auto& n : names) {
                q.bind(1, at);
                q.bind(2, key);
                q.bind(3, n);
                q.exec();
                // A statement that has run must be reset before new values can be bound to it.
                q.reset();
            }
            rollOff("events", limits_.events);
        });
    }

    Kept addPost(const std::string& client, const std::string& path, const std::string& fields,
                 long long& id) override {
        return write([&] {
            spend(client, "writes", 1, limits_.clientWritesPerMinute);
            SQLite::Statement q(db_, "INSERT INTO posts (at, path, fields) VALUES (?, ?, ?)");
            q.bind(1, now());
            q.bind(2, path);
            q.bind(3, fields);
            q.exec();
            // Set before the commit, so the caller may rely on id only when the answer is
            // Kept::Ok.
            id = db_.getLastInsertRowid();
            rollOff("posts", limits_.posts);
        });
    }

    Kept addLike(const std::string& client, const std::string& object) override {
        return write([&] {
            spend(client, "writes", 1, limits_.clientWritesPerMinute);
            SQLite::Statement q(db_, "INSERT INTO likes (at, object) VALUES (?, ?)");
            q.bind(1, now());
            q.bind(2, object);
            q.exec();
            rollOff("likes", limits_.likes);
        });
    }

    // The body runs with the mutex held and the transaction open. It must work through the Sql it
    // is given: calling another locking method of this store would deadlock, as the mutex is not
    // recursive. If it throws, its changes and the one unit of quota are both undone.
    Kept transact(const std::string& client, const char* kind, long long cap,
                  const std::function<void(Sql&)>& body) override {
        return write([&] {
            spend(client, kind, 1, cap);
            Statements sql(db_);
            body(sql);
        });
    }

    std::string salt() override { return salt_; }

    // Each line is the kind and then the columns, each after a tab. Unlike the writes, a failing
    // read throws out of here.
    void list(std::ostream& out) override {
        std::lock_guard lock(mutex_);
        for (const auto& t : kListings) {
            SQLite::Statement q(db_, t.query);
            while (q.executeStep()) {
                out << t.kind;
                for (int i = 0; i < q.getColumnCount(); ++i)
                    out << '\t' << q.getColumn(i).getString();
                out << '\n';
            }
        }
    }

  private:
    // $1, $2, ... are numbered by where each first appears, so the
    // statements name them in order.
    struct Statements final : Sql {
        // Every parameter is bound as text. The BIGINT columns have integer affinity, so "42" is
        // stored and compared there as the number 42.
        explicit Statements(SQLite::Database& db) : db(db) {}
        std::vector<std::vector<std::string>> rows(
            const char* sql, const std::vector<std::string>& params) override {
            SQLite::Statement q(db, sql);
            for (std::size_t i = 0; i < params.size(); ++i)
                q.bind(static_cast<int>(i + 1), params[i]);
            std::vector<std::vector<std::string>> out;
            while (q.executeStep()) {
                auto& row = out.emplace_back();
                for (int c = 0; c < q.getColumnCount(); ++c)
                    row.push_back(q.getColumn(c).getString());
            }
            return out;
        }
        SQLite::Database& db;
    };

    // Runs the body in one transaction under the mutex. TooFastError becomes TooFast and any
    // std::exception becomes Unavailable; other exceptions reach the caller after the rollback.
    template <class F>
    Kept write(F&& body) {
        std::lock_guard lock(mutex_);
        try {
            // IMMEDIATE: the write lock up front, so two servers on one file
            // wait for each other instead of failing half-way.
            db_.exec("BEGIN IMMEDIATE");
            try {
                body();
                db_.exec("COMMIT");
            } catch (...) {
                // SQLite may already have rolled back by itself, as it can when the file is full,
                // and then this throws too. The outer handler catches that and still answers
                // Unavailable.
                db_.exec("ROLLBACK");
                throw;
            }
            return Kept::Ok;
        } catch (const TooFastError&) {
            return Kept::TooFast;
        } catch (const std::exception&) {
            return Kept::Unavailable;
        }
    }

    // Must run inside write(), whose rollback takes back the count of a refused request: at a cap
    // of 60, the 61st brings the row to 61 and the rollback returns it to 60.
    void spend(const std::string& client, const char* kind, long long n, long long cap) {
        const long long minute = minuteNow();
        SQLite::Statement forget(db_, kForget);
        // Keeps this minute and the one before: in minute 100, rows older than 99 go.
        forget.bind(1, static_cast<std::int64_t>(minute - 1));
        forget.exec();
        SQLite::Statement q(db_, kSpend);
        q.bind(1, client);
        q.bind(2, kind);
        q.bind(3, static_cast<std::int64_t>(minute));
        q.bind(4, static_cast<std::int64_t>(n));
        // The total already includes this request, so reaching the cap exactly still passes.
        if (!q.executeStep() || q.getColumn(0).getInt64() > cap) throw TooFastError{};
    }

    // Keeps the newest rows by id: with last 1200 and keep 1000, ids up to 200 go and 201 to 1200
    // stay. Call it straight after the insert into that table, because the last rowid belongs to
    // the connection and the quota insert in spend() can move it too. A table name cannot be
    // bound, so it is joined into the SQL; the callers pass literals.
    void rollOff(const char* table, long long keep) {
        const long long last = db_.getLastInsertRowid();
        if (last <= keep) return;
        SQLite::Statement q(db_, std::string("DELETE FROM ") + table + " WHERE id <= ?");
        q.bind(1, static_cast<std::int64_t>(last - keep));
        q.exec();
    }

    // A file from before tokens were hashed keeps them so no longer.
    void hideOldTokens() {
        // The quote after access_token keeps the key access_token_sha256 from matching, so
        // converted rows are not picked up for that key at the next start. A match elsewhere in
        // the text does no harm, as keptFields() returns such fields unchanged.
        SQLite::Statement q(db_,
                            "SELECT id, fields FROM posts WHERE fields LIKE '%access_token\"%'");
        // Collected first, so the table is not updated while the query is still walking it.
        std::vector<std::pair<long long, std::string>> found;
        while (q.executeStep())
            found.emplace_back(q.getColumn(0).getInt64(), q.getColumn(1).getString());
        for (const auto& [id, fields] : found) {
            SQLite::Statement u(db_, "UPDATE posts SET fields = ? WHERE id = ?");
            u.bind(1, keptFields(fields, salt_));
            u.bind(2, static_cast<std::int64_t>(id));
            u.exec();
        }
    }

    StoreLimits limits_;
    // Guards the one connection for a whole transaction, so statements of two requests cannot mix
    // in it.
    std::mutex mutex_;
    SQLite::Database db_;
    // Set in the constructor and only read afterwards, which is why salt() takes no lock.
    std::string salt_;
};

// ---- PostgreSQL: one database for any number of servers on any machines.

struct PgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one libpq result and clears it once. Moving leaves a null behind, which PQclear ignores;
// copying is barred because both copies would clear the same result.
class PgResult {
  public:
    explicit PgResult(PGresult* r) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    // Copies the text out, since libpq's pointer lasts only as long as the result. An SQL NULL
    // reads as an empty string.
    std::string at(int row, int col) const { return PQgetvalue(r_, row, col); }

  private:
    PGresult* r_;
};

class PostgresStore final : public Store {
  public:
    PostgresStore(const std::string& url, const StoreLimits& limits)
        : limits_(limits), conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // Copied before PQfinish, which frees the message along with the connection. A
            // throwing constructor runs no destructor, so the connection has to be closed here by
            // hand.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            if (conn_) PQfinish(conn_);
            throw std::runtime_error("cannot reach the database: " + why);
        }
        // "already exists, skipping" and the like are no news.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // Two servers starting together must not both create the tables.
        run("SELECT pg_advisory_lock(8642)");
        try {
            // One call per table, because PQexecParams accepts a single statement at a time.
            run("CREATE TABLE IF NOT EXISTS events (id BIGSERIAL PRIMARY KEY, at TEXT NOT NULL,"
                " key TEXT NOT NULL, name TEXT NOT NULL)");
            run("CREATE TABLE IF NOT EXISTS posts (id BIGSERIAL PRIMARY KEY, at TEXT NOT NULL,"
                " path TEXT NOT NULL, fields TEXT NOT NULL)");
            run("CREATE TABLE IF NOT EXISTS likes (id BIGSERIAL PRIMARY KEY, at TEXT NOT NULL,"
                " object TEXT NOT NULL)");
            run("CREATE TABLE IF NOT EXISTS games (id BIGSERIAL PRIMARY KEY, at TEXT NOT NULL,"
                " record TEXT NOT NULL)");
            for (const char* sql : kSchema) run(sql);
            run("INSERT INTO meta (name, value) VALUES ('salt', $1) ON CONFLICT (name) DO NOTHING",
                {newSalt()});
            // Reads back whichever salt is stored, which is the new one only if the table had
            // none.
            salt_ = run("SELECT value FROM meta WHERE name = 'salt'").at(0, 0);
        } catch (...) {
            run("SELECT pg_advisory_unlock(8642)");
            PQfinish(conn_);
            throw;
        }
        run("SELECT pg_advisory_unlock(8642)");
    }
    ~PostgresStore() override { PQfinish(conn_); }

    Kept addEvents(const std::string& client, const std::string& key,
                   const std::vector<std::string>& names) override {
        return write([&] {
            spend(client, "events", static_cast<long long>(names.size()),
                  limits_.clientEventsPerMinute);
            // One statement for the whole batch: one round trip, not one per event.
            const auto last =
                run("WITH added AS (INSERT INTO events (at, key, name)"
                    " SELECT $1, $2, unnest($3::text[]) RETURNING id)"
                    " SELECT coalesce(max(id), 0) FROM added",
                    {now(), key, textArray(names)});
            // For an empty batch the query's coalesce gives 0 rather than NULL, so there is still
            // a number to parse.
            rollOff("events", std::stoll(last.at(0, 0)), limits_.events);
        });
    }

    Kept addPost(const std::string& client, const std::string& path, const std::string& fields,
                 long long& id) override {
        return write([&] {
            spend(client, "writes", 1, limits_.clientWritesPerMinute);
            // RETURNING hands back the id of this very row, whatever other servers insert
            // meanwhile. As in the SQLite store, it counts only once the commit has succeeded.
            id = std::stoll(run("INSERT INTO posts (at, path, fields) VALUES ($1, $2, $3)"
                                " RETURNING id",
                                {now(), path, fields})
                                .at(0, 0));
            rollOff("posts", id, limits_.posts);
        });
    }

    Kept addLike(const std::string& client, const std::string& object) override {
        return write([&] {
            spend(client, "writes", 1, limits_.clientWritesPerMinute);
            const auto id =
                run("INSERT INTO likes (at, object) VALUES ($1, $2) RETURNING id", {now(), object});
            rollOff("likes", std::stoll(id.at(0, 0)), limits_.likes);
        });
    }

    // The same contract as in the SQLite store: the mutex is held, so the body works only through
    // its Sql. That calls run(), which takes no lock.
    Kept transact(const std::string& client, const char* kind, long long cap,
                  const std::function<void(Sql&)>& body) override {
        return write([&] {
            spend(client, kind, 1, cap);
            Statements sql(*this);
            body(sql);
        });
    }

    std::string salt() override { return salt_; }

    void list(std::ostream& out) override {
        std::lock_guard lock(mutex_);
        for (const auto& t : kListings) {
            // libpq fetches the complete result first, so a whole table is in memory while it is
            // printed.
            const auto r = run(t.query);
            for (int row = 0; row < r.rows(); ++row) {
                out << t.kind;
                for (int c = 0; c < PQnfields(r.get()); ++c) out << '\t' << r.at(row, c);
                out << '\n';
            }
        }
    }

  private:
    // Once a statement fails, PostgreSQL refuses the rest of the transaction, so a body must let
    // the exception through to write() rather than catch it and carry on.
    struct Statements final : Sql {
        explicit Statements(PostgresStore& store) : store(store) {}
        std::vector<std::vector<std::string>> rows(
            const char* sql, const std::vector<std::string>& params) override {
            const auto r = store.run(sql, params);
            std::vector<std::vector<std::string>> out(static_cast<std::size_t>(r.rows()));
            for (int row = 0; row < r.rows(); ++row)
                for (int c = 0; c < PQnfields(r.get()); ++c)
                    out[static_cast<std::size_t>(row)].push_back(r.at(row, c));
            return out;
        }
        PostgresStore& store;
    };

    // Sends the values apart from the SQL, as text, and leaves their types for the server to
    // infer. The pointers borrow from params, which outlives the call.
    PgResult run(const char* sql, const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const auto& p : params) values.push_back(p.c_str());
        PgResult r(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                nullptr, nullptr, 0));
        // A null result reads as a fatal error here, so running out of memory or losing the
        // connection also ends in the throw.
        const auto status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw PgError(PQerrorMessage(conn_));
        return r;
    }

    template <class F>
    Kept write(F&& body) {
        std::lock_guard lock(mutex_);
        // A database that restarted is reached again on the next write.
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        try {
            run("BEGIN");
            try {
                body();
                run("COMMIT");
            } catch (...) {
                // Sent directly and its result ignored: run() would throw on a dead connection and
                // replace the exception being passed on, such as TooFastError.
                PQclear(PQexec(conn_, "ROLLBACK"));
                throw;
            }
            return Kept::Ok;
        } catch (const TooFastError&) {
            return Kept::TooFast;
        } catch (const std::exception&) {
            return Kept::Unavailable;
        }
    }

    // The upsert locks the client's row until the transaction ends, so servers charging the same
    // client, kind and minute take turns. The count sent as "20" is read as a number by the BIGINT
    // column.
    void spend(const std::string& client, const char* kind, long long n, long long cap) {
        const long long minute = minuteNow();
        run(kForget, {std::to_string(minute - 1)});
        const auto r = run(kSpend, {client, kind, std::to_string(minute), std::to_string(n)});
        if (r.rows() != 1 || std::stoll(r.at(0, 0)) > cap) throw TooFastError{};
    }

    // Counts ids, not rows. A rolled-back insert still uses up its sequence number, so fewer than
    // keep rows may remain. Quota is charged before the insert, so refused requests use none.
    void rollOff(const char* table, long long last, long long keep) {
        if (last <= keep) return;
        run((std::string("DELETE FROM ") + table + " WHERE id <= $1").c_str(),
            {std::to_string(last - keep)});
    }

    // Writes a PostgreSQL array literal: the items a and b,c become {"a","b,c"}. Quoting every
    // item keeps commas, braces, empty text and the word NULL as plain content. No items gives {},
    // which unnest turns into no rows.
    static std::string textArray(const std::vector<std::string>& items) {
        std::string out = "{";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            out += '"';
            for (char c : items[i]) {
                // Inside the quotes only these two characters are special, so x"y is written as
                // x\"y.
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            out += '"';
        }
        return out + "}";
    }

    StoreLimits limits_;
    std::mutex mutex_;
    PGconn* conn_;
    std::string salt_;
};

}  // namespace

// rfind with position 0 can match only at the start, so this is a prefix test. Any other text is
// taken as a SQLite file path.
bool isPostgres(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const std::string& where, const StoreLimits& limits) {
    if (isPostgres(where)) return std::make_unique<PostgresStore>(where, limits);
    try {
        return std::make_unique<SqliteStore>(where, limits);
    } catch (const SQLite::Exception& e) {
        // Rethrown as a plain runtime_error, so callers need not know SQLite's own exception type.
        throw std::runtime_error(e.what());
    }
}

// Adds no salt: a caller that wants one must put it into the text.
std::string sha256Hex(const std::string& text) {
    return sha256(text);
}

// The argument counts bytes, not characters: 16 gives 32 hex digits.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
        throw std::runtime_error("no random bytes");
    return hex(b.data(), b.size());
}

// Replaces a post's access token with its salted hash: {"access_token":"abc"} becomes
// {"access_token_sha256":H}, where H is the hash of the salt followed by abc. Text that does not
// parse, is not an object or has no such key comes back unchanged; the false turns parse errors
// into a value that is not an object.
std::string keptFields(const std::string& fieldsJson, const std::string& salt) {
    json fields = json::parse(fieldsJson, nullptr, false);
    if (!fields.is_object()) return fieldsJson;
    const auto token = fields.find("access_token");
    if (token == fields.end()) return fieldsJson;
    // Taken out before the erase, which invalidates the iterator. A token that is not a string is
    // hashed as its JSON text, so the number 123 is hashed as "123".
    const std::string plain = token->is_string() ? token->get<std::string>() : token->dump();
    fields.erase("access_token");
    fields["access_token_sha256"] = sha256(salt + plain);
    // With replace, text that is not valid UTF-8 gets substitute characters; the default handler
    // would throw.
    return fields.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace gameserver
