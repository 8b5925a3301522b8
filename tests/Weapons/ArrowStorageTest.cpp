// Stored special arrows: the bow's recharge of the process-wide counts, unlocks, unlock sounds,
// and the checks that keep the projectile table, the storage's tables and the cooldowns indexed
// alike (reported by loading, hence by `gatehold check`).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Weapons/Bow_Upgradable.h"
#include "platform/scene/SceneManager.h"
#include "support/BowFixture.h"
#include "support/ContentFixture.h"
#include "support/LogCount.h"

namespace gatehold::test {
namespace {

using ::testing::HasSubstr;
using Weapons::ArrowStorage;

// BowWorld supplies a bow, a storage and their shared table. The counts, cooldowns and unlocks are
// read through static calls on ArrowStorage, while the recharging takes place as frames run.
class ArrowStorageTest : public BowWorld {};

// Follows kind 1, with its 2 s cooldown, from empty to full and on to the first arrow spent. Kind
// 0, with 10 s, stays at one arrow over the same 5 s.
TEST_F(ArrowStorageTest, EveryCountedKindGainsAnArrowPerCooldownUntilFull) {
    // Cooldowns {10, 2, 10, 1}, two arrows per counted kind; kind 3 is the unlimited plain arrow.
    Frame();
    EXPECT_EQ(ArrowStorage::Count(0), 1);  // the first arrow arrives on the first frame
    EXPECT_EQ(ArrowStorage::Count(1), 1);
    // Kind 3 has a cooldown of 1 s in the list but is not counted, so it stays at 0 here and after
    // 5 s.
    EXPECT_EQ(ArrowStorage::Count(3), 0);
    EXPECT_FLOAT_EQ(ArrowStorage::Cooldown(1), 2);
    RunFor(1.0f);
    EXPECT_EQ(ArrowStorage::Count(1), 1);
    EXPECT_NEAR(ArrowStorage::Cooldown(1), 1.0f, 0.03f);
    // Brings the total to 2.05 s, just past the cooldown, so the second arrow has arrived.
    RunFor(1.05f);
    EXPECT_EQ(ArrowStorage::Count(1), 2);
    // Full: the timer stays at the full value until an arrow is spent.
    RunFor(3.0f);
    EXPECT_EQ(ArrowStorage::Count(1), 2);
    EXPECT_FLOAT_EQ(ArrowStorage::Cooldown(1), 2);
    EXPECT_EQ(ArrowStorage::Count(0), 1);
    EXPECT_EQ(ArrowStorage::Count(3), 0);
    // Spends one arrow of a full kind. The timer, held at 2 until now, starts to run on the next
    // frame.
    ArrowStorage::SetCount(1, 1);
    Frame();
    EXPECT_LT(ArrowStorage::Cooldown(1), 2.0f);
}

TEST_F(ArrowStorageTest, UnlocksIgnoreThePlainArrowAndIndicesPastTheArrays) {
    // The plain arrow, then a negative index, the first index past the four entries and one far
    // beyond. Each must be ignored without touching a neighbour.
    for (int i : {3, -1, 4, 99})
        ArrowStorage::UnlockArrow(i);
    for (int i = 0; i < ArrowStorage::Size(); ++i)
        EXPECT_FALSE(ArrowStorage::IsUnlocked(i)) << i;
    ArrowStorage::UnlockArrow(2);
    EXPECT_TRUE(ArrowStorage::IsUnlocked(2));
    // Reading past the arrays is allowed too and gives the locked and empty answers.
    EXPECT_FALSE(ArrowStorage::IsUnlocked(99));
    EXPECT_EQ(ArrowStorage::Count(99), 0);
}

// The sniper bonus has no sound assigned in this fixture, so nothing is played. The log is a
// reference, so it shows the second call's sound without being fetched again.
TEST_F(ArrowStorageTest, AnUnlockSoundPlaysOnlyForAMappedBonus) {
    auto& audio = platform::AudioSystem::Get().Log();
    ArrowStorage::PlayArrowUnlockSound(BonusType::sniperArrow);
    EXPECT_TRUE(audio.empty());
    ArrowStorage::PlayArrowUnlockSound(BonusType::explosiveArrow);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio.back().name, "Unlock");
}

// The counts outlive a storage object, so a new one has to clear what the previous level left: the
// arrow gained on the first frame and the unlocked kind 1.
TEST_F(ArrowStorageTest, ANewLevelsStorageStartsEmptyAndLocked) {
    Frames(3);
    ArrowStorage::UnlockArrow(1);
    auto* next = Create("NextLevelStorage")->AddComponent<ArrowStorage>();
    next->m_WeaponsProjectiles.emplace_back(table, "records/table.json");
    // Called by hand once the table is in place, because the size of 4 comes from it. No frame
    // follows, as the bow would at once add the first arrow and hide the reset.
    next->Awake();
    EXPECT_EQ(ArrowStorage::Size(), 4);
    EXPECT_EQ(ArrowStorage::Count(0), 0);
    EXPECT_FALSE(ArrowStorage::IsUnlocked(1));
}

// The bow lives on the rig and outlives levels: without a storage (the hub) its counted kinds read
// empty and nothing is recharged; the next level's storage is picked up on its first frame.
TEST_F(ArrowStorageTest, TheBowFollowsWhicheverStorageTheCurrentLevelBrings) {
    Frames(2);
    platform::Destroy(storage->gameObject());
    // Gives the destruction a frame to take effect before the counts are touched.
    Frame();
    // Clears the arrow gained earlier, so that any recharge during the next three frames would
    // show as a count above 0.
    ArrowStorage::SetCount(1, 0);
    Frames(3);
    EXPECT_EQ(ArrowStorage::Count(1), 0);
    const std::vector<MenuInfo> menu = bow->GetMenuInfo();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_FALSE(menu[1].isValid);
    // The plain arrow is unlimited and so stays available without a storage.
    EXPECT_TRUE(menu[3].isValid);

    auto* next = Create("NextLevelStorage")->AddComponent<ArrowStorage>();
    next->m_WeaponsProjectiles.emplace_back(table, "records/table.json");
    next->Awake();
    Frame();
    // The first arrow arrives on the first frame again, which shows that the bow found the new
    // storage by itself.
    EXPECT_EQ(ArrowStorage::Count(1), 1);
    EXPECT_EQ(log().Count(platform::LogLevel::Error), 0);
}

// --- Data checks --------------------------------------------------------------------------------

class ProjectileTableDataTest : public GameWorldTest {
  protected:
    // A valid table: three counted kinds, then the plain arrow at index 3 with amount 0, bonus
    // none and no cooldown. The tests below load it as it is or break it in one place.
    static constexpr const char* kTable = R"({"type": "SpecialWeaponProjectiles",
        "m_ProjectilesInfo": [
          {"m_Proj": "Arrow_Sniper", "m_MaxAmount": 1, "m_Cooldown": 5, "m_BonusType": "sniperArrow"},
          {"m_Proj": "Arrow_Explosive", "m_MaxAmount": 2, "m_Cooldown": 5, "m_BonusType": "explosiveArrow"},
          {"m_Proj": "Arrow_Multi", "m_MaxAmount": 2, "m_Cooldown": 5, "m_BonusType": "multiArrow"},
          {"m_Proj": "Arrow", "m_MaxAmount": 0, "m_BonusType": "none",
           "m_Info": {"m_Color": [1, 1, 1, 1], "m_NeedConfirm": false}}]})";

    // Loads a scene and returns its faults from both channels, first those collected by the
    // loader, then those logged as errors. Records the scene refers to must already be written to
    // files.
    std::vector<std::string> LoadScene(const std::string& json) {
        files.Scene("Level", json);
        platform::SceneManager::Get().UseContent(files.content());
        platform::LoadErrors errors;
        platform::SceneManager::Get().LoadSceneNow("Level", &errors);
        // Faults the game survives load and are logged as errors; the check lists them.
        std::vector<std::string> out;
        for (const auto& e : errors)
            out.push_back(e.ToString());
        for (std::string& text : LoggedTexts(log(), platform::LogLevel::Error))
            out.push_back(std::move(text));
        return out;
    }
    ContentFixture files;
};

