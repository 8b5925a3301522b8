/*
 * Builds an arena of the shipped enemies and records what they pay out. The constructor loads the
 * content, points the reward hooks at one shared log and creates the pools. A test then calls
 * WarmAll to let the pools fill, MakeLine for the path, and Spawn, which needs the spawner "s"
 * that MakeLine sets up.
 */
#include "support/EnemyFixture.h"

#include "Enemies/EnemyRewards.h"
#include "core/GameplayStatistics.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace gatehold::test {

// Static because the hooks are lambdas without captures; it outlives each arena, so the
// constructor resets it.
RewardLog EnemyArena::rewards;

const std::vector<EnemyArena::Kind>& EnemyArena::Kinds() {
    static const std::vector<Kind> kinds = {
        {"Enemy_Small", "Snicker", "prefabs/enemies/snicker.json"},
        {"Enemy_CBT2", "Blobshead", "prefabs/enemies/blobshead.json"},
        {"Enemy_CH_Brawler01", "Brawler", "prefabs/enemies/brawler.json"},
        {"Enemy_DeathDrop", "Deathdrop", "prefabs/enemies/deathdrop.json"},
        {"Enemy_Flying", "Flying", "prefabs/enemies/flying.json"},
    };
    return kinds;
}

EnemyArena::EnemyArena() {
    LoadErrors errors;
    auto content = Content::Open(GATEHOLD_CONTENT_DIR, errors);
    SceneManager::Get().UseContent(content);
    AudioSystem::Get().LoadRegistry(*content, errors);
    // Uses ADD_FAILURE because the ASSERT macros return from the function, which a constructor
    // does not allow.
    for (auto& e : errors)
        ADD_FAILURE() << e.ToString();

    Create("Stats")->AddComponent<GameplayStatistics>();
    rewards = {};
    Enemies::EnemyRewards& hooks = Enemies::EnemyRewards::Current();
    hooks.IncreaseCombo = [](float v, const Vector3&) {
        rewards.combo += v;
        ++rewards.comboCalls;
    };
    hooks.AddScorePoints = [](float p) { rewards.score += p; };
    // Each payment is cut to a whole number before it is added, so two payments of 1.5 count as 2,
    // not 3.
    hooks.AddMoney = [](float m) { rewards.money += static_cast<int>(m); };
    hooks.DropSoul = [](const PooledObject& pool, int value, Transform*, BonusType bonus) {
        rewards.souls.push_back({pool.ID, value, bonus});
    };

    // Also keeps the pool in `pools`, which WarmAll waits on and PoolOf searches.
    auto addPool = [&](const std::string& id, const std::string& file, int size) {
        pools.push_back(AddPool(id, file, size));
    };
    for (const Kind& k : Kinds())
        addPool(k.pool, k.file, 4);
    addPool("FloatingText", "prefabs/floating_text.json", 4);
    addPool("BloodSplat", "prefabs/enemies/fx_blood_splat.json", 4);
    addPool("Fx_EnemySpawn", "prefabs/enemies/fx_enemy_spawn.json", 4);
    addPool("Fx_EnemyJump", "prefabs/enemies/fx_enemy_jump.json", 2);
    addPool("Fx_EnemyLand", "prefabs/enemies/fx_enemy_land.json", 2);
}

void EnemyArena::WarmAll() {
    ASSERT_TRUE(RunUntil(
        [&] {
            for (ObjectPool* p : pools)
                if (!p->isFullyInstanced) return false;
            // The inherited `pool` is not added to `pools` by this class, so it is checked
            // separately.
            return pool->isFullyInstanced;
        },
        5));
}

void EnemyArena::MakeLine() {
    Segment* start = MakeSegment("Start", {0, 0, 0}, 3, 3);
    Segment* mid = MakeSegment("Mid", {0, 0, 12}, 3, 3);
    Segment* end = MakeSegment("End", {0, 0, 24}, 3, 3);
    Link(start, {mid});
    Link(mid, {end});
    MakeSpawner("s", start)->Init();
}

Enemies::EnemyDefault* EnemyArena::Spawn(const std::string& poolID, float health, int money,
                                         BonusType bonus, float speed) {
    // The last argument of SpawnEnemy below must match the spawner name given in MakeLine.
    EnemySpawningValues v;
    v.m_Object = PooledObject(poolID);
    v.m_Health = health;
    v.m_Speed = speed;
    v.m_Money = money;
    v.m_SpawnPercent = 0.5f;
    v.m_BonusType = bonus;
    GameObject* go = manager->SpawnEnemy(v, "s", 0);
    // The result is nullptr when the manager hands back no object, so tests should check it before
    // use.
    return go ? go->GetComponent<Enemies::EnemyDefault>() : nullptr;
}

ObjectPool* EnemyArena::PoolOf(const std::string& id) const {
    for (ObjectPool* p : pools)
        if (p->PoolIndex == id) return p;
    return nullptr;
}

int EnemyArena::ActiveIn(const std::string& id) const {
    ObjectPool* p = PoolOf(id);
    // An unknown id also gives 0, so a misspelt one looks like an idle pool.
    return p ? p->ActiveObjects() : 0;
}

int EnemyArena::Plays(const std::string& name) const {
    int n = 0;
    for (const auto& e : AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play))
        if (e.name == name) ++n;
    return n;
}

}  // namespace gatehold::test
