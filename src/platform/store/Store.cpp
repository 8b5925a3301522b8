#include "platform/store/Store.h"

#include <sqlite3.h>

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

struct OpenError {
    bool unreadable = false;  // the content is at fault: move the file aside
    std::string reason;
};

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

}  // namespace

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
    bool Connect(const std::string& name, Values& values, OpenError& error);

  private:
    bool Load(Values& values, OpenError& error);
};

namespace {

OpenError Failure(sqlite3* db, int rc) {
    rc &= 0xff;
    return {rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT, sqlite3_errmsg(db)};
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

// Checks the file's integrity and the table's shape, and loads the table when it exists.
bool Store::Db::Load(Values& values, OpenError& error) {
    sqlite3* db = handle();
    Statement check;
    int rc = check.Prepare(db, "PRAGMA quick_check");
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        error = Failure(db, rc);
        return false;
    }
    if (std::string_view result = ColumnText(check.get(), 0); result != "ok") {
        error = {true, "integrity check: " + std::string(result)};
        return false;
    }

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
    if (columns == 0) return true;  // a new file: the table is created after the checks
    if (!matches || columns != std::size(kShape)) {
        error = {true, "the prefs table has another shape"};
        return false;
    }

    Statement rows;
    rc = rows.Prepare(db, "SELECT key, type, int_value, real_value, text_value FROM prefs");
    if (rc != SQLITE_OK) {
        error = Failure(db, rc);
        return false;
    }
    sqlite3_stmt* row = rows.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key(ColumnText(row, 0));
        std::string_view type = ColumnText(row, 1);
        if (type == kTypeNames[0]) {
            values.insert_or_assign(std::move(key), sqlite3_column_int(row, 2));
        } else if (type == kTypeNames[1]) {
            // SQLite stores a NaN as NULL.
            float value = sqlite3_column_type(row, 3) == SQLITE_NULL
                              ? std::numeric_limits<float>::quiet_NaN()
                              : static_cast<float>(sqlite3_column_double(row, 3));
            values.insert_or_assign(std::move(key), value);
        } else if (type == kTypeNames[2]) {
            values.insert_or_assign(std::move(key), std::string(ColumnText(row, 4)));
        } else {
            error = {true, "key '" + key + "' has the unknown type '" + std::string(type) + "'"};
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        error = Failure(db, rc);
        return false;
    }
    return true;
}

// Loads the rows of `name` into `values`. The checks run before anything is written, so a file
// that turns out unreadable is moved aside exactly as it was found.
bool Store::Db::Connect(const std::string& name, Values& values, OpenError& error) {
    int rc = sqlite3_open_v2(name.c_str(), &connection.handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3* db = handle();
    if (rc != SQLITE_OK) {
        error = db ? Failure(db, rc) : OpenError{false, sqlite3_errstr(rc)};
        return false;
    }
    // Another process (the prefs tool next to the game) may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    // Closing checkpoints and removes a log left next to the file; until the file has passed
    // its checks that log must stay as found, to be moved aside with it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!Load(values, error)) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL with FULL sync: a commit is on disk when Save returns, and a crash mid-save leaves
    // the previous state readable.
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
        (rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK ||
        (rc = Exec(db, kCreateTable)) != SQLITE_OK ||
        (rc = begin.Prepare(db, "BEGIN IMMEDIATE")) != SQLITE_OK ||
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

bool Store::Connect(const std::string& name, std::string& reason, bool& unreadable) {
    auto db = std::make_unique<Db>();
    OpenError error;
    if (db->Connect(name, m_Values, error)) {
        m_Db = std::move(db);
        return true;
    }
    m_Values.clear();
    reason = std::move(error.reason);
    unreadable = error.unreadable;
    return false;
}

std::unique_ptr<Store> Store::Open(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Debug::LogError("Store: cannot create the directory " + Quoted(file.parent_path()) + ": " +
                        ec.message());
        return nullptr;
    }

    std::unique_ptr<Store> store(new Store(file));
    std::string reason;
    bool unreadable = false;
    if (store->Connect(file.string(), reason, unreadable)) return store;
    if (!unreadable) {
        Debug::LogError("Store: cannot open " + Quoted(file) + ": " + reason);
        return nullptr;
    }

    // Keep the player's file for inspection; a fresh store lets the game run.
    fs::path aside = AsideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        Debug::LogError("Store: " + Quoted(file) + " is unreadable (" + reason +
                        ") and cannot be moved aside: " + ec.message());
        return nullptr;
    }
    // A leftover log or journal belongs to the old file; a fresh file must not replay it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = file, to = aside;
        from += suffix;
        to += suffix;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    Debug::LogError("Store: " + Quoted(file) + " is unreadable (" + reason + "); moved it to " +
                    Quoted(aside) + " and started a fresh store");

    if (!store->Connect(file.string(), reason, unreadable)) {
        Debug::LogError("Store: cannot create a fresh store at " + Quoted(file) + ": " + reason);
        return nullptr;
    }
    return store;
}

std::unique_ptr<Store> Store::OpenInMemory() {
    std::unique_ptr<Store> store(new Store({}));
    std::string reason;
    bool unreadable = false;
    if (!store->Connect(":memory:", reason, unreadable)) {
        Debug::LogError("Store: cannot create an in-memory store: " + reason);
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

bool Store::Save() {
    if (!HasPendingChanges()) return true;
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
