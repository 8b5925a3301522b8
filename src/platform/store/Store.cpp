#include "platform/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/runtime/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

Store* g_Current = nullptr;

// Declared types are checked on open, so a file written by something else is never misread.
struct Column {
    const char* name;
    const char* type;
    int primaryKey;
};
constexpr Column kShape[] = {{"key", "TEXT", 1},
                             {"type", "TEXT", 0},
                             {"int_value", "INTEGER", 0},
                             {"real_value", "REAL", 0},
                             {"text_value", "TEXT", 0}};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID";

// Indexed like the alternatives of Store::Value.
constexpr std::string_view kTypeNames[] = {"int", "float", "string"};

class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_Stmt); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_Stmt, nullptr);
    }
    sqlite3_stmt* get() const { return m_Stmt; }

    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    // Runs a statement that returns no rows and makes it ready for the next run.
    int Run() {
        int rc = sqlite3_step(m_Stmt);
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
        return rc;
    }

  private:
    sqlite3_stmt* m_Stmt = nullptr;
};

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

std::string Quoted(const fs::path& path) {
    return path.empty() ? std::string("(in memory)") : "'" + path.string() + "'";
}

// The name "<file>.corrupt-<n>" with the lowest free n.
fs::path AsideName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

// Whether this process may write the file and create its log next to it.
bool Writable(const fs::path& file) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 &&
           faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A URI that opens `file` as immutable: SQLite then reads the file alone, without the shared
// memory index a log-mode database needs and a read-only directory cannot hold.
std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

bool HasLog(const fs::path& file) {
    fs::path log = file;
    log += "-wal";
    std::error_code ec;
    const auto size = fs::file_size(log, ec);
    return !ec && size > 0;
}

}  // namespace

struct Store::OpenError {
    enum class Kind {
        Failure,     // the file cannot be used now (permissions, locks, disk)
        Unreadable,  // the content is at fault: move the file aside
        Foreign,     // a database that is not a store: move it aside, never write into it
        Newer,       // a store of a newer schema: leave it alone
    };
    Kind kind = Kind::Failure;
    std::string reason;
    int code = 0;  // SQLite's primary result code of a failure

    bool MoveAside() const { return kind == Kind::Unreadable || kind == Kind::Foreign; }
};

// Members are destroyed in reverse order: the statements are finalized before the connection
// closes.
struct Store::Db {
    struct Connection {
        Connection() = default;
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection() { sqlite3_close_v2(handle); }
        sqlite3* handle = nullptr;
    } connection;
    Statement begin, commit, rollback, clear, upsert, remove;

    sqlite3* handle() const { return connection.handle; }
    // Opens `name` and loads its rows into `values`; rows that cannot be read are left out and
    // described in `skipped`. `stamp` tells whether the header still needs our application id
    // and version.
    bool Open(const std::string& name, int flags, Values& values, OpenError& error, bool& stamp,
              std::vector<std::string>& skipped);
    // Makes an opened, checked file ready for saves.
    bool PrepareWrites(bool stamp, OpenError& error);

  private:
    bool Load(Values& values, OpenError& error, bool& stamp, std::vector<std::string>& skipped);
};

namespace {

using OpenError = Store::OpenError;

OpenError Failure(sqlite3* db, int rc) {
    rc &= 0xff;
    return {rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenError::Kind::Unreadable
                                                        : OpenError::Kind::Failure,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc};
}

// The integer a pragma answers (application_id, user_version), or false on failure.
bool PragmaInt(sqlite3* db, const char* sql, int& value, int& rc) {
    Statement stmt;
    rc = stmt.Prepare(db, sql);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return false;
    value = sqlite3_column_int(stmt.get(), 0);
    return true;
}

// Runs SQL without parameters or rows of interest (pragmas, the schema).
int Exec(sqlite3* db, const char* sql) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// Checks the file's integrity, that it is a store of a version this build reads, and the table's
// shape, then loads the rows.
bool Store::Db::Load(Values& values, OpenError& error, bool& stamp,
                     std::vector<std::string>& skipped) {
    sqlite3* db = handle();
    Statement check;
    int rc = check.Prepare(db, "PRAGMA quick_check");
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        error = Failure(db, rc);
        return false;
    }
    if (std::string_view result = ColumnText(check.get(), 0); result != "ok") {
        error = {OpenError::Kind::Unreadable, "integrity check: " + std::string(result)};
        return false;
    }

