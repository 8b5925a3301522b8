/*
 * Runs the content check over a whole directory and compares its return value and printed text
 * exactly. The unchanged fixture must give 0 and one summary line. Each broken case copies the
 * fixture, overwrites one file, and must give 1, its errors in order and a closing count. The
 * cases are rows of one table, so a new one needs no new test code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/ContentCheck.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The fixture directory comes from a macro. The tests read it in place and break copies, so that
// cases cannot affect each other.
const fs::path kFixture = fs::path(GATEHOLD_TEST_FIXTURES) / "content";

TEST(ContentCheckTest, SoundContentPassesWithASummary) {
    std::ostringstream out;
    EXPECT_EQ(platform::RunContentCheck(kFixture.string(), out), 0);
    EXPECT_EQ(out.str(), "content ok: 2 scenes, 2 templates, 1 record\n");
}

// A copy of the sound content with one file replaced.
struct Broken {
    // Becomes part of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* name;
    // Relative to the content root, like the paths in the messages.
    const char* file;
    const char* text;
    // In the order printed, without the closing count line, which the test adds itself.
    std::vector<std::string> errors;
};

void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class ContentCheckErrors : public ::testing::TestWithParam<Broken> {};

TEST_P(ContentCheckErrors, ListEveryErrorAndFail) {
    const Broken& b = GetParam();
    TempDir dir;
    fs::copy(kFixture, dir.path(), fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // check reads it.
    std::ofstream(dir.path() / b.file, std::ios::binary | std::ios::trunc) << b.text;
    std::ostringstream out;
    EXPECT_EQ(platform::RunContentCheck(dir.path().string(), out), 1);
    const std::vector<std::string> lines = gatehold::test::SplitLines(out.str());
    std::vector<std::string> expected = b.errors;
    expected.push_back("content check failed: " + std::to_string(b.errors.size()) +
                       (b.errors.size() == 1 ? " error" : " errors"));
    EXPECT_EQ(lines, expected);
}

// Rows with two errors show that the check goes on after the first. The malformed JSON rows hold
// the parser's own wording and column, so editing their text can move the expected column.
const Broken kBroken[] = {
    {"SceneWithBadFieldAndDanglingReference",
     "scenes/level.json",
     R"({"objects": [{"name": "Spawner", "components": [{"type": "TestProbe", "cuont": 1,
         "target": "/BASE/PlayerRig/RightHand"}]}]})",
     {"scenes/level.json: /objects/0/components/0/cuont: unknown field \"cuont\" of TestProbe "
      "(did you mean \"count\"?)",
      "scenes/level.json: /objects/0/components/0/target: no object \"PlayerRig/RightHand\" in "
      "scene \"BASE\""}},
    {"MalformedTemplateUsedByTheLevel",
     "prefabs/enemy.json",
     R"({"name": "Enemy",})",
     {"prefabs/enemy.json: /: malformed JSON: parse error at line 1, column 18: syntax error while "
      "parsing object key - unexpected '}'; expected string literal"}},
    {"RecordWithAWrongValue",
     "data/wave1.json",
     R"({"type": "TestWave", "count": "four"})",
     {"data/wave1.json: /count: expected int, got the string \"four\""}},
    {"RecordOfAnUnknownType",
     "data/wave1.json",
     R"({"type": "Wave"})",
     {"data/wave1.json: /type: unknown record type \"Wave\""}},
    {"MalformedFileOfAnotherService",
     "audio/sounds.json",
     R"({"Hit": )",
     {"audio/sounds.json: /: malformed JSON: parse error at line 1, column 9: syntax error while "
      "parsing value - unexpected end of input; expected '[', '{', or a literal"}},
    {"ProjectSettings",
     "project.json",
     R"({"version": "1", "scenes": {"BASE": "scenes/base.json", "Gone": "scenes/gone.json"},
         "baseScene": "BASE", "colour": 1})",
     {"project.json: /colour: unknown setting \"colour\" (version, scenes, baseScene, layers, "
      "tags, time, physics, navigation)",
      "project.json: /scenes/Gone: no such file \"scenes/gone.json\""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContentCheckErrors, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gatehold::test