TEST_F(ProjectileTableDataTest, ASoundTableLoadsWithItsMenuEntries) {
    files.Write("records/t.json", kTable);
    platform::SceneManager::Get().UseContent(files.content());
    platform::LoadErrors errors;
    auto t = platform::SceneManager::Get().LoadRecord<Weapons::SpecialWeaponProjectiles>(
        "records/t.json", &errors);
    // An ASSERT, since the record is dereferenced below.
    ASSERT_TRUE(t);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(t->Count(), 4);
    EXPECT_EQ(t->IndexOf(BonusType::multiArrow), 2);
    EXPECT_EQ(t->At(3)->m_Info.m_Color, platform::Color::White());
    EXPECT_FALSE(t->At(3)->m_Info.m_NeedConfirm);
}

// One scene with four faults: a table without the plain arrow at index 3, too few cooldowns, a
// zero cooldown, and two tables in one storage that disagree.
TEST_F(ProjectileTableDataTest, TablesCooldownsAndStoragesIndexedDifferentlyAreReported) {
    std::string swapped = kTable;
    // The plain arrow moved to index 2, the multi-arrow to 3.
    const std::string plain = R"({"m_Proj": "Arrow", "m_MaxAmount": 0, "m_BonusType": "none",
           "m_Info": {"m_Color": [1, 1, 1, 1], "m_NeedConfirm": false}})";
    const std::string multi =
        R"({"m_Proj": "Arrow_Multi", "m_MaxAmount": 2, "m_Cooldown": 5, "m_BonusType": "multiArrow"})";
    // Swaps the two entries by way of a placeholder. Writing one directly over the other would
    // leave two equal texts, and the next find could pick the wrong one. Both strings must match
    // kTable to the last space: otherwise find gives npos and replace throws.
    swapped.replace(swapped.find(plain), plain.size(), "@");
    swapped.replace(swapped.find(multi), multi.size(), plain);
    swapped.replace(swapped.find("@"), 1, multi);
    files.Write("records/good.json", kTable);
    files.Write("records/swapped.json", swapped);
    // Three values for four entries, and a 0 at index 1, which is a counted kind. Each is reported
    // separately.
    files.Write("records/cd.json",
                R"({"type": "ArrowsCooldownConfig", "m_CooldownValues": [5, 0, 5]})");
    const auto errors = LoadScene(R"({"objects": [
        {"name": "Bow", "components": [{"type": "Bow", "m_Projectiles": "records/good.json",
                                        "m_ProjectilesCooldowns": "records/cd.json"}]},
        {"name": "Storage", "components": [{"type": "ArrowStorage",
            "m_WeaponsProjectiles": ["records/good.json", "records/swapped.json"]}]}]})");
    // Contains, not ElementsAre: the messages may come in any order and among others.
    EXPECT_THAT(errors, testing::Contains(HasSubstr(
                            "records/swapped.json: /m_ProjectilesInfo/3: entry 3 must be the plain "
                            "arrow (m_MaxAmount 0, m_BonusType none)")));
    EXPECT_THAT(errors, testing::Contains(HasSubstr("3 cooldowns for 4 projectile-table entries")));
    EXPECT_THAT(errors,
                testing::Contains(HasSubstr("cooldown 1 of a counted kind must be above 0")));
    // The first table is the reference for the rest, and index 2 is the first place where the
    // swapped one differs.
    EXPECT_THAT(errors, testing::Contains(HasSubstr(
                            "/objects/1/components/0/m_WeaponsProjectiles/1: differs from "
                            "the first table (entry 2 is \"Arrow\" (none) against "
                            "\"Arrow_Multi\" (multiArrow))")));
}

