// `list`, `describe` and `schema`: content that explains itself, read from the loader's own field
// tables, and schemas that the shipped content meets and that catch what a designer mistypes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;

// A plain, case-sensitive substring search; the tests below use it for parts of an answer whose
// other words are free to change.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ContentCommandsTest, ListNamesWhatTheShippedContentHolds) {
    struct Case {
        const char* kind;
        std::vector<const char*> lines;  // each one whole line of the answer
    };
    const Case cases[] = {
        {"scenes",
         {"NOVA_01\tscenes/NOVA_01.json\tlevel nova", "BASE\tscenes/BASE.json\tbase scene"}},
        {"levels", {"nova\tNOVA_01\trecords/waves/nova_waves.json"}},
        {"templates", {"prefabs/arrow.json"}},
        {"records",
         {"records/waves/nova_waves.json\tWaveDefinitionNXT",
          "animators/bow.json\tAnimatorController"}},
        {"sounds", {"EnemySpawn\t0.8 s, spatial"}},
        {"types", {"ObjectPool\tcomponent", "WaveDefinitionNXT\trecord or value"}},
    };
    // The answer gets a newline in front and the expected line one on each side, so even the first
    // line is matched whole: "prefabs/arrow.json" would not be found in a line that merely starts
    // or ends with it.
    for (const Case& c : cases) {
        const ProcessResult r = RunProcess(GateholdBinary(), {"list", c.kind});
        EXPECT_EQ(r.exitCode, 0) << c.kind << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.kind;
        for (const char* line : c.lines)
            EXPECT_TRUE(Has("\n" + r.out, "\n" + std::string(line) + "\n")) << c.kind << "\n"
                                                                            << r.out;
    }
    // A mistyped kind is a usage error, exit code 2, told on exactly one line of the error stream.
    const ProcessResult bad = RunProcess(GateholdBinary(), {"list", "scens"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(Has(bad.err, "did you mean \"scenes\"")) << bad.err;
    EXPECT_EQ(SplitLines(bad.err).size(), 1u) << bad.err;
}

TEST(ContentCommandsTest, DescribeTellsFieldsDefaultsAndReferencesAndSuggestsAMistypedType) {
    const ProcessResult pool = RunProcess(GateholdBinary(), {"describe", "ObjectPool"});
    EXPECT_EQ(pool.exitCode, 0) << pool.err;
    // The parts are looked for independently of each other, so the fields may be listed in another
    // order without failing the test.
    EXPECT_TRUE(Has(pool.out, "ObjectPool: component")) << pool.out;
    EXPECT_TRUE(Has(pool.out, "  baseSize ")) << pool.out;
    EXPECT_TRUE(Has(pool.out, "; default 0\n")) << pool.out;
    EXPECT_TRUE(Has(pool.out, "  references: template (_BaseObject)")) << pool.out;

    const ProcessResult typo = RunProcess(GateholdBinary(), {"describe", "ObjectPol"});
    EXPECT_EQ(typo.exitCode, 2);
    EXPECT_EQ(typo.out, "");
    // The error is compared whole, final newline included, so a change to its wording must be made
    // here too.
    EXPECT_EQ(
        typo.err,
        "describe: no type 'ObjectPol' (did you mean \"ObjectPool\"?) (gatehold list types)\n");
}

// Every shipped scene, template and record meets the schema of its kind, as an independent
// validator reads them; a template with a mistyped field, a wrong kind of value and an unknown
// tag does not.
TEST(ContentCommandsTest, TheShippedContentMeetsTheGeneratedSchemasAndFaultsDoNot) {
    TempDir dir;
    const fs::path schemas = dir.path() / "schemas";
    const ProcessResult made = RunProcess(GateholdBinary(), {"schema", schemas.string()});
    // Fatal on failure, since the later steps read the schemas this command writes.
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const char* file : {"scene.schema.json", "template.schema.json", "record.schema.json",
                             "records/WaveDefinitionNXT.schema.json", "vscode-settings.json"})
        EXPECT_TRUE(fs::exists(schemas / file)) << file;

    const fs::path content = GATEHOLD_CONTENT_DIR;
    std::vector<fs::path> scenes, templates;
    // Each entry of the scenes directory is taken as a scene, whatever its extension, while
    // templates are gathered from subdirectories too and filtered to .json files.
    for (const auto& e : fs::directory_iterator(content / "scenes"))
        scenes.push_back(e.path());
    for (const auto& e : fs::recursive_directory_iterator(content / "prefabs"))
        if (e.path().extension() == ".json") templates.push_back(e.path());
    std::vector<fs::path> records;
    // The path stands before the first tab, relative to the content root:
    // "records/waves/nova_waves.json\tWaveDefinitionNXT" gives records/waves/nova_waves.json below
    // it.
    for (const std::string& line :
         SplitLines(RunProcess(GateholdBinary(), {"list", "records"}).out))
        records.push_back(content / line.substr(0, line.find('\t')));
    // An empty list would leave the schema checks nothing to find fault with. The listing's exit
    // code is not looked at above, so the count of records is what catches a listing that came
    // back empty.
    ASSERT_FALSE(scenes.empty());
    ASSERT_FALSE(templates.empty());
    ASSERT_GT(records.size(), 10u);
    EXPECT_EQ(SchemaErrors(schemas / "scene.schema.json", scenes), "");
    EXPECT_EQ(SchemaErrors(schemas / "template.schema.json", templates), "");
    EXPECT_EQ(SchemaErrors(schemas / "record.schema.json", records), "");

    const fs::path bad = dir.path() / "bad.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the validator reads it.
    std::ofstream(bad) << R"({"name": "Pool", "tag": "Enemyy", "components": [)"
                       << R"({"type": "ObjectPool", "baseSise": 4},)"
                       << R"({"type": "ObjectPool", "baseSize": "four"}]})";
    const std::string errors = SchemaErrors(schemas / "template.schema.json", bad);
    EXPECT_TRUE(Has(errors, "/tag: ")) << errors;
    // An unknown field is reported at the object that holds it, with its name in the message,
    // while a value of the wrong kind is reported at its own pointer.
    EXPECT_TRUE(Has(errors, "/components/0: ") && Has(errors, "baseSise")) << errors;
    EXPECT_TRUE(Has(errors, "/components/1/baseSize: ")) << errors;
}

}  // namespace
}  // namespace gatehold::test
