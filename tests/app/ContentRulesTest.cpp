// The content check's rules for what the game would trip on: names that name nothing, indices
// outside their lists and numbers outside their sane range, each reported at its pointer, on a
// copy of the shipped content with one fault of each kind put in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/scene/ContentCheck.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

// A copy of the shipped content whose files are edited as JSON.
class ContentCopy {
  public:
    ContentCopy() { fs::copy(GATEHOLD_CONTENT_DIR, root(), fs::copy_options::recursive); }
    fs::path root() const { return m_Dir.path() / "content"; }

    Json& File(const std::string& path) {
        auto it = m_Open.find(path);
        if (it == m_Open.end())
            it = m_Open.emplace(path, Json::parse(ReadText(root() / path))).first;
        return it->second;
    }
    void Save() {
        for (const auto& [path, json] : m_Open)
            std::ofstream(root() / path, std::ios::trunc) << json.dump(2);
    }
    // The first component of `type` in a scene or template file (depth first), and its pointer.
    std::pair<Json*, std::string> Component(const std::string& path, const std::string& type) {
        std::pair<Json*, std::string> found{nullptr, ""};
        std::function<void(Json&, const std::string&)> walk = [&](Json& j, const std::string& at) {
            if (found.first) return;
            if (j.is_object()) {
                if (j.contains("type") && j["type"] == type &&
                    at.find("/components/") != std::string::npos) {
                    found = {&j, at};
                    return;
                }
                for (auto& [key, value] : j.items())
                    walk(value, at + "/" + key);
            } else if (j.is_array()) {
                for (size_t i = 0; i < j.size(); ++i)
                    walk(j[i], at + "/" + std::to_string(i));
            }
        };
        walk(File(path), "");
        return found;
    }

  private:
    TempDir m_Dir;
    std::map<std::string, Json> m_Open;
};

TEST(ContentRulesTest, WhatTheGameWouldTripOnIsReportedAtItsPointer) {
    ContentCopy copy;
    std::vector<std::string> expected;
    auto expect = [&](const std::string& file, const std::string& pointer,
                      const std::string& what) {
        expected.push_back(file + ": " + pointer + ": " + what);
    };
    const std::string level = "scenes/NOVA_01.json";
    const std::string waves = "records/waves/nova_waves.json";

    // Names that name nothing: an enemy kind's pool, a projectile table's pool, a template's
    // pooled field, the scene a level leaves for.
    copy.File(waves)["m_AvailableEnemies"][0] = "Enemy_Smal";
    expect(waves, "/m_AvailableEnemies/0",
           "no pool ID \"Enemy_Smal\" is declared anywhere in the content (did you mean "
           "\"Enemy_Small\"?)");
    copy.File("records/projectiles/bow.json")["m_ProjectilesInfo"][1]["m_Proj"] = "Arrow_Nowhere";
    expect("records/projectiles/bow.json", "/m_ProjectilesInfo/1/m_Proj",
           "no pool ID \"Arrow_Nowhere\" is declared anywhere in the content");
    auto [enemy, enemyAt] = copy.Component("prefabs/enemies/brawler.json", "EnemyDefault");
    ASSERT_NE(enemy, nullptr);
    (*enemy)["m_Soul"] = "Sould";
    expect("prefabs/enemies/brawler.json", enemyAt + "/m_Soul",
           "no pool ID \"Sould\" is declared anywhere in the content (did you mean \"Soul\"?)");
    copy.File("records/scenes/hub_01.json")["m_Scene"] = "HUB_02";
    expect("records/scenes/hub_01.json", "/m_Scene",
           "no scene \"HUB_02\" in the scene table (did you mean \"HUB_01\"?)");

    // Indices outside their lists.
    auto [director, directorAt] = copy.Component(level, "WavesManagerTwo");
    ASSERT_NE(director, nullptr);
    (*director)["m_CurrentWaveID"] = -1;
    const size_t waveCount = copy.File(waves)["m_Waves"].size();
    expect(level, directorAt + "/m_CurrentWaveID",
           "m_CurrentWaveID -1 is outside 0 to " + std::to_string(waveCount - 1) + "; 0 is used");

    // Numbers outside their sane range: a pool, a kind's health and speed, a walker's speed, a
    // walkway's width, a row's width, a blast, a counted arrow kind's cooldown.
    auto [pool, poolAt] = copy.Component(level, "ObjectPool");
    ASSERT_NE(pool, nullptr);
    (*pool)["baseSize"] = 1000000000;
    expect(level, poolAt + "/baseSize", "baseSize 1000000000 is outside 0 to 4096; 4096 is used");
    copy.File(waves)["m_EnemiesStats"][0]["Health"] = -5;
    expect(waves, "/m_EnemiesStats/0/Health", "Health -5 is outside 0 to 1000000; 0 is used");
    copy.File(waves)["m_EnemiesStats"][1]["Speed"] = 1e6;
    expect(waves, "/m_EnemiesStats/1/Speed", "Speed 1000000 is outside 0 to 100; 100 is used");
    auto [agent, agentAt] = copy.Component("prefabs/enemies/snicker.json", "NavMeshAgent");
    ASSERT_NE(agent, nullptr);
    (*agent)["speed"] = 5000;
    expect("prefabs/enemies/snicker.json", agentAt + "/speed",
           "speed 5000 is outside 0 to 100; 100 is used");
    auto [segment, segmentAt] = copy.Component(level, "Segment");
    ASSERT_NE(segment, nullptr);
    (*segment)["Point1"] = 1e6;
    expect(level, segmentAt + "/Point1", "Point1 1000000 is outside 0 to 100; 100 is used");
    Json& grid = copy.File(waves)["m_Waves"][0]["m_Spawners"].begin().value();
    grid["m_WavesRows"][0]["m_EnemiesInLine"] = Json(std::vector<int>(100000, -1));
    expect(waves,
           "/m_Waves/0/m_Spawners/" + copy.File(waves)["m_Waves"][0]["m_Spawners"].begin().key() +
               "/m_WavesRows/0/m_EnemiesInLine",
           "100000 cells in a row; at most 64 are used");
    auto [blast, blastAt] = copy.Component("prefabs/arrows/arrow_explosive.json", "ExplosiveArrow");
    ASSERT_NE(blast, nullptr);
    (*blast)["m_radius"] = 1e5;
    expect("prefabs/arrows/arrow_explosive.json", blastAt + "/m_radius",
           "m_radius 100000 is outside 0 to 100; 100 is used");

    // Worth a look, but no fault: a gate strength that is not a multiple of 10.
    auto [gate, gateAt] = copy.Component(level, "DoorManager");
    ASSERT_NE(gate, nullptr);
    (*gate)["m_Maxhealth"] = 7;
    copy.Save();

    const platform::ContentCheckResult result = platform::CheckContent(copy.root().string());
    std::vector<std::string> errors;
    for (const platform::LoadError& e : result.errors)
        errors.push_back(e.ToString());
    for (const std::string& line : expected)
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end())
            << "missing: " << line << "\namong:\n" << ::testing::PrintToString(errors);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(
        result.warnings[0].ToString(),
        level + ": " + gateAt +
            "/m_Maxhealth: strength 7 is not a multiple of 10: each "
            "arrival costs a tenth of it, and the door breaks at arrival 11 (the level is lost "
            "at the next)");
}

TEST(ContentRulesTest, TheShippedContentHasNoWarnings) {
    const platform::ContentCheckResult result = platform::CheckContent(GATEHOLD_CONTENT_DIR);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.warnings.empty());
}

}  // namespace
}  // namespace gatehold::test
