/*
 * Tests a key-value store kept in an SQLite file: typed reads, pending and saved changes, exact
 * floats, unusual keys, damaged or foreign files, read-only access and a killed process. Many
 * tests write through one store, save, and open the same path again, because only a second store
 * shows what reached the disk. Helpers go around the store, with raw bytes or SQLite itself, to
 * craft input and inspect results. The fixture supplies a temporary folder and a log sink whose
 * counts are part of what is checked. The last test covers the choice of data folder and needs no
 * store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/runtime/Log.h"
#include "platform/store/Store.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using platform::Store;

namespace {

// Owns a uniquely named folder and deletes it with its contents at the end of the scope.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the path
        // can be taken from that string only after the call.
        std::string pattern = (fs::temp_directory_path() / "gatehold-store-XXXXXX").string();
        // ADD_FAILURE records the failure without returning, which is needed because the ASSERT
        // macros cannot be used in a constructor.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_Path = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor, which would end the test program.
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& path() const { return m_Path; }

  private:
    fs::path m_Path;
};

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read as soon as this returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A database made by the sqlite3 shell with "PRAGMA page_size=512; CREATE TABLE prefs(name text,
// value text);": a valid file whose table has another shape. Stored as runs of non-zero bytes.
std::string ForeignShapeDatabase() {
    // Each run is an offset and the hex digits of the bytes that start there; whatever no run
    // covers stays zero.
    const std::pair<size_t, const char*> runs[] = {
        {0, "53514c69746520666f726d617420330002000101004020200000000100000002"},
        {43, "0100000004"},
        {59, "01"},
        {95, "01002e63010d0000000101bf0001bf"},
        {447,
         "3f0106171717015f7461626c657072656673707265667302435245415445205441424c45207072656673286e"
         "616d6520746578742c2076616c75652074657874290d"},
        {517, "02"},
    };
    std::string bytes(1024, '\0');
    for (const auto& [offset, hex] : runs) {
        // Takes two digits per byte and stops at the terminator: for {59, "01"}, i = 0 sets byte
        // 59 to 1 and i = 1 finds the end. A run needs an even number of digits, or the loop would
        // step over the terminator.
        for (size_t i = 0; hex[2 * i]; ++i) {
            bytes[offset + i] =
                static_cast<char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
        }
    }
    return bytes;
}

// Runs SQL on a file with SQLite itself, as another program (or an older build) would.
void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // SQLite allocates the message, so it has to be released with SQLite's own function, which
    // accepts null when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The bytes of a database made by `sql` in a scratch file.
std::string DatabaseBytes(const std::string& sql) {
    // The folder is deleted when this function returns. By then RunSql has closed its connection
    // and the bytes have been copied into the result.
    TempDir scratch;
    const fs::path path = scratch.path() / "db.sqlite";
    RunSql(path, sql);
    return ReadFile(path);
}

int PragmaInt(const fs::path& path, const std::string& pragma) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, ("PRAGMA " + pragma).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// The table as the store creates it, for files made by hand.
constexpr const char* kPrefsTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, "
    "real_value REAL, text_value TEXT) WITHOUT ROWID;";

// Finds files by the ".corrupt-" in their names, so a moved "-wal" file counts as well. The folder
// must exist, since the iterator throws otherwise.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

class StoreTest : public ::testing::Test {
  protected:
    // The sink is registered by address, so TearDown has to remove it before the fixture and its
    // log are destroyed.
    void SetUp() override { platform::Log::AddSink(&log); }
    void TearDown() override { platform::Log::RemoveSink(&log); }

    // Opens with the default access and reports null as a failure, but does not stop the test. In
    // "store = Open()" the new store is opened before the assignment destroys the old one, so both
    // exist for a moment; tests that need the file closed first call reset().
    std::unique_ptr<Store> Open() {
        auto store = Store::Open(file);
        EXPECT_NE(store, nullptr);
        return store;
    }

    // Must be declared before the file path, whose initialiser uses it.
    TempDir dir;
    // Nested, so every test also covers creating a missing data directory.
    fs::path file = dir.path() / "data" / "gatehold" / Store::kFileName;
    platform::CaptureLogSink log;
};

TEST_F(StoreTest, TypedReadsYieldTheValueOrTheReadersDefault) {
    struct Case {
        const char* key;
        Store::Type type;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // The last three columns are what each typed read must give. "Empty" shows that a stored empty
    // string is a value and not a reason to use the default.
    const Case cases[] = {
        {"Credits", Store::Type::Int, 120, -1.0f, "def"},
        {"Precision", Store::Type::Float, -1, 0.75f, "def"},
        {"LastMap", Store::Type::String, -1, -1.0f, "HUB_01"},
        {"Empty", Store::Type::String, -1, -1.0f, ""},
        {"Missing", Store::Type::None, -1, -1.0f, "def"},
    };
    // Run on the store that made the writes and again on a reopened one, so memory and disk must
    // give the same answers.
    auto check = [&](const Store& store, const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + " " + c.key);
            EXPECT_EQ(store.GetType(c.key), c.type);
            EXPECT_EQ(store.HasKey(c.key), c.type != Store::Type::None);
            // The defaults differ from the stored values, so a fallback is easy to tell apart.
            // Numbers are not converted either: "Credits" holds the int 120, yet GetFloat gives
            // -1.0 and not 120.0.
            EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
            EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
            EXPECT_EQ(store.GetString(c.key, "def"), c.asString);
        }
    };

    auto store = Open();
    store->SetInt("Credits", 120);
    store->SetFloat("Precision", 0.75f);
    store->SetString("LastMap", "HUB_01");
    store->SetString("Empty", "");
    check(*store, "before save");
    ASSERT_TRUE(store->Save());
    store = Open();
    check(*store, "reopened");

    // A write replaces the type, on disk too.
    store->SetString("Credits", "many");
    ASSERT_TRUE(store->Save());
    store = Open();
    EXPECT_EQ(store->GetType("Credits"), Store::Type::String);
    // The old 120 must be gone: a string read as an int gives the reader's default.
    EXPECT_EQ(store->GetInt("Credits", -1), -1);
    EXPECT_EQ(store->GetString("Credits"), "many");
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(StoreTest, WritesAreVisibleAtOnceButDurableOnlyAfterSave) {
    auto store = Open();
    store->SetInt("Saved", 1);
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("Saved"), 1);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasPendingChanges());
    store->SetInt("Unsaved", 2);
    store->SetInt("Saved", 3);
    store.reset();  // dropped without a save, as in a crash

    store = Open();
    // The pending 3 was dropped with the store, so the saved 1 comes back.
    EXPECT_EQ(store->GetInt("Saved"), 1);
    EXPECT_FALSE(store->HasKey("Unsaved"));
    EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(StoreTest, SaveWritesOnlyThePendingKeys) {
    // Two stores on one file: the second's stale copy of "Shared" must not overwrite the first's
    // newer value when the second saves something else.
    auto first = Open();
    first->SetInt("Shared", 1);
    ASSERT_TRUE(first->Save());
    auto second = Open();
    first->SetInt("Shared", 5);
    ASSERT_TRUE(first->Save());
    // By now this store's copy of "Shared" is out of date: it read 1 on opening and the file holds
    // 5.
    second->SetInt("Other", 2);
    ASSERT_TRUE(second->Save());
    first.reset();
    second.reset();

    auto store = Open();
    EXPECT_EQ(store->GetInt("Shared"), 5);
    EXPECT_EQ(store->GetInt("Other"), 2);
}

TEST_F(StoreTest, DeletionsArePendingUntilSaved) {
    auto store = Open();
    for (const char* key : {"A", "B", "C"})
        store->SetInt(key, 1);
    ASSERT_TRUE(store->Save());

    store->DeleteKey("B");
    EXPECT_FALSE(store->HasKey("B"));
    // The deletion was not saved, so a new store still finds all three keys.
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "B", "C"}));

    store->DeleteKey("B");
    ASSERT_TRUE(store->Save());
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));

    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->HasPendingChanges());
    // Dropping the pending delete-all leaves the file with the two keys of the last save.
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));

    // Writes after a delete-all survive it, including a key that existed before.
    store->DeleteAll();
    // "A" is both wiped and written again, so the save has to apply the wipe first. In the other
    // order the new 7 would be lost; "C", which is not rewritten, must disappear.
    store->SetInt("A", 7);
    store->SetInt("D", 8);
    ASSERT_TRUE(store->Save());
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(store->GetInt("A"), 7);
}

TEST_F(StoreTest, FloatsReadBackBitForBit) {
    using limits = std::numeric_limits<float>;
    // Fractions without an exact binary form, 2^24 (above which floats skip integers), the
    // smallest normal and subnormal values, both extremes and both infinities. These are the
    // values that a trip through short decimal text, or a flush to zero, would change.
    const float values[] = {0.75f,
                            0.1f,
                            -0.1f,
                            1.0f / 3.0f,
                            -123456.789f,
                            16777216.0f,
                            limits::min(),
                            limits::denorm_min(),
                            -limits::denorm_min(),
                            1e-40f,
                            limits::max(),
                            limits::lowest(),
                            limits::infinity(),
                            -limits::infinity()};
    auto store = Open();
    for (size_t i = 0; i < std::size(values); ++i)
        store->SetFloat(std::to_string(i), values[i]);
    // Kept apart from the table because a NaN's exact bits are not checked. SQLite has no NaN
    // among its real values and stores NULL instead, yet the key must still read back as a Float.
    store->SetFloat("nan", limits::quiet_NaN());
    ASSERT_TRUE(store->Save());

    store = Open();
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        // Compares bit patterns, so being off by the last bit fails the test.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(std::to_string(i))),
                  std::bit_cast<uint32_t>(values[i]));
    }
    EXPECT_EQ(store->GetType("nan"), Store::Type::Float);
    // The default of 1.0 would show up here if the value were treated as missing.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST_F(StoreTest, KeysAreStoredLiterally) {
    // Quotes and SQL fragments, LIKE wildcards, a parameter marker, UTF-8, the empty key and a key
    // with a zero byte inside. The last one needs its length of 10 spelled out (3 + 1 + 6), or the
    // string would end after "nul".
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "x' OR '1'='1",
        "%",
        "_",
        "?1",
        "with space",
        "\xc3\xbcnicode",
        "",
        std::string("nul\0inside", 10),
    };
    auto store = Open();
    // Each key gets its own index as value, so two keys that were merged or swapped would be
    // noticed.
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int32_t>(i));
    ASSERT_TRUE(store->Save());

    store = Open();
    // Keys are expected in byte order. std::string compares bytes as unsigned, so the empty key
    // comes first and the one starting with 0xC3 comes last.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->Keys(), sorted);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i)) << keys[i];
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(StoreTest, UnreadableOrForeignFileIsMovedAsideAndAFreshStoreStarts) {
    // The bytes of a store this code saved: the starting point of the damaged files.
    auto savedFile = [&](int keys, size_t valueSize) {
        auto store = Open();
        // Both calls below share one file, so the second has to drop the 400 keys of the first.
        store->DeleteAll();
        for (int i = 0; i < keys; ++i) {
            store->SetString("key" + std::to_string(i), std::string(valueSize, 'x'));
        }
        EXPECT_TRUE(store->Save());
        // SQLite can hold saved pages in a separate log while a connection is open, so the store
        // is closed before the main file is read.
        store.reset();
        return ReadFile(file);
    };
    // 400 values of 200 bytes make at least 80,000 bytes, so cutting the file in half leaves its
    // header in place but loses pages that the header still counts.
    std::string truncated = savedFile(400, 200);
    truncated.resize(truncated.size() / 2);

    // Sound pages, but the header counts one page more than the b-trees use: only the integrity
    // check notices.
    std::string unusedPage = savedFile(1, 1);
    // The header keeps the page size as a big-endian number in bytes 16 and 17: 0x10 and 0x00 give
    // 16 * 256 + 0 = 4096. The casts stop a byte of 0x80 or more from being widened as a negative
    // number.
    const size_t pageSize = (static_cast<unsigned char>(unusedPage[16]) << 8) |
                            static_cast<unsigned char>(unusedPage[17]);
    ++unusedPage[31];  // big-endian page count, small enough not to carry
    // Grows the file by the page just added to the count, so the file size and the header still
    // agree.
    unusedPage.append(pageSize, '\0');

    const std::string row = "INSERT INTO prefs VALUES ('Credits', 'int', 120, NULL, NULL);";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string(4096, 'z')},
        {"a table of another shape", ForeignShapeDatabase()},
        {"a truncated store", truncated},
        {"a page nobody uses", unusedPage},
        // Databases of other programs: moved aside unwritten, whatever table they hold.
        {"a database without a prefs table",
         DatabaseBytes("CREATE TABLE scores (name TEXT, points INTEGER);"
                       "INSERT INTO scores VALUES ('ada', 3);")},
        {"a prefs table beside tables of its own",
         DatabaseBytes(std::string(kPrefsTable) + row + "CREATE TABLE players (name TEXT);")},
        {"another application id",
         DatabaseBytes("PRAGMA application_id=1234;" + std::string(kPrefsTable) + row)},
        {"a user version of someone else",
         DatabaseBytes("PRAGMA user_version=7;" + std::string(kPrefsTable) + row)},
        // Ours, but its table is gone.
        {"a stamped store without its table",
         DatabaseBytes("PRAGMA application_id=" + std::to_string(Store::kApplicationId) +
                       "; PRAGMA user_version=1; CREATE TABLE other (x);")},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the numbering of moved files starts at 1 again.
        TempDir caseDir;
        fs::path caseFile = caseDir.path() / Store::kFileName;
        // Twice: a second bad file gets the next free name and the first copy stays.
        fs::path caseLog = caseFile;
        caseLog += "-wal";
        for (int n = 1; n <= 2; ++n) {
            WriteFile(caseFile, c.bytes);
            WriteFile(caseLog, "an old log");  // belongs to the bad file, so it goes with it
            // Clears the log so that the count below covers this round alone.
            log.Clear();
            auto store = Store::Open(caseFile);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->Keys().empty());

            // The number follows the round: the first bad file becomes ".corrupt-1", the second
            // ".corrupt-2", and the log file takes the same name with "-wal" added.
            fs::path aside = caseFile;
            aside += ".corrupt-" + std::to_string(n);
            EXPECT_EQ(ReadFile(aside), c.bytes);
            EXPECT_EQ(ReadFile(fs::path(aside.string() + "-wal")), "an old log");
            // One error for the whole move, and it has to tell the user where the old file went.
            ASSERT_EQ(log.Count(platform::LogLevel::Error), 1);
            EXPECT_NE(log.entries.back().text.find(aside.string()), std::string::npos)
                << log.entries.back().text;

            store->SetInt("Fresh", 1);
            ASSERT_TRUE(store->Save());
            store = Store::Open(caseFile);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("Fresh"), 1);
            // Still the one error from the move: the fresh store opens again without a complaint.
            EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
            // Closes the store before its file is deleted, since the next round writes a bad file
            // to the same path.
            store.reset();
            fs::remove(caseFile);
        }
        fs::path first = caseFile;
        first += ".corrupt-1";
        EXPECT_EQ(ReadFile(first), c.bytes);
    }
}

TEST_F(StoreTest, StoresCarryTheirIdAndVersionAndOlderOnesAreAdopted) {
    auto store = Open();
    // Closed without a Save, so the values checked below must have been written by opening alone.
    store.reset();
    EXPECT_EQ(PragmaInt(file, "application_id"), Store::kApplicationId);
    EXPECT_EQ(PragmaInt(file, "user_version"), Store::kSchemaVersion);

    // A store saved before the header was stamped: its rows are kept and the header is stamped.
    fs::remove(file);
    // SQLite leaves both header numbers at 0 when nobody sets them, so only the shape of the table
    // marks this file as a store.
    RunSql(file, std::string(kPrefsTable) +
                     "INSERT INTO prefs VALUES ('Credits', 'int', 120, NULL, NULL);");
    store = Open();
    EXPECT_EQ(store->GetInt("Credits"), 120);
    store.reset();
    EXPECT_EQ(PragmaInt(file, "application_id"), Store::kApplicationId);
    EXPECT_EQ(PragmaInt(file, "user_version"), Store::kSchemaVersion);
    // Adopting must not go through the move-aside path, which would also have lost the 120.
    EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(StoreTest, NewerStoreIsRefusedAndLeftAsItIs) {
    // SQLite creates a missing file but not its folders, and no store has been opened here to make
    // them.
    fs::create_directories(file.parent_path());
    // Carries the right application id but a version one above the current one, so the version
    // alone is the reason to refuse it.
    RunSql(file, "PRAGMA application_id=" + std::to_string(Store::kApplicationId) +
                     "; PRAGMA user_version=" + std::to_string(Store::kSchemaVersion + 1) + ";" +
                     kPrefsTable + "INSERT INTO prefs VALUES ('Credits', 'int', 120, NULL, NULL);");
    const std::string bytes = ReadFile(file);
    for (Store::Access access : {Store::Access::ReadWrite, Store::Access::ReadOnly}) {
        log.Clear();
        EXPECT_EQ(Store::Open(file, access), nullptr);
        ASSERT_EQ(log.Count(platform::LogLevel::Error), 1);
        EXPECT_NE(log.entries.back().text.find("newer"), std::string::npos)
            << log.entries.back().text;
    }
    // The whole file is compared, so even a changed header would fail. Unlike a damaged file, it
    // must also stay under its own name.
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
}

TEST_F(StoreTest, RowsThatCannotBeReadAreSkippedAndKeptInTheFile) {
    auto store = Open();
    store->SetInt("Credits", 120);
    store->SetString("LastMap", "HUB_01");
    ASSERT_TRUE(store->Save());
    store.reset();
    // Rows another build might write: a type this one does not know, values out of range.
    RunSql(file,
           "INSERT INTO prefs VALUES ('Colour', 'symbol', NULL, NULL, 'red');"
           "INSERT INTO prefs VALUES ('Huge', 'int', 8589934592, NULL, NULL);"
           "INSERT INTO prefs VALUES ('Text', 'int', 'many', NULL, NULL);"
           "INSERT INTO prefs VALUES ('Ratio', 'float', NULL, 'half', NULL);");
    // In key order, because warning i is expected to name bad[i]. "Huge" is 2^33, above the int32
    // limit of 2147483647. "Text" and "Ratio" hold words in number columns, which SQLite keeps as
    // text when they cannot be converted.
    const char* bad[] = {"Colour", "Huge", "Ratio", "Text"};

    // The first round reads 120 and saves 130. The second reads 130 and must see the same four
    // warnings, which proves that the save left the unreadable rows in the file.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.Clear();
        store = Open();
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Credits", "LastMap"}));
        EXPECT_EQ(store->GetInt("Credits"), round == 0 ? 120 : 130);
        ASSERT_EQ(log.Count(platform::LogLevel::Warning), 4);
        for (size_t i = 0; i < std::size(bad); ++i) {
            EXPECT_NE(log.entries[i].text.find(std::string("'") + bad[i] + "'"), std::string::npos)
                << log.entries[i].text;
        }
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
        // Saving other keys leaves the rows it could not read in place.
        store->SetInt("Credits", 130);
        ASSERT_TRUE(store->Save());
        store.reset();
    }
    EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
}

TEST_F(StoreTest, ReadOnlyAccessNeverWrites) {
    // Missing: an empty store, and nothing is created.
    auto store = Store::Open(file, Store::Access::ReadOnly);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Keys().empty());
    // Not even the data folder may appear.
    EXPECT_FALSE(fs::exists(file.parent_path()));

    // A store saved before the header was stamped is read, not stamped.
    fs::create_directories(file.parent_path());
    RunSql(file, std::string(kPrefsTable) +
                     "INSERT INTO prefs VALUES ('Credits', 'int', 120, NULL, NULL);");
    // Taken before the store opens the file, to show afterwards that neither opening nor the
    // failed saves changed a byte.
    const std::string bytes = ReadFile(file);
    store = Store::Open(file, Store::Access::ReadOnly);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_EQ(store->GetInt("Credits"), 120);

    // Writes stay visible in memory; saving fails, reported once.
    store->SetInt("Credits", 5);
    EXPECT_EQ(store->GetInt("Credits"), 5);
    EXPECT_FALSE(store->Save());
    // The second attempt fails as well but adds no second error.
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    store.reset();
    EXPECT_EQ(ReadFile(file), bytes);

    // An unreadable file is an error, and stays where it is.
    WriteFile(file, std::string(4096, 'z'));
    log.Clear();
    // Null here, whereas a missing file gave an empty store: data that exists but cannot be read
    // must not look like no data.
    EXPECT_EQ(Store::Open(file, Store::Access::ReadOnly), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_EQ(ReadFile(file), std::string(4096, 'z'));
    EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
}

TEST_F(StoreTest, StoreWithoutWriteAccessIsReadAndSavesFailWithOneError) {
    {
        // The inner scope closes this store before the permissions change.
        auto store = Open();
        store->SetInt("Credits", 120);
        ASSERT_TRUE(store->Save());
    }
    // Without write access to the folder (a log-mode file then has no shared-memory index to
    // read through), or to the file alone.
    struct Case {
        const char* name;
        // Folders keep their execute bit in each case (0555 or 0755), since without it the file
        // inside could not be reached at all.
        fs::perms dir, file;
    };
    const Case cases[] = {
        {"read-only folder and file", fs::perms(0555), fs::perms(0444)},
        {"read-only folder", fs::perms(0555), fs::perms(0644)},
        {"read-only file", fs::perms(0755), fs::perms(0444)},
    };
    // mkdtemp creates its folder for the owner alone, so both levels are opened up for a different
    // user to get through.
    for (const fs::path& p : {dir.path(), dir.path() / "data"})
        fs::permissions(p, fs::perms(0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(file, c.file);
        fs::permissions(file.parent_path(), c.dir);
        // Permission bits do not hold back root, so the check has to run without privileges. The
        // callback collects its findings as text, which is compared outside.
        const std::string answer = gatehold::test::RunUnprivileged([&] {
            // A sink of its own, so the errors counted are those of this callback.
            platform::CaptureLogSink childLog;
            platform::Log::AddSink(&childLog);
            std::ostringstream out;
            for (Store::Access access : {Store::Access::ReadWrite, Store::Access::ReadOnly}) {
                auto store = Store::Open(file, access);
                if (!store) {
                    out << "not opened;";
                    continue;
                }
                store->SetInt("Credits", 7);
                out << "read-only " << store->ReadOnly() << ", saved " << store->Save() << ";";
                store.reset();
                // Opened again to read the file and not the memory of the first store: "Credits"
                // must be 120, not the 7 that could not be saved.
                store = Store::Open(file, access);
                out << " credits " << (store ? store->GetInt("Credits") : -1) << ";";
            }
            out << " errors " << childLog.Count(platform::LogLevel::Error);
            platform::Log::RemoveSink(&childLog);
            return out.str();
        });
        // Write access has to come back before the next case and before the temporary folder can
        // be deleted.
        fs::permissions(file.parent_path(), fs::perms(0755));
        fs::permissions(file, fs::perms(0644));
        // Both access modes must end up read-only, even where ReadWrite was asked for. The two
        // errors are one failed save per mode; opening adds none.
        EXPECT_EQ(answer,
                  "read-only 1, saved 0; credits 120;read-only 1, saved 0; credits 120; errors 2");
    }
    EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
}

TEST_F(StoreTest, SavedStateSurvivesSigkill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forks before the parent opens a store, because an SQLite connection must not be carried
    // across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = Store::Open(file);
        // The child leaves through _exit, so it does not run the fixture's cleanup and delete the
        // folder the parent still needs. The codes 3, 4 and 5 tell the failed steps apart in the
        // parent's message.
        if (!store) _exit(3);
        store->SetInt("Credits", 120);
        store->SetInt("Negative", -7);
        store->SetFloat("Precision", 0.75f);
        if (!store->Save()) _exit(4);
        store->SetString("TutorialDone", "Yes");
        store->SetInt("Credits", 999);
        char byte = 1;
        // Sent after the unsaved writes, so the kill lands when both saved and pending changes
        // exist.
        if (write(ready[1], &byte, 1) != 1) _exit(5);
        // pause returns after a handled signal, so the loop keeps the child alive until it is
        // killed.
        for (;;)
            pause();
    }
    // The parent must close its copy of the write end. Otherwise read would wait forever if the
    // child exited early, instead of returning 0.
    close(ready[1]);
    char byte = 0;
    const bool childReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // Sent even if the child was not ready. Until waitpid collects it, its process id cannot be
    // reused, so the signal cannot hit another process.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(childReady) << "child exited with " << WEXITSTATUS(status);
    // Makes sure the child died from the signal and did not exit by itself, which could have
    // closed the store in an orderly way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = Open();
    // The 999 was pending at the kill, so the saved 120 must come back.
    EXPECT_EQ(store->GetInt("Credits"), 120);
    EXPECT_EQ(store->GetInt("Negative"), -7);
    EXPECT_EQ(store->GetFloat("Precision"), 0.75f);
    EXPECT_FALSE(store->HasKey("TutorialDone"));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
    }
}

TEST(StoreDataDirTest, FlagThenEnvironmentThenUserDataDirectory) {
    struct Case {
        const char* flag;
        const char* gateholdDataDir;  // nullptr: unset
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // Each row falls through to the next source. An empty value counts as unset, and a relative
    // XDG_DATA_HOME is passed over in favour of the home folder.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/p", "/flag"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/gatehold"},
        {"", nullptr, "/xdg", "/home/p", "/xdg/gatehold"},
        {"", nullptr, "relative", "/home/p", "/home/p/.local/share/gatehold"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/gatehold"},
    };
    const char* names[] = {"GATEHOLD_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    // An empty optional means the variable was unset, which differs from set but empty and is
    // restored differently. The values are copied because setenv can invalidate what getenv
    // returned.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = getenv(names[i])) saved[i] = value;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.gateholdDataDir, c.xdgDataHome, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(Store::ResolveDataDir(c.flag), fs::path(c.expected)) << c.expected;
    }
    // Puts the environment back, since it is shared by the whole process and later tests would see
    // the last case.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
