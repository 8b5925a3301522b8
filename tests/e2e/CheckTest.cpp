// `gatehold check` across files: the level rules the game trips on at run time, where each fault
// is (file from here, pointer, object and component), "did you mean" and the JSON form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;
using platform::JsonValue;

// Replaces the first `from` after `after`.
void Replace(const fs::path& file, const std::string& from, const std::string& to,
             const std::string& after = "") {
    std::string text = ReadText(file);
    const size_t at = text.find(from, text.find(after));
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
}

// A copy of the shipped content whose nova has a second root object named "Gate", which makes
// nova's references into the gate ambiguous (warnings); AddErrors adds one fault of each kind: a
// second scene with nova's level tag, a pool ID declared twice in nova, and in the bow's template
// a mistyped field, sound and record path, and a segment of nova's path network that leads only
// to itself.
class CheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(GATEHOLD_CONTENT_DIR, content, fs::copy_options::recursive);
        Replace(content / "scenes/NOVA_01.json", R"("objects": [)",
                R"("objects": [{"name": "Gate"}, )");
    }

    void AddErrors() {
        fs::copy_file(content / "scenes/NOVA_01.json", content / "scenes/NOVA_02.json");
        Replace(content / "project.json", R"("ONE_01": "scenes/ONE_01.json")",
                R"("ONE_01": "scenes/ONE_01.json", "NOVA_02": "scenes/NOVA_02.json")");
        Replace(content / "scenes/NOVA_01.json", R"("PoolIndex": "Enemy_CBT2")",
                R"("PoolIndex": "Enemy_Small")");
        Replace(content / "scenes/NOVA_01.json", R"("Path/GateEnd")", R"("Path/ApproachLeft")",
                R"("name": "ApproachLeft")");
        const fs::path bow = content / "prefabs/bow.json";
        Replace(bow, R"("m_grabThreshold")", R"("m_grabTreshold")");
        Replace(bow, R"("ArrowLoad")", R"("ArrowLoda")");
        Replace(bow, R"("records/projectiles/bow.json")", R"("records/projectiles/bwo.json")");
    }

    ProcessResult Check(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"check", content.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(GateholdBinary(), args);
    }

    TempDir dir;
    fs::path content = dir.path() / "content";
};

TEST_F(CheckTest, LevelRulesAcrossScenesAreErrorsNamingTheirObjectAndComponent) {
    AddErrors();
    const ProcessResult r = Check();
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // The files are told as the user can open them from here (absolute, since the copy is not
    // below the working directory).
    const std::string scenes = (content / "scenes").string();
    const std::string bow = (content / "prefabs/bow.json").string() + ": /components/4/";
    for (const std::string& line : std::vector<std::string>{
             scenes + "/NOVA_02.json: /objects/",
             "level tag \"nova\" is the tag of scene NOVA_01 (scenes/NOVA_01.json) already",
             "/PoolIndex: pool ID \"Enemy_Small\" is declared already (scenes/NOVA_01.json: ",
             "never hands out this pool's copies (in ",
             bow + "m_grabTreshold: unknown field \"m_grabTreshold\" of Bow (did you mean "
                   "\"m_grabThreshold\"?) (in Bow:Bow)\n",
             bow + "m_LoadSound: unknown sound \"ArrowLoda\" (not in audio/sounds.json) (did "
                   "you mean \"ArrowLoad\"?) (in Bow:Bow)\n",
             "no such file (did you mean \"records/projectiles/bow.json\"?)",
             "/TargetSegments: segment Path/ApproachLeft, which the enemies of spawner "
             "SpawnerWest can walk into, leads to no end of the path network (every way from it "
             "comes back): enemies that take it never reach the gate (in "
             "Path/ApproachLeft:Segment)",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(CheckTest, TheJsonFormIsOneObjectWithEveryErrorAndItsWhereabouts) {
    AddErrors();
    const ProcessResult r = Check({"--format", "json"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto report = JsonValue::Parse(r.out);
    ASSERT_TRUE(report && report->isObject()) << r.out;
    EXPECT_FALSE(report->Find("ok")->AsBool());
    bool pool = false;
    for (const JsonValue& e : report->Find("errors")->items()) {
        if (e.Find("message")->AsString().rfind("pool ID", 0) != 0) continue;
        pool = true;
        EXPECT_EQ(e.Find("file")->AsString(), (content / "scenes/NOVA_01.json").string());
        EXPECT_EQ(e.Find("component")->AsString(), "ObjectPool");
        EXPECT_FALSE(e.Find("object")->AsString().empty());
    }
    EXPECT_TRUE(pool) << r.out;

    const ProcessResult bad = Check({"--format", "yaml"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(SplitLines(bad.err).size(), 1u) << bad.err;
}

// Warnings are listed, in both forms, and fail the check only when it is strict.
TEST_F(CheckTest, AReferenceToASharedRootNameIsAWarningThatFailsOnlyAStrictCheck) {
    const std::string line = (content / "scenes/NOVA_01.json").string() +
                             ": /objects/10/components/1/m_LifeBar: warning: reference "
                             "\"Gate/LifeBar:MeshRenderer\" names root object \"Gate\", and 2 root "
                             "objects of scene NOVA_01 have that name (/objects/0, /objects/10)";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string summary;
    };
    for (const Case& c : std::vector<Case>{
             {{}, 0, "content ok: "},
             {{"--strict"}, 1, "content check failed: 0 errors, "},
         }) {
        const ProcessResult r = Check(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    }

    for (const bool strict : {false, true}) {
        std::vector<std::string> args{"--format", "json"};
        if (strict) args.push_back("--strict");
        const ProcessResult r = Check(args);
        EXPECT_EQ(r.exitCode, strict ? 1 : 0) << r.out << r.err;
        const auto report = JsonValue::Parse(r.out);
        ASSERT_TRUE(report && report->isObject()) << r.out;
        EXPECT_EQ(report->Find("ok")->AsBool(), !strict);
        EXPECT_TRUE(report->Find("errors")->items().empty()) << r.out;
        const auto& warnings = report->Find("warnings")->items();
        ASSERT_FALSE(warnings.empty()) << r.out;
        EXPECT_EQ(warnings[0].Find("component")->AsString(), "DoorManager");
        EXPECT_EQ(warnings[0].Find("object")->AsString(), "Gate");
    }
}

}  // namespace
}  // namespace gatehold::test
