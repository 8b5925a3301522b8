/*
 * Adds the `prefs` subcommands, which print and change the save store from the command line.
 * Parsing fills one shared argument struct, then the chosen action's callback runs a PrefsRunner
 * method that reads it. Reading actions open the store read-only and print escaped text; changing
 * actions take the store lock, open for writing, edit and finish in SaveStore. Results go to one
 * stream and messages to the other, and the outcome is left in the caller's exit code: 0 for
 * success, 1 for failure, 2 for a bad or unconfirmed request.
 */
#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/Store.h"
#include "platform/store/StoreLock.h"

using platform::Store;

namespace {

// Shared by the subcommands: get, set and delete bind their KEY to the same field, which works
// because one run takes exactly one action.
struct PrefsArgs {
    std::string dataDir, key, type, value;
    bool yes = false;
};

const char* TypeName(Store::Type type) {
    switch (type) {
        case Store::Type::Int:
            return "int";
        case Store::Type::Float:
            return "float";
        case Store::Type::String:
            return "string";
        case Store::Type::None:
            break;
    }
    return "none";
}

// Floats print in the shortest form that reads back as the same float.
std::string FormatValue(const Store& store, const std::string& key) {
    // The getter has to match the stored type, so the type is asked first; a key without a value
    // gives an empty string.
    switch (store.GetType(key)) {
        case Store::Type::Int:
            return std::to_string(store.GetInt(key));
        case Store::Type::Float: {
            char text[32];
            auto result = std::to_chars(text, text + sizeof text, store.GetFloat(key));
            // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
            // The shortest form of a float fits easily in 32 characters.
            return std::string(text, result.ptr);
        }
        case Store::Type::String:
            return store.GetString(key);
        case Store::Type::None:
            break;
    }
    return {};
}

// Keys and values may hold any byte; control characters and the backslash are escaped (\t, \n,
// \r, \\, \xHH) so that a listing stays one entry a line with tabs only between its fields.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the < 0x20 test
        // and index kHex out of range. As unsigned it is 195 and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    // High four bits first, then the low four: byte 0x1b becomes \x1b.
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Whole-text parses: trailing characters, overflow and non-finite floats are refused.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12x" parses as 12 but stops before the end, while "3000000000" is
    // consumed whole and fails as out of range for a 32-bit integer. Empty text fails too.
    return ec == std::errc() && ptr == end;
}

// One method per action. Helpers that fail print the reason and set the exit code themselves, so
// an action simply returns on a null lock or store. The exit code and the streams are held by
// reference and must outlive the parse that fires the callbacks.
class PrefsRunner {
  public:
    PrefsRunner(std::shared_ptr<const PrefsArgs> args, int& exitCode, std::ostream& out,
                std::ostream& err)
        : m_Args(std::move(args)), m_ExitCode(exitCode), m_Out(out), m_Err(err) {}

    void Path() {
        m_Out << File().string() << '\n';
        m_ExitCode = 0;
    }

    void List() {
        auto store = OpenStore(Store::Access::ReadOnly);
        if (!store) return;
        // A missing store is no failure for a listing: the note goes to the error stream, so the
        // output holds entries only, and the exit code is still 0. Get treats the same case as an
        // error.
        if (!Exists()) m_Err << "prefs list: no store at " << File().string() << " yet\n";
        for (const std::string& key : store->Keys()) {
            m_Out << Escaped(key) << '\t' << TypeName(store->GetType(key)) << '\t'
                  << Escaped(FormatValue(*store, key)) << '\n';
        }
        m_ExitCode = 0;
    }

    void Get() {
        auto store = OpenStore(Store::Access::ReadOnly);
        if (!store) return;
        if (!Exists()) {
            m_Err << "prefs get: no store at " << File().string() << " yet\n";
            m_ExitCode = 1;
            return;
        }
        // Tested explicitly because FormatValue gives the same empty text for a missing key as for
        // a stored empty string.
        if (!store->HasKey(m_Args->key)) {
            m_Err << "prefs get: no key '" << Escaped(m_Args->key) << "'\n";
            m_ExitCode = 1;
            return;
        }
        m_Out << Escaped(FormatValue(*store, m_Args->key)) << '\n';
        m_ExitCode = 0;
    }

