/*
 * Drives the prefs subcommand in process, through a real command line parser, against a store in a
 * temporary directory. Each call builds a new parser and captures the exit code and both output
 * streams, so state passes from one call to the next through the files on disk. Some tests also
 * open the store directly, to prove that the tool and the store class agree on the file. Exit code
 * 0 means done, 1 a missing key or a failed change, and 2 a request that was refused as given.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/PrefsCommand.h"
#include "platform/store/Store.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code;
    std::string out, err;
};

class PrefsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and holds the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "gatehold-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs `gatehold <args...>` with a fresh command line, as main does.
    Result RunArgs(const std::vector<std::string>& args) {
        CLI::App app("gatehold");
        // Starts at a value no test expects, so a command that never set its code can't pass for a
        // success.
        int code = -1;
        std::ostringstream out, err;
        AddPrefsCommand(app, code, out, err);
        std::vector<const char*> argv = {"gatehold"};
        // The pointers refer to the caller's strings, which outlive the parse because args is a
        // reference held for the whole call.
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        try {
            app.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError& e) {
            ADD_FAILURE() << "parse error: " << e.what();
        }
        return {code, out.str(), err.str()};
    }

    // Runs `gatehold prefs --data-dir DIR <args...>`.
    Result Run(std::vector<std::string> args) {
        // The option goes in front of the action: {"list"} becomes prefs --data-dir DIR list.
        args.insert(args.begin(), {"prefs", "--data-dir", dir.string()});
        return RunArgs(args);
    }

    // True when the text holds exactly one newline and it is the last character: "a\n" passes,
    // while "", "a" and "a\nb\n" fail.
    static bool IsOneLine(const std::string& text) {
        return !text.empty() && text.back() == '\n' &&
               std::count(text.begin(), text.end(), '\n') == 1;
    }

    fs::path dir;
};

TEST_F(PrefsCommandTest, ListGetDeleteAndReset) {
    // The first element names its type so that the braced list has one to deduce; the others
    // convert to it.
    for (auto args : {std::vector<std::string>{"set", "Credits", "int", "120"},
                      {"set", "Precision", "float", "0.1"},
                      {"set", "LastMap", "string", "HUB 01"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << args[1] << ": " << r.err;
    }
    Result list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    // The listing is ordered by key, not by time of writing: LastMap was set last but comes
    // second.
    EXPECT_EQ(list.out, "Credits\tint\t120\nLastMap\tstring\tHUB 01\nPrecision\tfloat\t0.1\n");

    // The tool writes the same file the game reads.
    auto store = platform::Store::Open(dir / platform::Store::kFileName);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetFloat("Precision"), 0.1f);
    // Lets go of the store before the next commands change the same file.
    store.reset();

    EXPECT_EQ(Run({"delete", "Credits"}).code, 0);
    Result missing = Run({"get", "Credits"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(IsOneLine(missing.err)) << missing.err;

    // --data-dir may also follow the action.
    list = RunArgs({"prefs", "list", "--data-dir", dir.string()});
    EXPECT_EQ(list.out, "LastMap\tstring\tHUB 01\nPrecision\tfloat\t0.1\n");

    // A reset asks for --yes, and keeps a copy of what it removed beside the store.
    Result unasked = Run({"reset"});
    EXPECT_EQ(unasked.code, 2);
    EXPECT_TRUE(IsOneLine(unasked.err)) << unasked.err;
    EXPECT_EQ(Run({"list"}).out, "LastMap\tstring\tHUB 01\nPrecision\tfloat\t0.1\n");
    Result reset = Run({"reset", "--yes"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    // The number in the suffix is 1 because this is the first reset in a new directory.
    const fs::path copy = dir / (std::string(platform::Store::kFileName) + ".reset-1");
    EXPECT_EQ(reset.err, "prefs reset: the store was kept as " + copy.string() + "\n");
    list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
    auto kept = platform::Store::Open(copy, platform::Store::Access::ReadOnly);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetString("LastMap"), "HUB 01");
    EXPECT_EQ(Run({"path"}).out, (dir / platform::Store::kFileName).string() + "\n");
}

TEST_F(PrefsCommandTest, SetAcceptsEveryValueOfItsTypeAndGetPrintsItBack) {
    struct Case {
        std::vector<std::string> value;  // type, then the value (after -- when it starts with -)
        const char* printed;
    };
    // Covers both limits of int and the smallest and largest float. The printed text may differ
    // from the given one: 3.4028235e38 comes back as 3.4028235e+38. Negative numbers need no --
    // before them, but the string -dash does.
    const Case cases[] = {
        {{"int", "2147483647"}, "2147483647"},
        {{"int", "-2147483648"}, "-2147483648"},
        {{"float", "0.75"}, "0.75"},
        {{"float", "-0.5"}, "-0.5"},
        {{"float", "1e-45"}, "1e-45"},
        {{"float", "3.4028235e38"}, "3.4028235e+38"},
        {{"string", ""}, ""},
        {{"string", "two words"}, "two words"},
        {{"string", "--", "-dash"}, "-dash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.back());
        // The same key is used for each case, so the run also shows a set replacing a value of
        // another type.
        std::vector<std::string> args = {"set", "K"};
        args.insert(args.end(), c.value.begin(), c.value.end());
        Result set = Run(args);
        EXPECT_EQ(set.code, 0) << set.err;
        Result get = Run({"get", "K"});
        EXPECT_EQ(get.code, 0);
        EXPECT_EQ(get.out, std::string(c.printed) + "\n");
    }
}

TEST_F(PrefsCommandTest, BadTypeOrValueExitsTwoAndLeavesTheStoreUnchanged) {
    ASSERT_EQ(Run({"set", "Credits", "int", "120"}).code, 0);
    // Each entry breaks one rule: an unknown or wrongly capitalised type, leftover characters, a
    // leading space, an empty number, a float that is not finite, or a value out of range.
    // 2147483648 is one above the largest int, and 1e39 is beyond float.
    const std::pair<const char*, const char*> cases[] = {
        {"bool", "1"},     {"Int", "5"},     {"int", "12x"},        {"int", "1.5"},
        {"int", " 5"},     {"int", ""},      {"int", "2147483648"}, {"int", "-2147483649"},
        {"float", "1e39"}, {"float", "nan"}, {"float", "inf"},      {"float", "0.5f"},
        {"float", ""},
    };
    for (const auto& [type, value] : cases) {
        SCOPED_TRACE(std::string(type) + " '" + value + "'");
        Result r = Run({"set", "Credits", type, value});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(IsOneLine(r.err)) << r.err;
        // Listing after each refusal catches a partial write as well as a changed type.
        EXPECT_EQ(Run({"list"}).out, "Credits\tint\t120\n");
    }
}

TEST_F(PrefsCommandTest, ControlCharactersAreEscapedSoEachEntryStaysOneLine) {
    {
        auto store = platform::Store::Open(dir / platform::Store::kFileName);
        ASSERT_NE(store, nullptr);
        store->SetString("tab\tkey", "line\nbreak");
        // The explicit length of 6 keeps the embedded NUL; without it the string would end after
        // "nul".
        store->SetString("back\\slash", std::string("nul\0\x7f\r", 6));
        store->SetInt("plain", 1);
        ASSERT_TRUE(store->Save());
    }
    Result list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    // A backslash is doubled, so a literal one in a key can't be mistaken for the start of an
    // escape.
    EXPECT_EQ(list.out,
              "back\\\\slash\tstring\tnul\\x00\\x7f\\r\n"
              "plain\tint\t1\n"
              "tab\\tkey\tstring\tline\\nbreak\n");
    // The key is given raw, with a real tab; escaping applies to what is printed, not to what is
    // looked up.
    Result get = Run({"get", "tab\tkey"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "line\\nbreak\n");
}

TEST_F(PrefsCommandTest, ReadingNeedsNoWriteAccessAndChangesFailWithOneLine) {
    // Reading a store that does not exist creates nothing, and says so.
    const Result empty = Run({"list"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err,
              "prefs list: no store at " + (dir / platform::Store::kFileName).string() + " yet\n");
    EXPECT_EQ(Run({"get", "Credits"}).code, 1);
    EXPECT_FALSE(fs::exists(dir / platform::Store::kFileName));
    EXPECT_FALSE(fs::exists(dir / (std::string(platform::Store::kFileName) + ".lock")));

    ASSERT_EQ(Run({"set", "Credits", "int", "120"}).code, 0);
    // Mode 0555 takes away the right to create or replace files in the directory, while the store
    // inside stays readable.
    fs::permissions(dir, fs::perms(0555));
    // Root ignores permission bits, so the commands have to run without privileges for the mode to
    // matter. Their results are gathered into one string and compared outside.
    const std::string answer = gatehold::test::RunUnprivileged([&] {
        std::string text;
        for (auto args : {std::vector<std::string>{"list"},
                          {"get", "Credits"},
                          {"set", "Credits", "int", "5"},
                          {"delete", "Credits"},
                          {"reset", "--yes"}}) {
            Result r = Run(args);
            text += args[0] + ": " + std::to_string(r.code) + " [" + r.out + "] " +
                    std::to_string(std::count(r.err.begin(), r.err.end(), '\n')) + " line(s)\n";
        }
        return text;
    });
    // Write permission has to come back before the teardown, which could not delete the
    // directory's entries otherwise.
    fs::permissions(dir, fs::perms(0755));
    EXPECT_EQ(answer,
              "list: 0 [Credits\tint\t120\n] 0 line(s)\n"
              "get: 0 [120\n] 0 line(s)\n"
              "set: 1 [] 1 line(s)\n"
              "delete: 1 [] 1 line(s)\n"
              "reset: 1 [] 1 line(s)\n");
    EXPECT_EQ(Run({"get", "Credits"}).out, "120\n");
}

}  // namespace
