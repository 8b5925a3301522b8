// The persistent store: typed key-value pairs (32-bit int, 32-bit float, string) kept in one
// SQLite file that outlives every scene and run.
//
// Reads and writes go to an in-memory copy, so a write is visible at once and costs no disk
// access. Nothing reaches the disk until Save, which writes every pending change (sets, deletions,
// delete-all) in one transaction: a crash at any moment leaves the last saved state whole, and a
// store dropped without Save loses its unsaved writes exactly as a crash would. Save only when
// asked (menus, end of level), never per frame: a save waits for the disk. One store per file
// per process; it is used from the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Store {
  public:
    enum class Type { None, Int, Float, String };

    enum class Access { ReadWrite, ReadOnly };

    static constexpr const char* kFileName = "prefs.sqlite";
    // Written into the file's header, so a store is told from any other SQLite file and a file
    // written by a newer build is refused instead of misread.
    static constexpr int32_t kApplicationId = 0x47484c44;  // "GHLD"
    static constexpr int32_t kSchemaVersion = 1;

    // Opens the store file. ReadWrite creates the file and its directory when missing; a file
    // whose content is unreadable (not a database, damaged, a table of another shape) or that is
    // not a store (no prefs table, other tables, another application id or user version) is
    // renamed to "<name>.corrupt-<n>" (never deleted, never written into), an error is logged and
    // a fresh store starts. A file or directory without write access opens read-only: reads work
    // and Save fails. ReadOnly never writes, creates or moves anything: a missing file reads as an
    // empty store, and an unreadable or foreign one is an error. Rows that cannot be read (an
    // unknown type, a value out of range) are skipped with a warning each and kept in the file.
    // Returns nullptr, with an error logged, when the file was written by a newer schema version,
    // or cannot be used for another reason (the directory cannot be created, permissions, a full
    // disk, a lock held by another process), or when even a fresh file cannot be created.
    static std::unique_ptr<Store> Open(const std::filesystem::path& file,
                                       Access access = Access::ReadWrite);
    // A store with no file, for tools and tests; Save succeeds and keeps nothing.
    static std::unique_ptr<Store> OpenInMemory();

    // The process-wide store the game's facade uses (not owned). May be null; destroying the
    // current store resets it to null.
    static Store* Current();
    static void SetCurrent(Store* store);

    // The --data-dir value if non-empty, else $GATEHOLD_DATA_DIR, else $XDG_DATA_HOME/gatehold
    // (when absolute), else $HOME/.local/share/gatehold, else the current directory.
    static std::filesystem::path ResolveDataDir(const std::string& flag);

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();  // does not save: unsaved writes are lost, exactly like a crash

    bool HasKey(std::string_view key) const;
    Type GetType(std::string_view key) const;  // None when missing
    // Each getter returns `def` when the key is missing or holds another type.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    // A write replaces the key's value and type. Floats read back exactly after a save, except
    // that a NaN reads back as the quiet NaN and -0 as 0 (SQLite keeps neither bit pattern).
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every pending change in one transaction. On failure nothing is written, the changes
    // stay pending for the next save, an error is logged and false is returned. A read-only store
    // logs its error at the first failed save only.
    bool Save();
    // Writes the saved state (not pending changes) as a new store file at `file`, which must not
    // exist; false with the reason in `error` when it cannot. For a store with a file only.
    bool CopySavedTo(const std::filesystem::path& file, std::string& error) const;
    bool HasPendingChanges() const;
    bool ReadOnly() const { return m_ReadOnly; }

    struct OpenError;  // why a file could not be opened (used inside the store only)

    std::vector<std::string> Keys() const;                        // sorted
    const std::filesystem::path& Path() const { return m_Path; }  // empty for an in-memory store

  private:
    struct Db;
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    explicit Store(std::filesystem::path path);
    // Opens `name` into m_Db; on failure m_Db stays null, nothing is loaded, and `error` tells
    // whether the file's content is at fault.
    bool Connect(const std::string& name, bool readOnly, OpenError& error);
    const Value* Find(std::string_view key) const;
    void Write(std::string_view key, Value value);

    std::filesystem::path m_Path;
    std::unique_ptr<Db> m_Db;
    Values m_Values;
    // Keys whose value differs from the file: present in m_Values means write, absent means
    // delete. m_ClearAll empties the table first.
    std::set<std::string, std::less<>> m_Pending;
    bool m_ClearAll = false;
    bool m_ReadOnly = false;
    bool m_ReadOnlyReported = false;
};

}  // namespace platform