// --- The upgradable bow -------------------------------------------------------------------------

class BowUpgradableTest : public BowWorld {};

// Two entries, for levels 0 and 4, are filled out to five. With t = k / 4 the multiplier is 1 +
// 0.25k and the cost 100 + 100k, so level 3 has 1.75 and 400.
TEST_F(BowUpgradableTest, LevelsAreInterpolatedBetweenTheFirstAndTheLastEntry) {
    auto* b = Create("Upgradable")->AddComponent<Weapons::Bow_Upgradable>();
    b->m_Upgrades = {{0, 1, 100}, {4, 2, 500}};
    Frame();  // before its first frame
    ASSERT_EQ(b->m_Upgrades.size(), 5u);
    // Expected state at one level: its multiplier, the price of reaching it, and the text shown
    // while the bow is at it, which speaks of the next level.
    struct Level {
        float ratio;
        int cost;
        std::string info;
    };
    // The percentage is relative to the current level, so it shrinks although the steps are equal:
    // 1.25 / 1 gives 25, 1.5 / 1.25 gives 20, 1.75 / 1.5 gives 17 and 2 / 1.75 gives 14.
    const std::vector<Level> levels = {
        {1.0f, 100, "Next Upgrade : level 1 with 25% more damage and speed !"},
        {1.25f, 200, "Next Upgrade : level 2 with 20% more damage and speed !"},
        {1.5f, 300, "Next Upgrade : level 3 with 17% more damage and speed !"},
        {1.75f, 400, "Next Upgrade : level 4 with 14% more damage and speed !"},
        {2.0f, 500, "Level MAX !"}};
    for (size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b->GetcurrentLevel(), static_cast<int>(k));
        EXPECT_FLOAT_EQ(b->m_Upgrades[k].powerMultiplicator, levels[k].ratio);
        EXPECT_EQ(b->m_Upgrades[k].cost, levels[k].cost);
        EXPECT_EQ(b->GetUpgradeInfos(), levels[k].info);
        // The cost asked for is the next level's, and 0 once there is none.
        EXPECT_EQ(b->Getcost(), k + 1 < levels.size() ? levels[k + 1].cost : 0);
        b->OnUpgrade();
        // The loop upgrades five times but there are only four steps. The index is capped because
        // the last call has to leave the bow at level 4 with its ratio of 2.
        EXPECT_FLOAT_EQ(b->m_ratio, levels[std::min(k + 1, levels.size() - 1)].ratio);
    }
    EXPECT_EQ(b->GetcurrentLevel(), 4);
}

