/*
 * Reads the save store and prints the high-score tables it finds as ranked lists, filtered by
 * level and mode. Scores opens the content first to pair level tags with scene names and settles
 * the wanted scene. It then walks the store's keys: SplitKey picks out the high-score ones and
 * HighScore parses their values. Tables go to out and messages to err. The exit code is 2 for an
 * unknown level, 1 for a store that does not open and 0 otherwise, even when there is nothing to
 * print.
 */
#include "app/ScoresCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CliSupport.h"
#include "app/LevelScenes.h"
#include "core/Constant.h"
#include "core/HighScore.h"
#include "platform/math/Math.h"
#include "platform/scene/Content.h"
#include "platform/store/Store.h"

namespace {

using platform::Store;

struct ScoresArgs {
    std::string level;  // a level tag or a scene name; empty: every table
    std::string mode;   // normal or endless; empty: both
    std::string dataDir;
    std::string content;
};

// "NOVA_01_HighScore_normal" -> the scene and the mode, or nothing for another key.
bool SplitKey(const std::string& key, std::string& scene, std::string& mode) {
    // Splitting at the last occurrence keeps a scene whole even when its own name holds the
    // radical. A key that starts with the radical has no scene and is refused. The outputs may be
    // filled even when the result is false.
    const std::string radical = Constant::UTILS_RADICAL_HIGHSCORE;
    const size_t at = key.rfind(radical);
    if (at == std::string::npos || at == 0) return false;
    mode = key.substr(at + radical.size());
    scene = key.substr(0, at);
    return mode == "normal" || mode == "endless";
}

int Scores(const ScoresArgs& a, std::ostream& out, std::ostream& err) {
    // Level tags name scenes through the content's wave directors.
    std::vector<app::LevelScene> levels;
    // Content that fails to open is not reported: levels stays empty, so tables print without
    // tags, while a LEVEL then matches nothing and ends with exit code 2.
    platform::LoadErrors ignored;
    if (auto content =
            platform::Content::Open(a.content.empty() ? GATEHOLD_CONTENT_DIR : a.content, ignored))
        levels = app::FindLevelScenes(*content);
    auto tagOf = [&](const std::string& scene) {
        for (const app::LevelScene& l : levels)
            if (l.scene == scene) return l.levelID;
        return std::string();
    };
    std::string wanted;  // the scene of LEVEL
    if (!a.level.empty()) {
        std::vector<std::string> names;
        for (const app::LevelScene& l : levels) {
            if (l.levelID == a.level || l.scene == a.level) wanted = l.scene;
            names.push_back(l.levelID);
            names.push_back(l.scene);
        }
        if (wanted.empty()) {
            err << "scores: no level '" << a.level << "' in the content"
                << app::DidYouMean(a.level, names) << '\n';
            return 2;
        }
    }

    const auto file = Store::ResolveDataDir(a.dataDir) / Store::kFileName;
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as no store
    // yet.
    if (!std::filesystem::exists(file, ec)) {
        err << "scores: no store at " << file.string() << " yet\n";
        return 0;
    }
    auto store = Store::Open(file, Store::Access::ReadOnly);
    if (!store) {
        err << "scores: cannot open the store " << file.string() << '\n';
        return 1;
    }
    int shown = 0;
    for (const std::string& key : store->Keys()) {
        std::string scene, mode;
        if (!SplitKey(key, scene, mode)) continue;
        if (!wanted.empty() && scene != wanted) continue;
        if (!a.mode.empty() && mode != a.mode) continue;
        std::string why;
        const auto table = HighScore::FromJson(store->GetString(key), &why);
        if (!table) {
            err << "scores: the table " << key << " is unreadable: " << why << '\n';
            continue;
        }
        const std::string tag = tagOf(scene);
        out << (shown++ ? "\n" : "") << scene << (tag.empty() ? "" : " (" + tag + ")") << ", "
            << mode << '\n';
        int rank = 0;
        for (const OneScore& s : table->HighsScores) {
            char line[64];
            std::snprintf(line, sizeof line, "  %3d  ", ++rank);
            out << line << s.name;
            const std::string score = platform::format::General(s.score);
            // Names fill 16 places and scores are right-aligned in 10: a name of 3 and a score of
            // 4 get 13 + 6 = 19 spaces, ending 26 places after the rank. A name of 16 or more
            // still gets one space. Sizes count bytes, not displayed characters.
            const size_t pad = s.name.size() < 16 ? 16 - s.name.size() : 1;
            out << std::string(pad + (score.size() < 10 ? 10 - score.size() : 0), ' ') << score
                << '\n';
        }
    }
    if (shown == 0)
        err << "scores: no high-score table" << (wanted.empty() ? "" : " of " + wanted)
            << (a.mode.empty() ? "" : " in " + a.mode + " mode") << " in " << file.string() << '\n';
    return 0;
}

}  // namespace

void AddScoresCommand(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    // The callback's copy of this pointer keeps the arguments alive after this function returns;
    // exitCode, out and err are held by reference and must outlive the parse.
    auto args = std::make_shared<ScoresArgs>();
    CLI::App* cmd = root.add_subcommand("scores", "Print the high-score tables of the save store");
    cmd->add_option("LEVEL", args->level, "Only this level: its tag (nova) or its scene (NOVA_01)");
    cmd->add_option("--mode", args->mode, "Only this mode: normal or endless")
        ->check(app::OneOf({"normal", "endless"}));
    cmd->add_option("--data-dir", args->dataDir, "Folder of the save store");
    cmd->add_option("--content", args->content,
                    "Content root whose levels name the scenes (default: the built-in content)");
    cmd->callback([args, &exitCode, &out, &err] { exitCode = Scores(*args, out, err); });
}