    void Set() {
        const PrefsArgs& a = *m_Args;
        int32_t i = 0;
        float f = 0.0f;
        // Everything is checked before the store is opened, so a bad request touches nothing.
        if (a.type == "int") {
            if (!ParseNumber(a.value, i)) return Usage("'" + a.value + "' is not a 32-bit integer");
        } else if (a.type == "float") {
            // from_chars accepts "inf" and "nan" as floats, so ParseNumber alone would let them
            // through.
            if (!ParseNumber(a.value, f) || !std::isfinite(f)) {
                return Usage("'" + a.value + "' is not a finite 32-bit float");
            }
        } else if (a.type != "string") {
            return Usage("unknown type '" + a.type + "' (use int, float or string)");
        }
        // The lock is taken before the store is read and, being declared first, is released after
        // the store object is gone. Opening first would let another process save in between, and
        // this save would then overwrite its changes.
        auto lock = Lock();
        if (!lock) return;
        auto store = OpenStore(Store::Access::ReadWrite);
        if (!store) return;
        if (a.type == "int") {
            store->SetInt(a.key, i);
        } else if (a.type == "float") {
            store->SetFloat(a.key, f);
        } else {
            store->SetString(a.key, a.value);
        }
        SaveStore(*store);
    }

    void Delete() {
        auto lock = Lock();
        if (!lock) return;
        auto store = OpenStore(Store::Access::ReadWrite);
        if (!store) return;
        // Whether the key was there is not checked, so the exit code depends on the save alone.
        store->DeleteKey(m_Args->key);
        SaveStore(*store);
    }

    void Reset() {
        const std::filesystem::path file = File();
        // Confirmation comes before the lock and the open, so without --yes nothing is touched.
        if (!m_Args->yes) {
            m_Err << "prefs reset: this removes every key of " << file.string()
                  << "; add --yes to do it (a copy is kept beside it)\n";
            m_ExitCode = 2;
            return;
        }
        if (!Exists()) {
            m_Err << "prefs reset: no store at " << file.string() << "; nothing to reset\n";
            m_ExitCode = 0;
            return;
        }
        auto lock = Lock();
        if (!lock) return;
        auto store = OpenStore(Store::Access::ReadWrite);
        if (!store) return;
        // The copy first: a reset is undone by putting it back in place of the store.
        std::filesystem::path copy;
        // Takes the first free number, so earlier copies are kept: with .reset-1 and .reset-2
        // present it picks .reset-3. The suffix is appended to the file name itself, which keeps
        // the copy in the store's folder. An error from exists also ends the search and leaves the
        // copy step to report the trouble.
        for (int n = 1;; ++n) {
            copy = file;
            copy += ".reset-" + std::to_string(n);
            std::error_code ec;
            if (!std::filesystem::exists(copy, ec)) break;
        }
        std::string why;
        // Must succeed before DeleteAll runs; returning here leaves the saved store as it was.
        if (!store->CopySavedTo(copy, why)) {
            m_Err << "prefs reset: cannot keep a copy of the store as " << copy.string() << ": "
                  << why << "; nothing was removed\n";
            m_ExitCode = 1;
            return;
        }
        store->DeleteAll();
        SaveStore(*store);
        // SaveStore has just set the exit code, so 0 here means the emptied store was really
        // written.
        if (m_ExitCode == 0)
            m_Err << "prefs reset: the store was kept as " << copy.string() << '\n';
    }

  private:
    std::filesystem::path File() const {
        return Store::ResolveDataDir(m_Args->dataDir) / Store::kFileName;
    }

    bool Exists() const {
        // The error_code overload does not throw; a path that cannot be examined counts as
        // missing.
        std::error_code ec;
        return std::filesystem::exists(File(), ec);
    }

