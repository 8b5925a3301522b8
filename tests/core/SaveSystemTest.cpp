/*
 * Drives SaveSystem's static calls against a real Store file in a scratch folder and checks what
 * outlives that store. The fixture owns the store and makes it current, which is how SaveSystem
 * reaches it, while the tests also read and write it directly. Reopen stands between a write and
 * its check: a value still there afterwards came from the file, not from memory. The last test
 * takes the current store away and checks through the fixture's own pointer that nothing changed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/SaveSystem.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;
using platform::Store;

namespace {

class SaveSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs this writable string, and the
        // folder's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "gatehold-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Reopen();
    }
    void TearDown() override {
        // The store goes before the folder that holds its file. The error code overload keeps a
        // failed cleanup from throwing out of TearDown.
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Drops the store without saving, as a crash would, and makes a reopened one current.
    void Reopen() {
        // Assigning the new store directly would open it while the old one still existed; the
        // reset makes sure the two never overlap on one file.
        store.reset();
        store = Store::Open(dir / Store::kFileName);
        ASSERT_NE(store, nullptr);
        // Hands over a raw pointer; the fixture's unique_ptr stays the owner.
        Store::SetCurrent(store.get());
    }

    fs::path dir;
    std::unique_ptr<Store> store;
};

TEST_F(SaveSystemTest, BooleanIsTrueOnlyForTheInteger1) {
    struct Case {
        const char* name;
        std::function<void(Store&)> write;
        bool expected;
    };
    const Case cases[] = {
        {"missing", [](Store&) {}, false},
        {"int 1", [](Store& s) { s.SetInt("k", 1); }, true},
        {"int 2", [](Store& s) { s.SetInt("k", 2); }, false},
        {"int 0", [](Store& s) { s.SetInt("k", 0); }, false},
        {"int -1", [](Store& s) { s.SetInt("k", -1); }, false},
        {"float 1.0", [](Store& s) { s.SetFloat("k", 1.0f); }, false},
        {"string 1", [](Store& s) { s.SetString("k", "1"); }, false},
        {"SetBoolean true", [](Store&) { SaveSystem::SetBoolean("k", true); }, true},
        {"SetBoolean false", [](Store&) { SaveSystem::SetBoolean("k", false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the key "k", so without this a case could see the value or type an
        // earlier one left.
        store->DeleteAll();
        c.write(*store);
        EXPECT_EQ(SaveSystem::RequestBoolean("k"), c.expected);
    }
    // Booleans are plain integers, so the store's own readers see 1 and 0.
    SaveSystem::SetBoolean("k", false);
    EXPECT_EQ(store->GetType("k"), Store::Type::Int);
    // The fallback of -1 differs from the expected 0, so a missing key could not pass for a stored
    // false.
    EXPECT_EQ(store->GetInt("k", -1), 0);
}

TEST_F(SaveSystemTest, BooleanIntegerAndFloatWritesAreDurableAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<void()> check;
    };
    // Each pair writes through SaveSystem and reads back after a reopen. 0.75 and 3 are exact in
    // binary, so the floats can be compared for equality.
    const Case cases[] = {
        {"boolean", [] { SaveSystem::SetBoolean("TpMode", true); },
         [] { EXPECT_TRUE(SaveSystem::RequestBoolean("TpMode")); }},
        {"integer", [] { SaveSystem::SetInteger("Credits", 120); },
         [] { EXPECT_EQ(SaveSystem::RequestInteger("Credits"), 120); }},
        {"float keeps its fraction", [] { SaveSystem::SetFloat("Precision", 0.75f); },
         [] { EXPECT_EQ(SaveSystem::RequestFloat("Precision"), 0.75f); }},
        {"float from an integer", [] { SaveSystem::SetFloat("FillLevelRequired", 3); },
         [] { EXPECT_EQ(SaveSystem::RequestFloat("FillLevelRequired"), 3.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // Shows that the setter saved by itself, before Reopen drops whatever is only in memory.
        EXPECT_FALSE(store->HasPendingChanges());
        Reopen();
        c.check();
    }
}

TEST_F(SaveSystemTest, StringIsDurableOnlyAfterTheNextSave) {
    SaveSystem::SetString("LastMap", "HUB_01");
    // An unsaved string is already readable from the open store; the reopen below loses it and the
    // read falls back to "".
    EXPECT_EQ(SaveSystem::RequestString("LastMap"), "HUB_01");
    Reopen();
    EXPECT_EQ(SaveSystem::RequestString("LastMap"), "");

    SaveSystem::SetString("LastMap", "HUB_01");
    SaveSystem::ApplyChanges();
    Reopen();
    EXPECT_EQ(SaveSystem::RequestString("LastMap"), "HUB_01");

    // Any write that saves carries the pending string with it.
    SaveSystem::SetString("LastGameMode", "endless");
    SaveSystem::SetBoolean("EndlessActive", true);
    Reopen();
    EXPECT_EQ(SaveSystem::RequestString("LastGameMode"), "endless");
}

TEST_F(SaveSystemTest, WithoutAStoreReadsYieldDefaultsAndWritesDoNothing) {
    store->SetInt("Credits", 5);
    store->SetFloat("Precision", 0.5f);
    store->SetString("LastMap", "HUB_01");
    store->SetInt("TpMode", 1);
    // The store is detached but still alive in the fixture, so it can be inspected after the calls
    // below.
    Store::SetCurrent(nullptr);

    EXPECT_FALSE(SaveSystem::RequestBoolean("TpMode"));
    EXPECT_EQ(SaveSystem::RequestInteger("Credits"), 0);
    EXPECT_EQ(SaveSystem::RequestFloat("Precision"), 0.0f);
    EXPECT_EQ(SaveSystem::RequestString("LastMap"), "");
    SaveSystem::SetBoolean("New", true);
    SaveSystem::SetInteger("Credits", 9);
    SaveSystem::SetFloat("Precision", 9.0f);
    SaveSystem::SetString("LastMap", "X");
    SaveSystem::ApplyChanges();

    // "New" is absent, so the boolean write created no key in the detached store.
    EXPECT_EQ(store->Keys(),
              (std::vector<std::string>{"Credits", "LastMap", "Precision", "TpMode"}));
    EXPECT_EQ(store->GetInt("Credits"), 5);
    // The four direct writes at the top are still unsaved, so ApplyChanges did not reach this
    // store either.
    EXPECT_TRUE(store->HasPendingChanges());
}

}  // namespace
