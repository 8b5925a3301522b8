#include <gtest/gtest.h>
#include <signal.h>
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

namespace fs = std::filesystem;
using platform::Store;

namespace {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "gatehold-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        m_Path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& path() const { return m_Path; }

  private:
    fs::path m_Path;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A database made by the sqlite3 shell with "PRAGMA page_size=512; CREATE TABLE prefs(name text,
// value text);": a valid file whose table has another shape. Stored as runs of non-zero bytes.
std::string ForeignShapeDatabase() {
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
        for (size_t i = 0; hex[2 * i]; ++i) {
            bytes[offset + i] =
                static_cast<char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
        }
    }
    return bytes;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::Log::AddSink(&log); }
    void TearDown() override { platform::Log::RemoveSink(&log); }

    std::unique_ptr<Store> Open() {
        auto store = Store::Open(file);
        EXPECT_NE(store, nullptr);
        return store;
    }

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
    const Case cases[] = {
        {"Credits", Store::Type::Int, 120, -1.0f, "def"},
        {"Precision", Store::Type::Float, -1, 0.75f, "def"},
        {"LastMap", Store::Type::String, -1, -1.0f, "HUB_01"},
        {"Empty", Store::Type::String, -1, -1.0f, ""},
        {"Missing", Store::Type::None, -1, -1.0f, "def"},
    };
    auto check = [&](const Store& store, const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + " " + c.key);
            EXPECT_EQ(store.GetType(c.key), c.type);
            EXPECT_EQ(store.HasKey(c.key), c.type != Store::Type::None);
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
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "B", "C"}));

    store->DeleteKey("B");
    ASSERT_TRUE(store->Save());
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));

    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->HasPendingChanges());
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "C"}));

    // Writes after a delete-all survive it, including a key that existed before.
    store->DeleteAll();
    store->SetInt("A", 7);
    store->SetInt("D", 8);
    ASSERT_TRUE(store->Save());
    store = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(store->GetInt("A"), 7);
}

TEST_F(StoreTest, FloatsReadBackBitForBit) {
    using limits = std::numeric_limits<float>;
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
    store->SetFloat("nan", limits::quiet_NaN());
    ASSERT_TRUE(store->Save());

    store = Open();
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(std::to_string(i))),
                  std::bit_cast<uint32_t>(values[i]));
    }
    EXPECT_EQ(store->GetType("nan"), Store::Type::Float);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST_F(StoreTest, KeysAreStoredLiterally) {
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
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int32_t>(i));
    ASSERT_TRUE(store->Save());

    store = Open();
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->Keys(), sorted);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i)) << keys[i];
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    // The bytes of a store this code saved: the starting point of the damaged files.
    auto savedFile = [&](int keys, size_t valueSize) {
        auto store = Open();
        store->DeleteAll();
        for (int i = 0; i < keys; ++i) {
            store->SetString("key" + std::to_string(i), std::string(valueSize, 'x'));
        }
        EXPECT_TRUE(store->Save());
        store.reset();
        return ReadFile(file);
    };
    std::string truncated = savedFile(400, 200);
    truncated.resize(truncated.size() / 2);

    // Sound pages, but the header counts one page more than the b-trees use: only the integrity
    // check notices.
    std::string unusedPage = savedFile(1, 1);
    const size_t pageSize = (static_cast<unsigned char>(unusedPage[16]) << 8) |
                            static_cast<unsigned char>(unusedPage[17]);
    ++unusedPage[31];  // big-endian page count, small enough not to carry
    unusedPage.append(pageSize, '\0');

    std::string unknownType = savedFile(1, 1);
    unknownType.replace(unknownType.find("string"), 6, "symbol");

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string(4096, 'z')},
        {"a table of another shape", ForeignShapeDatabase()},
        {"a truncated store", truncated},
        {"a page nobody uses", unusedPage},
        {"a row of an unknown type", unknownType},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        fs::path caseFile = caseDir.path() / Store::kFileName;
        // Twice: a second bad file gets the next free name and the first copy stays.
        fs::path caseLog = caseFile;
        caseLog += "-wal";
        for (int n = 1; n <= 2; ++n) {
            WriteFile(caseFile, c.bytes);
            WriteFile(caseLog, "an old log");  // belongs to the bad file, so it goes with it
            log.Clear();
            auto store = Store::Open(caseFile);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->Keys().empty());

            fs::path aside = caseFile;
            aside += ".corrupt-" + std::to_string(n);
            EXPECT_EQ(ReadFile(aside), c.bytes);
            EXPECT_EQ(ReadFile(fs::path(aside.string() + "-wal")), "an old log");
            ASSERT_EQ(log.Count(platform::LogLevel::Error), 1);
            EXPECT_NE(log.entries.back().text.find(aside.string()), std::string::npos)
                << log.entries.back().text;

            store->SetInt("Fresh", 1);
            ASSERT_TRUE(store->Save());
            store = Store::Open(caseFile);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("Fresh"), 1);
            EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
            store.reset();
            fs::remove(caseFile);
        }
        fs::path first = caseFile;
        first += ".corrupt-1";
        EXPECT_EQ(ReadFile(first), c.bytes);
    }
}

TEST_F(StoreTest, SavedStateSurvivesSigkill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = Store::Open(file);
        if (!store) _exit(3);
        store->SetInt("Credits", 120);
        store->SetInt("Negative", -7);
        store->SetFloat("Precision", 0.75f);
        if (!store->Save()) _exit(4);
        store->SetString("TutorialDone", "Yes");
        store->SetInt("Credits", 999);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(5);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool childReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(childReady) << "child exited with " << WEXITSTATUS(status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = Open();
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
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/p", "/flag"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/gatehold"},
        {"", nullptr, "/xdg", "/home/p", "/xdg/gatehold"},
        {"", nullptr, "relative", "/home/p", "/home/p/.local/share/gatehold"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/gatehold"},
    };
    const char* names[] = {"GATEHOLD_DATA_DIR", "XDG_DATA_HOME", "HOME"};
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
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
