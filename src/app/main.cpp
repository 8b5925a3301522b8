// gatehold: runs the game headless, validates content and edits the save store.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/CheckCommand.h"
#include "app/CliSupport.h"
#include "app/PlayCommand.h"
#include "app/PrefsCommand.h"
#include "app/ServeCommand.h"
#include "app/balance/BalanceCommand.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"

namespace {
std::string BuiltInVersion() {
    platform::LoadErrors errors;
    auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
    return content ? content->settings().version : std::string("unknown");
}

// What was printed must have reached standard output: a full disk is a failure, not a success.
int CheckedOutput(int code) {
    errno = 0;
    std::cout.flush();
    if (std::cout) return code;
    std::cerr << "gatehold: cannot write to standard output: "
              << (errno != 0 ? std::strerror(errno) : "write failed") << '\n';
    return code == 0 ? 1 : code;
}
}  // namespace

int main(int argc, char** argv) {
    app::RegisterAppTypes();
    platform::ConsoleLogSink console(platform::LogLevel::Warning);
    platform::Log::AddSink(&console);

    CLI::App app{"gatehold: the game logic of a VR wave-defence shooter, run headless"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", [] { return "gatehold " + BuiltInVersion(); });

    int exitCode = 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    AddPlayCommand(app, exitCode, args, console);
    AddCheckCommand(app, exitCode);
    AddPrefsCommand(app, exitCode);
    AddServeCommand(app, exitCode, args, console);
    AddBalanceCommand(app, exitCode);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        platform::Log::RemoveSink(&console);
        // Help and version are successes.
        if (e.get_exit_code() == 0) {
            app.exit(e);
            return CheckedOutput(0);
        }
        // Every other parse failure is bad usage, told in one line.
        std::cerr << app::UsageErrorLine(app, e, args) << '\n';
        return 2;
    }
    if (app.get_subcommands().empty()) std::cout << app.help();
    platform::Log::RemoveSink(&console);
    return CheckedOutput(exitCode);
}
