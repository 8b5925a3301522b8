// `gatehold check` on a copy of the content whose level names a wave record outside the root,
// directly or through a link: the record is reported, never opened, and nothing of it is shown.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CheckCommand.h"
#include "support/OpenWatch.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;

struct Checked {
    int code = -1;
    std::string out;
};

Checked RunCheck(const fs::path& root) {
    CLI::App app("gatehold");
    Checked result;
    std::ostringstream out, err;
    AddCheckCommand(app, result.code, out, err);
    const std::string dir = root.string();
    const char* argv[] = {"gatehold", "check", dir.c_str()};
    app.parse(3, argv);
    result.out = out.str();
    return result;
}

TEST(CheckCommandTest, AWaveRecordOutsideTheRootIsReportedButNeverOpenedOrShown) {
    TempDir outside;
    // A record whose spawner name would show in a cross-check error if it were read.
    std::ofstream(outside.path() / "waves.json")
        << R"({"type": "WaveDefinitionNXT", "m_Waves": [{"m_Spawners": {"SECRET_SPAWNER": {}}}]})";

    struct Case {
        const char* name;
        std::string levelDef;
    };
    const Case cases[] = {
        {"climbing out", "../" + outside.path().filename().string() + "/waves.json"},
        {"absolute", (outside.path() / "waves.json").string()},
        {"through a link", "records/waves/linked.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir.path() / "content";
        fs::copy(GATEHOLD_CONTENT_DIR, root, fs::copy_options::recursive);
        fs::create_symlink(outside.path() / "waves.json", root / "records/waves/linked.json");
        // The copy must sit next to the outside folder for "../" to reach it.
        const fs::path sibling = dir.path() / outside.path().filename();
        fs::create_directory_symlink(outside.path(), sibling);
        const fs::path scene = root / "scenes/NOVA_01.json";
        std::string text = ReadText(scene);
        const std::string from = "\"records/waves/nova_waves.json\"";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), "\"" + c.levelDef + "\"");
        std::ofstream(scene, std::ios::trunc) << text;

        OpenWatch watch(outside.path());
        ASSERT_TRUE(watch.ok());
        const Checked r = RunCheck(root);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("scenes/NOVA_01.json: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("SECRET_SPAWNER"), std::string::npos) << r.out;
        EXPECT_EQ(watch.Opened(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace gatehold::test