    // Changes wait for no run: a store in use by another gatehold is refused at once.
    std::unique_ptr<platform::StoreLock> Lock() {
        std::string why;
        auto lock = platform::StoreLock::Acquire(File(), why);
        if (!lock) {
            m_Err << "prefs: cannot use the store " << File().string() << ": " << why << '\n';
            m_ExitCode = 1;
        }
        return lock;
    }

    // Reads open the store read-only: listing never creates, stamps or moves a file.
    std::unique_ptr<Store> OpenStore(Store::Access access) {
        const std::filesystem::path file = File();
        auto store = Store::Open(file, access);
        if (!store) {
            m_Err << "prefs: cannot open the store " << file << '\n';
            m_ExitCode = 1;
        }
        return store;
    }

    void SaveStore(Store& store) {
        // Asking for ReadWrite does not guarantee a writable store, so this is checked before
        // saving to give the precise reason.
        if (store.ReadOnly()) {
            m_Err << "prefs: cannot change the store " << store.Path()
                  << ": it is read-only (no write access to the file or its folder)\n";
            m_ExitCode = 1;
            return;
        }
        if (store.Save()) {
            m_ExitCode = 0;
        } else {
            m_Err << "prefs: cannot save the store " << store.Path() << '\n';
            m_ExitCode = 1;
        }
    }

    // Exit code 2 marks a request that was wrong in itself, unlike 1 for a store that could not be
    // used. The prefix names `set`, the only action that calls this.
    void Usage(const std::string& message) {
        m_Err << "prefs set: " << message << '\n';
        m_ExitCode = 2;
    }

    std::shared_ptr<const PrefsArgs> m_Args;
    int& m_ExitCode;
    std::ostream& m_Out;
    std::ostream& m_Err;
};

}  // namespace

void AddPrefsCommand(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    // The parsed values must outlive this call: the callbacks run after parsing.
    auto args = std::make_shared<PrefsArgs>();
    // The runner holds the same struct the options below write into, so it sees the parsed values
    // although it is built before parsing. Each callback copies this pointer, which keeps runner
    // and arguments alive as long as the command tree.
    auto runner = std::make_shared<PrefsRunner>(args, exitCode, out, err);

    CLI::App* prefs = root.add_subcommand("prefs", "Inspect and edit the save store");
    prefs->add_option("--data-dir", args->dataDir,
                      "Directory of the store (default: $GATEHOLD_DATA_DIR, else "
                      "$XDG_DATA_HOME/gatehold, else ~/.local/share/gatehold)");
    // Exactly one action must be given; a bare `prefs` is a parse error.
    prefs->require_subcommand(1);
    prefs->fallthrough();  // --data-dir may also follow the action

    prefs
        ->add_subcommand("list",
                         "Print every key, sorted, one a line: KEY<tab>TYPE<tab>VALUE (control "
                         "characters and backslashes escaped as \\t \\n \\r \\\\ \\xHH)")
        ->callback([runner] { runner->List(); });

    CLI::App* get = prefs->add_subcommand("get", "Print the value of KEY (exit 1 when missing)");
    get->add_option("KEY", args->key, "Key")->required();
    get->callback([runner] { runner->Get(); });

    CLI::App* set = prefs->add_subcommand("set", "Store VALUE under KEY with TYPE and save");
    set->add_option("KEY", args->key, "Key")->required();
    set->add_option("TYPE", args->type, "int, float or string")->required();
    set->add_option("VALUE", args->value,
                    "A 32-bit integer, a finite float, or any text (put -- before a value that "
                    "starts with a dash)")
        ->required();
    set->callback([runner] { runner->Set(); });

    CLI::App* del = prefs->add_subcommand("delete", "Remove KEY and save");
    del->add_option("KEY", args->key, "Key")->required();
    del->callback([runner] { runner->Delete(); });

    CLI::App* reset = prefs->add_subcommand(
        "reset", "Remove every key and save, keeping a copy as <store>.reset-N (needs --yes)");
    reset->add_flag("--yes", args->yes, "Do it");
    reset->callback([runner] { runner->Reset(); });

    prefs->add_subcommand("path", "Print the store file this command uses")->callback([runner] {
        runner->Path();
    });
}
