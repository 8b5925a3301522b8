#include "app/CheckCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/ContentCheck.h"

#ifndef GATEHOLD_CONTENT_DIR
#define GATEHOLD_CONTENT_DIR "content"
#endif

void AddCheckCommand(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    auto dir = std::make_shared<std::string>(GATEHOLD_CONTENT_DIR);
    CLI::App* cmd = root.add_subcommand(
        "check", "Validate all content: every scene, template and record; exit 1 on any error");
    cmd->add_option("DIR", *dir, "Content directory (default: the built-in content)");
    cmd->callback([dir, &exitCode, &out, &err] {
        std::error_code ec;
        if (!std::filesystem::is_directory(*dir, ec)) {
            err << "check: not a directory: " << *dir << "\n";
            exitCode = 2;
            return;
        }
        exitCode = platform::RunContentCheck(*dir, out);
    });
}