    int applicationId = 0, version = 0;
    if (!PragmaInt(db, "PRAGMA application_id", applicationId, rc) ||
        !PragmaInt(db, "PRAGMA user_version", version, rc)) {
        error = Failure(db, rc);
        return false;
    }
    // Everything the schema holds besides our table: a store holds nothing else.
    Statement schema;
    rc = schema.Prepare(db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'prefs'");
    if (rc == SQLITE_OK) rc = sqlite3_step(schema.get());
    if (rc != SQLITE_ROW) {
        error = Failure(db, rc);
        return false;
    }
    const int others = sqlite3_column_int(schema.get(), 0);

    Statement shape;
    rc = shape.Prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs')");
    if (rc != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    size_t columns = 0;
    bool matches = true;
    while ((rc = sqlite3_step(shape.get())) == SQLITE_ROW) {
        if (columns < std::size(kShape)) {
            const Column& want = kShape[columns];
            std::string_view type = ColumnText(shape.get(), 1);
            matches =
                matches && ColumnText(shape.get(), 0) == want.name &&
                type.size() == std::strlen(want.type) &&
                sqlite3_strnicmp(type.data(), want.type, static_cast<int>(type.size())) == 0 &&
                sqlite3_column_int(shape.get(), 2) == want.primaryKey;
        }
        ++columns;
    }
    if (rc != SQLITE_DONE) {
        error = Failure(db, rc);
        return false;
    }

    if (applicationId == Store::kApplicationId) {
        if (version > Store::kSchemaVersion) {
            error = {OpenError::Kind::Newer, "it was written by a newer build (store version " +
                                                 std::to_string(version) +
                                                 "; this build reads up to version " +
                                                 std::to_string(Store::kSchemaVersion) + ")"};
            return false;
        }
        // Ours but without its table: damaged.
        if (columns == 0) {
            error = {OpenError::Kind::Unreadable, "the prefs table is missing"};
            return false;
        }
    } else if (applicationId != 0) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(applicationId));
        error = {OpenError::Kind::Foreign,
                 std::string("another program's database (application id ") + id + ")"};
        return false;
    } else if (version != 0) {
        error = {OpenError::Kind::Foreign,
                 "another program's database (user version " + std::to_string(version) + ")"};
        return false;
    } else if (others > 0) {
        // A store written before the header was stamped holds the prefs table and nothing else.
        error = {OpenError::Kind::Foreign, columns == 0 ? "a database without a prefs table"
                                                        : "a database with tables of its own"};
        return false;
    }
    stamp = applicationId != Store::kApplicationId || version != Store::kSchemaVersion;
    if (columns == 0) return true;  // a new, empty file: the table is created with the stamp
    if (!matches || columns != std::size(kShape)) {
        error = {OpenError::Kind::Unreadable, "the prefs table has another shape"};
        return false;
    }

    Statement rows;
    rc = rows.Prepare(db, "SELECT key, type, int_value, real_value, text_value FROM prefs");
    if (rc != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    sqlite3_stmt* row = rows.get();
    // A row this build cannot read is skipped, not fatal: the others are the player's progress.
    auto skip = [&](const std::string& key, const std::string& why) {
        skipped.push_back("the key '" + key + "': " + why);
    };
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key(ColumnText(row, 0));
        std::string_view type = ColumnText(row, 1);
        if (type == kTypeNames[0]) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (sqlite3_column_type(row, 2) != SQLITE_INTEGER ||
                value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                skip(key, "its value is not a 32-bit integer");
                continue;
            }
            values.insert_or_assign(std::move(key), static_cast<int32_t>(value));
        } else if (type == kTypeNames[1]) {
            // SQLite stores a NaN as NULL.
            const int stored = sqlite3_column_type(row, 3);
            if (stored != SQLITE_NULL && stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) {
                skip(key, "its value is not a number");
                continue;
            }
            float value = stored == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(row, 3));
            values.insert_or_assign(std::move(key), value);
        } else if (type == kTypeNames[2]) {
            values.insert_or_assign(std::move(key), std::string(ColumnText(row, 4)));
        } else {
            skip(key, "unknown type '" + std::string(type) + "'");
        }
    }
    if (rc != SQLITE_DONE) {
        error = Failure(db, rc);
        return false;
    }
    return true;
}

