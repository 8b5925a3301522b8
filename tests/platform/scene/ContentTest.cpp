/*
 * Opens content roots written file by file and checks the settings read, the error lines, the
 * refused paths and the layer names in force. Content::Open gives null and fills a LoadErrors list
 * when the project settings are bad. SceneManager::UseContent makes an opened content the current
 * one, and the static Physics and LayerMask calls then answer by its settings. The tests that do
 * this create the Engine first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/physics/Physics.h"
#include "platform/scene/Content.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;
using namespace platform;
using ::testing::ElementsAre;

// Turns the errors into plain strings in their order, so that one matcher can compare texts, count
// and sequence.
std::vector<std::string> Lines(const LoadErrors& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors)
        out.push_back(e.ToString());
    return out;
}

TEST(ContentTest, ProjectSettingsAreReadWithDefaultsForWhatIsLeftOut) {
    ContentFixture files;
    files.Write("scenes/base.json", "{}");
    // In the array form a layer's number is its position and an empty string leaves the slot
    // unnamed: Water is 1 and Enemy is 3.
    files.Write("project.json", R"({"version": "2.0", "scenes": {"BASE": "scenes/base.json"},
        "baseScene": "BASE", "layers": ["", "Water", "", "Enemy"], "tags": ["Player"],
        "time": {"maxFixedSteps": 4}, "physics": {"ignoreLayerCollisions": [["Enemy", "Enemy"],
        ["Water", "Enemy"]]}})");
    LoadErrors errors;
    auto content = Content::Open(files.root().string(), errors);
    // The list is tested for emptiness first because the message must not index into it if Open
    // failed without an error.
    ASSERT_NE(content, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    {
        // The layer pairs reach the physics world of the engine that uses the content.
        Engine engine;
        SceneManager::Get().UseContent(content);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 1));
        // The file lists this pair once, as Water then Enemy; it must hold in both directions.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 3));
        // Ignoring a pair does not make either layer ignore itself; Enemy does so above because
        // the file pairs it with itself.
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 1));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 3));
    }
    const ProjectSettings& s = content->settings();
    EXPECT_EQ(s.version, "2.0");
    EXPECT_EQ(*s.scenes.Find("BASE"), "scenes/base.json");
    EXPECT_EQ(s.NameToLayer("Default"), 0);  // slot 0 is always named
    EXPECT_EQ(s.NameToLayer("Enemy"), 3);
    EXPECT_EQ(s.NameToLayer("Sky"), -1);
    EXPECT_EQ(s.LayerToName(1), "Water");
    // 31 is the highest layer number, so this is a valid slot without a name.
    EXPECT_EQ(s.LayerToName(31), "");
    // "Untagged" is put in front of the tags the file declares.
    EXPECT_THAT(s.tags, ElementsAre("Untagged", "Player"));
    EXPECT_EQ(s.maxFixedSteps, 4);
    EXPECT_FLOAT_EQ(s.fixedDeltaTime, 0.02f);
    const EngineSettings engine = s.ToEngineSettings();
    EXPECT_EQ(engine.version, "2.0");
    EXPECT_EQ(engine.maxFixedSteps, 4);
}

TEST(ContentTest, BadProjectSettingsListEveryError) {
    ContentFixture files;
    // Puts many mistakes into one file to show that reading goes on after each. Layers here take
    // the object form, keyed by number: "Default" at 0 is fine, its second use at 5 is not.
    files.Write("project.json", R"({"scenes": {"BASE": "../base.json"}, "baseScene": "Main",
        "layers": {"0": "Default", "32": "Far", "5": "Default"}, "tags": ["A", "A", ""],
        "time": {"fixedDeltaTime": 1e-30, "frameTime": 1e9, "slowMotion": true},
        "navigation": {"agentRadius": -1, "agentHeight": 1e9},
        "physics": {"gravity": 1, "ignoreLayerCollisions": [["Default", "Sky"], "Default"]}})");
    LoadErrors errors;
    EXPECT_EQ(Content::Open(files.root().string(), errors), nullptr);
    // The order is part of the check: navigation errors follow the physics ones although the file
    // has those sections the other way round. Numbers appear as parsed, not as typed, so 1e9 is
    // reported as 1000000000. Paths count from 0: ignoreLayerCollisions/0/1 is the second name of
    // the first pair.
    EXPECT_THAT(
        Lines(errors),
        ElementsAre("project.json: /: \"version\" is required (the application's version string)",
                    "project.json: /scenes/BASE: paths must not contain \"..\": \"../base.json\"",
                    "project.json: /baseScene: \"Main\" is not in the scene table",
                    "project.json: /layers/32: layer index \"32\" is not a number from 0 to 31",
                    "project.json: /layers/5: layer name \"Default\" used twice",
                    "project.json: /tags/1: tag \"A\" declared twice",
                    "project.json: /tags/2: expected a tag name, got the string \"\"",
                    "project.json: /time/fixedDeltaTime: expected a number from 0.0001 to 1, got "
                    "the number 1E-30",
                    "project.json: /time/frameTime: expected a number from 0.0001 to 1, got the "
                    "number 1000000000",
                    "project.json: /time/slowMotion: unknown time setting \"slowMotion\" "
                    "(fixedDeltaTime, frameTime, maxFixedSteps)",
                    "project.json: /physics/gravity: unknown physics setting \"gravity\" "
                    "(ignoreLayerCollisions)",
                    "project.json: /physics/ignoreLayerCollisions/0/1: expected the name of a "
                    "declared layer, got the string \"Sky\"",
                    "project.json: /physics/ignoreLayerCollisions/1: expected a pair of layer "
                    "names, got the string \"Default\"",
                    "project.json: /navigation/agentRadius: expected a number above 0 and up to "
                    "10, got the number -1",
                    "project.json: /navigation/agentHeight: expected a number above 0 and up to "
                    "20, got the number 1000000000"));
}

TEST(ContentTest, ContentPathsStayInsideTheRoot) {
    struct Case {
        const char* path;
        // The expected refusal; an empty string means the path is accepted.
        const char* why;
    } cases[] = {
        {"prefabs/a.json", ""},
        {"", "empty content path"},
        {"../a.json", "paths must not contain \"..\": \"../a.json\""},
        {"prefabs/../../a.json", "paths must not contain \"..\": \"prefabs/../../a.json\""},
        {"/etc/passwd",
         "absolute paths are not allowed (paths are relative to the content root): "
         "\"/etc/passwd\""},
        {"C:/x.json",
         "absolute paths are not allowed (paths are relative to the content root): \"C:/x.json\""},
        {"prefabs\\a.json", "content paths use forward slashes only: \"prefabs\\a.json\""},
        {"./a.json", "not a clean content path (empty or \".\" part): \"./a.json\""},
        {"prefabs/", "not a clean content path (empty or \".\" part): \"prefabs/\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Content::CheckPath(c.path), c.why) << c.path;

    // A link inside the root that leads out of it is refused as well.
    ContentFixture files;
    TempDir outside;
    // The file really exists, so a refusal below is about where it lies and not about a missing
    // file.
    std::ofstream(outside.path() / "secret.json") << "{}";
    // The link's parent directory has to exist before the link can be made.
    fs::create_directories(files.root() / "prefabs");
    fs::create_symlink(outside.path(), files.root() / "prefabs" / "out");
    std::string text, why;
    // The path has no ".." and would pass as text, so the refusal depends on where the link leads.
    EXPECT_FALSE(files.content()->Read("prefabs/out/secret.json", text, why));
    EXPECT_EQ(why, "the path leads outside the content root");
    // A missing file inside the root gets its own reason, distinct from that of a path that leads
    // out.
    EXPECT_FALSE(files.content()->Read("prefabs/none.json", text, why));
    EXPECT_EQ(why, "no such file");
}

TEST(ContentTest, LayerMasksUseTheCurrentContentsLayerNames) {
    // These two calls must stay above the Engine, because they check the answer given while none
    // exists.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);  // no engine: the default settings
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    ContentFixture files;
    Engine engine;
    SceneManager::Get().UseContent(files.content());
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Enemy");
    // A number past the last layer gives an empty name, the same as an unnamed slot.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Enemy sets bit 8 and Default bit 0, which makes 257. Sky has no layer and adds no bit.
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "Default", "Sky"}), (1 << 8) | 1);
    // Contains takes a layer number, not a mask: 8 asks for the bit worth 256.
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Enemy"})).Contains(8));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask({"Enemy"})).Contains(0));
}

}  // namespace
}  // namespace gatehold::test