// Calls the interpolation directly, without a frame. The list gets one entry per level from 0 to
// the last, so a first level of 1 leaves entry 0 at zero.
TEST_F(BowUpgradableTest, CostsRoundToTensAndLevelsBelowTheFirstStayEmpty) {
    auto* b = Create("Upgradable")->AddComponent<Weapons::Bow_Upgradable>();
    b->m_Upgrades = {{1, 1, 105}, {3, 1.6f, 333}};
    b->InterpolateUpgrades();
    ASSERT_EQ(b->m_Upgrades.size(), 4u);
    EXPECT_EQ(b->m_Upgrades[0].cost, 0);
    EXPECT_EQ(b->m_Upgrades[0].powerMultiplicator, 0);
    // t = k / 3: 181 -> 180, 257 -> 260, 333 -> 330.
    EXPECT_EQ(b->m_Upgrades[1].cost, 180);
    EXPECT_EQ(b->m_Upgrades[2].cost, 260);
    EXPECT_EQ(b->m_Upgrades[3].cost, 330);
    // A single level: the last entry itself.
    b->m_Upgrades = {{0, 1.5f, 100}};
    b->InterpolateUpgrades();
    ASSERT_EQ(b->m_Upgrades.size(), 1u);
    EXPECT_FLOAT_EQ(b->m_Upgrades[0].powerMultiplicator, 1.5f);
    // The only level is also the highest, so the bow starts out at its maximum and has nothing to
    // sell.
    EXPECT_EQ(b->GetUpgradeInfos(), "Level MAX !");
    EXPECT_EQ(b->Getcost(), 0);
}

}  // namespace
}  // namespace gatehold::test
