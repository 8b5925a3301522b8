#include "app/CheckCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/LevelScenes.h"
#include "app/SceneChecks.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentCheck.h"

#ifndef GATEHOLD_CONTENT_DIR
#define GATEHOLD_CONTENT_DIR "content"
#endif

namespace {

// The loaders check each file on its own; a wave record's spawner names can only be checked
// against the level scenes that play it, an interaction point's logic against the other
// components of its object, and a teleport point's place against its scene's walkable ground.
int Check(const std::string& root, std::ostream& out) {
    platform::ContentCheckResult result = platform::CheckContent(root, &app::CheckSceneObjects);
    platform::LoadErrors ignored;
    if (auto content = platform::Content::Open(root, ignored)) {
        const auto levels = app::FindLevelScenes(root, content->settings());
        auto add = [&](platform::LoadErrors found) {
            for (platform::LoadError& e : found)
                if (std::find(result.errors.begin(), result.errors.end(), e) == result.errors.end())
                    result.errors.push_back(std::move(e));
        };
        add(app::CheckWaveSpawners(root, levels));
        add(app::CheckTargetPoints(root, content->settings()));
        add(app::CheckSelectors(root, content->settings()));
        add(app::CheckLockKeys(root, content->settings()));
    }
    return platform::ReportContentCheck(result, out);
}

}  // namespace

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
        exitCode = Check(*dir, out);
    });
}