// The checks run before anything is written, so a file that turns out unreadable or foreign is
// moved aside exactly as it was found.
bool Store::Db::Open(const std::string& name, int flags, Values& values, OpenError& error,
                     bool& stamp, std::vector<std::string>& skipped) {
    int rc = sqlite3_open_v2(name.c_str(), &connection.handle, flags, nullptr);
    sqlite3* db = handle();
    if (rc != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    // Another process (the prefs tool next to the game) may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    // Closing checkpoints and removes a log left next to the file; until the file has passed
    // its checks that log must stay as found, to be moved aside with it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return Load(values, error, stamp, skipped);
}

bool Store::Db::PrepareWrites(bool stamp, OpenError& error) {
    sqlite3* db = handle();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL with FULL sync: a commit is on disk when Save returns, and a crash mid-save leaves
    // the previous state readable.
    int rc = SQLITE_OK;
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
        (rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    if (stamp) {
        // The table and the header in one transaction: a file is never stamped without its table.
        const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                "; COMMIT";
        if ((rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            error = Failure(db, rc);
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if ((rc = begin.Prepare(db, "BEGIN IMMEDIATE")) != SQLITE_OK ||
        (rc = commit.Prepare(db, "COMMIT")) != SQLITE_OK ||
        (rc = rollback.Prepare(db, "ROLLBACK")) != SQLITE_OK ||
        (rc = clear.Prepare(db, "DELETE FROM prefs")) != SQLITE_OK ||
        (rc = upsert.Prepare(db,
                             "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, "
                             "text_value) VALUES (?1, ?2, ?3, ?4, ?5)")) != SQLITE_OK ||
        (rc = remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    return true;
}

Store::Store(fs::path path) : m_Path(std::move(path)) {}

Store::~Store() {
    if (g_Current == this) g_Current = nullptr;
}

bool Store::Connect(const std::string& name, bool readOnly, OpenError& error) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    auto db = std::make_unique<Db>();
    bool stamp = false;
    std::vector<std::string> skipped;
    bool ok = db->Open(name, flags, m_Values, error, stamp, skipped);
    // A log-mode file in a folder we cannot write has no shared memory index to read through;
    // without a log to replay, the file alone holds every saved row.
    if (!ok && readOnly && error.kind == OpenError::Kind::Failure &&
        (error.code == SQLITE_READONLY || error.code == SQLITE_CANTOPEN) && !HasLog(m_Path)) {
        db = std::make_unique<Db>();
        m_Values.clear();
        skipped.clear();
        ok = db->Open(ImmutableUri(m_Path), flags | SQLITE_OPEN_URI, m_Values, error, stamp,
                      skipped);
    }
    if (ok && !readOnly) ok = db->PrepareWrites(stamp, error);
    if (!ok) {
        m_Values.clear();
        return false;
    }
    for (const std::string& row : skipped)
        Debug::LogWarning("Store: " + Quoted(m_Path) + ": skipped " + row);
    m_Db = std::move(db);
    return true;
}

std::unique_ptr<Store> Store::Open(const fs::path& file, Access access) {
    std::unique_ptr<Store> store(new Store(file));
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(file, ec));
    if (access == Access::ReadOnly) {
        store->m_ReadOnly = true;
        if (!exists) return store;  // nothing saved yet: every key reads as missing
    } else {
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Debug::LogError("Store: cannot create the directory " + Quoted(file.parent_path()) +
                            ": " + ec.message());
            return nullptr;
        }
        store->m_ReadOnly = exists && !Writable(file);
    }

    OpenError error;
    if (store->Connect(file.string(), store->m_ReadOnly, error)) return store;
    const std::string what = error.kind == OpenError::Kind::Foreign
                                 ? " is not a gatehold store (" + error.reason + ")"
                                 : " is unreadable (" + error.reason + ")";
    if (error.kind == OpenError::Kind::Newer) {
        Debug::LogError("Store: cannot open " + Quoted(file) + ": " + error.reason +
                        "; it is left as it is");
        return nullptr;
    }
    if (!error.MoveAside()) {
        Debug::LogError("Store: cannot open " + Quoted(file) + ": " + error.reason);
        return nullptr;
    }
    if (store->m_ReadOnly) {
        Debug::LogError("Store: " + Quoted(file) + what + "; it is left as it is (read-only)");
        return nullptr;
    }

    // Keep the player's file for inspection; a fresh store lets the game run.
    fs::path aside = AsideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        Debug::LogError("Store: " + Quoted(file) + what +
                        " and cannot be moved aside: " + ec.message());
        return nullptr;
    }
    // A leftover log or journal belongs to the old file; a fresh file must not replay it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = file, to = aside;
        from += suffix;
        to += suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    Debug::LogError("Store: " + Quoted(file) + what + "; moved it to " + Quoted(aside) +
                    " and started a fresh store");

    if (!store->Connect(file.string(), false, error)) {
        Debug::LogError("Store: cannot create a fresh store at " + Quoted(file) + ": " +
                        error.reason);
        return nullptr;
    }
    return store;
}

std::unique_ptr<Store> Store::OpenInMemory() {
    std::unique_ptr<Store> store(new Store({}));
    OpenError error;
    if (!store->Connect(":memory:", false, error)) {
        Debug::LogError("Store: cannot create an in-memory store: " + error.reason);
        return nullptr;
    }
    return store;
}

Store* Store::Current() {
    return g_Current;
}

void Store::SetCurrent(Store* store) {
    g_Current = store;
}

fs::path Store::ResolveDataDir(const std::string& flag) {
    if (!flag.empty()) return flag;
    auto env = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (std::string_view dir = env("GATEHOLD_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "gatehold";
    if (std::string_view home = env("HOME"); !home.empty()) {
        return fs::path(home) / ".local" / "share" / "gatehold";
    }
    return ".";
}

const Store::Value* Store::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

bool Store::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

Store::Type Store::GetType(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return Type::None;
    switch (value->index()) {
        case 0:
            return Type::Int;
        case 1:
            return Type::Float;
        default:
            return Type::String;
    }
}

int32_t Store::GetInt(std::string_view key, int32_t def) const {
    const Value* value = Find(key);
    const int32_t* i = value ? std::get_if<int32_t>(value) : nullptr;
    return i ? *i : def;
}

float Store::GetFloat(std::string_view key, float def) const {
    const Value* value = Find(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
    const Value* value = Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(def);
}

void Store::Write(std::string_view key, Value value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        it->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    m_Pending.emplace(key);
}

void Store::SetInt(std::string_view key, int32_t value) {
    Write(key, value);
}

void Store::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

void Store::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void Store::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    m_Pending.emplace(key);
}

void Store::DeleteAll() {
    m_Values.clear();
    m_Pending.clear();
    m_ClearAll = true;
}

bool Store::HasPendingChanges() const {
    return m_ClearAll || !m_Pending.empty();
}

bool Store::CopySavedTo(const fs::path& file, std::string& error) const {
    if (!m_Db) {
        error = "the store has no file";
        return false;
    }
    std::error_code ec;
    if (fs::exists(file, ec)) {
        error = Quoted(file) + " exists";
        return false;
    }
    // A copy that holds the log's committed pages too, written in one go.
    Statement copy;
    sqlite3* handle = m_Db->handle();
    if (copy.Prepare(handle, "VACUUM INTO ?1") != SQLITE_OK) {
        error = sqlite3_errmsg(handle);
        return false;
    }
    const std::string name = file.string();
    copy.BindText(1, name);
    if (copy.Run() != SQLITE_DONE) {
        error = sqlite3_errmsg(handle);
        fs::remove(file, ec);
        return false;
    }
    return true;
}

bool Store::Save() {
    if (!HasPendingChanges()) return true;
    if (m_ReadOnly) {
        // Reported once: a game that saves at every change would repeat it each time.
        if (!m_ReadOnlyReported) {
            Debug::LogError("Store: cannot save " + Quoted(m_Path) +
                            ": the store is read-only (no write access to the file or its folder)");
            m_ReadOnlyReported = true;
        }
        return false;
    }
    Db& db = *m_Db;
    sqlite3* handle = db.handle();

    auto fail = [&] {
        std::string reason = sqlite3_errmsg(handle);
        if (!sqlite3_get_autocommit(handle)) db.rollback.Run();
        Debug::LogError("Store: saving " + Quoted(m_Path) + " failed: " + reason);
        return false;
    };

    if (db.begin.Run() != SQLITE_DONE) return fail();
    if (m_ClearAll && db.clear.Run() != SQLITE_DONE) return fail();
    for (const std::string& key : m_Pending) {
        const Value* value = Find(key);
        Statement& stmt = value ? db.upsert : db.remove;
        stmt.BindText(1, key);
        if (value) {
            sqlite3_stmt* s = stmt.get();
            stmt.BindText(2, kTypeNames[value->index()]);
            if (const int32_t* i = std::get_if<int32_t>(value)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(value)) {
                sqlite3_bind_double(s, 4, static_cast<double>(*f));
            } else {
                stmt.BindText(5, std::get<std::string>(*value));
            }
        }
        if (stmt.Run() != SQLITE_DONE) return fail();
    }
    if (db.commit.Run() != SQLITE_DONE) return fail();

    m_Pending.clear();
    m_ClearAll = false;
    return true;
}

std::vector<std::string> Store::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

}  // namespace platform
