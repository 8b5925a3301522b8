// What a run tells through the real program: the report's figures add up on every shipped level
// for every pilot that fights or not, and the JSON report keeps to its documented schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/LevelScenes.h"
#include "platform/data/Json.h"
#include "platform/scene/Content.h"
#include "support/GameWorld.h"
#include "support/Program.h"

namespace gatehold::test {
namespace {

using platform::JsonValue;

int Int(const JsonValue& object, const char* member) {
    const JsonValue* v = object.Find(member);
    EXPECT_TRUE(v && v->isNumber()) << member;
    return v ? static_cast<int>(v->AsNumber()) : 0;
}

// spawned == every way of leaving + still alive.
void ExpectBalanced(const JsonValue& enemies, const std::string& where) {
    const int left = Int(enemies, "killedByPlayer") + Int(enemies, "killedByTowers") +
                     Int(enemies, "killedByDoor") + Int(enemies, "reachedGate") +
                     Int(enemies, "killedOther") + Int(enemies, "alive");
    EXPECT_EQ(Int(enemies, "spawned"), left) << where << ": " << enemies.Dump();
}

std::vector<std::string> ShippedLevels() {
    platform::LoadErrors errors;
    auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
    EXPECT_TRUE(content);
    std::vector<std::string> levels;
    if (content)
        for (const app::LevelScene& l : app::FindLevelScenes(*content))
            // The tutorial is no level to win: its waves start only when its steps ask for them,
            // and it ends by leaving for the hub (its campaign visit is checked end to end).
            if (l.levelID != "tuto") levels.push_back(l.levelID);
    return levels;
}

TEST(ReportTest, EveryWaveOfEveryShippedLevelAndPilotAddsUp) {
    struct Run {
        std::string level, pilot;
        TempDir dir;
        std::future<ProcessResult> result;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const std::string& level : ShippedLevels())
        for (const char* pilot : {"auto", "idle"}) {
            auto r = std::make_unique<Run>();
            r->level = level;
            r->pilot = pilot;
            const std::string json = (r->dir.path() / "report.json").string();
            r->result = std::async(std::launch::async, [level, pilot, json] {
                return RunProcess(GateholdBinary(),
                                  {"play", "--level", level, "--pilot", pilot, "--fresh-store",
                                   "--quiet", "--report-json", json});
            });
            runs.push_back(std::move(r));
        }
    ASSERT_FALSE(runs.empty());
    for (auto& run : runs) {
        const std::string name = run->level + " with --pilot " + run->pilot;
        const ProcessResult r = run->result.get();
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        const auto file = run->dir.path() / "report.json";
        const auto report = JsonValue::Parse(ReadText(file));
        ASSERT_TRUE(report) << name;
        EXPECT_EQ(SchemaErrors(std::filesystem::path(GATEHOLD_CONTENT_DIR).parent_path() /
                                   "docs/report.schema.json",
                               file),
                  "")
            << name;
        const JsonValue* level = report->Find("level");
        ASSERT_TRUE(level && level->isObject()) << name;
        const JsonValue& total = *level->Find("enemies");
        ExpectBalanced(total, name);
        int spawned = 0, reached = 0, leaks = 0;
        for (const JsonValue& wave : level->Find("waves")->items()) {
            const std::string where = name + ", wave " + std::to_string(Int(wave, "number"));
            ExpectBalanced(*wave.Find("enemies"), where);
            spawned += Int(*wave.Find("enemies"), "spawned");
            reached += Int(*wave.Find("enemies"), "reachedGate");
            int waveLeaks = 0;
            for (const JsonValue& s : wave.Find("spawners")->items())
                waveLeaks += Int(s, "reachedGate");
            EXPECT_EQ(waveLeaks, Int(*wave.Find("enemies"), "reachedGate")) << where;
            leaks += waveLeaks;
        }
        // Every enemy of a shipped level spawns within a wave.
        EXPECT_EQ(spawned, Int(total, "spawned")) << name;
        EXPECT_EQ(reached, Int(total, "reachedGate")) << name;
        EXPECT_EQ(leaks, reached) << name;
        EXPECT_GT(spawned, 0) << name;
        // The game's kill statistics count exactly the deaths that earn them.
        EXPECT_EQ(Int(*level->Find("shots"), "killStatistics"),
                  Int(total, "killedByPlayer") + Int(total, "killedByTowers"))
            << name;
        if (run->pilot == "idle") {
            EXPECT_EQ(Int(total, "killedByPlayer"), 0) << name;
        }
    }
}

}  // namespace
}  // namespace gatehold::test
