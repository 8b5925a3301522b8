/*
 * Extends the headless world with what towers need around them: a line, a wallet, effect pools,
 * the arrow storage and the target finder. Points and towers are made by writing a small scene as
 * text and loading it, so they come through the same loader and templates as game content. Enemies
 * are taken from the spawn helper and then moved into place. Money is written straight into the
 * wallet, so a test can set any balance.
 */
#include "towers/TowerWorld.h"

#include <utility>

#include "core/GameplayStatistics.h"
#include "platform/object/Transform.h"
#include "platform/scene/SceneManager.h"
#include "scoring/Wallet.h"
#include "towers/TowerHandler.h"

using namespace platform;

namespace gatehold::test {

TowerWorld::TowerWorld() {
    MakeLine();
    wallet = Create("Wallet")->AddComponent<Wallet>();
    const std::pair<const char*, const char*> effects[] = {
        {"Fx_TowerMuzzle", "prefabs/fx/fx_tower_muzzle.json"},
        {"Fx_TowerCanonHit", "prefabs/fx/fx_tower_canon_hit.json"},
        {"Fx_TowerPhaseHit", "prefabs/fx/fx_tower_phase_hit.json"}};
    for (const auto& [pool, file] : effects)
        pools.push_back(AddPool(pool, file, 2));
    // The storage and the finder are loaded last, in a scene of their own that stays beside the
    // ones loaded later.
    Load(R"({"objects": [
        {"name": "Storage", "components": [{"type": "ArrowStorage",
                                            "m_WeaponsProjectiles": ["records/projectiles/bow.json"]}]},
        {"name": "Finder", "components": [{"type": "TowerTargetFinder"}]}]})");
}

// A counter gives each scene its own name, TOWERS0, TOWERS1 and so on, so several can be loaded in
// one test. A failed load fails the test with the first error but returns null, which callers must
// check.
Scene* TowerWorld::Load(const std::string& json) {
    LoadErrors errors;
    const std::string name = "TOWERS" + std::to_string(m_Loaded++);
    Scene* s =
        SceneManager::Get().LoadSceneFromText(name, json, &errors, "scenes/" + name + ".json");
    EXPECT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
    return s;
}

// The coordinates are written into the text with six decimals, so 0.5 becomes 0.500000.
TowerHandler* TowerWorld::BuildPoint(const Vector3& at) {
    Scene* s = Load(R"({"objects": [{"name": "Point", "prefab": "prefabs/towers/build_point.json",
        "position": [)" +
                    std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                    std::to_string(at.z) + "]}]}");
    return s ? s->FindByPath("Point")->GetComponent<TowerHandler>() : nullptr;
}

// Places a tower without a build point, so the set-up is called here by hand. The driver gets the
// tower only after that.
TowerDefault* TowerWorld::PlaceTower(const std::string& file, const Vector3& at) {
    Scene* s = Load(R"({"objects": [{"name": "Tower", "prefab": ")" + file + R"(", "position": [)" +
                    std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                    std::to_string(at.z) + "]}]}");
    if (!s) return nullptr;
    GameObject* go = s->FindByPath("Tower");
    TowerDefault* tower = go->GetComponentInChildren<TowerDefault>();
    tower->OnSetup();
    // Starts with a full reload already waited, so the first shot does not have to wait for one.
    if (const TowerUpgrade* L = tower->Level()) tower->m_time = L->timeBetweenEffect;
    go->AddComponent<TowerDriver>()->tower = tower;
    return tower;
}

// The position is set after the spawn and replaces whatever place the spawn chose. A failed spawn
// is reported and gives null.
Enemies::EnemyDefault* TowerWorld::EnemyAt(const Vector3& at, float health,
                                           const std::string& poolID, float speed) {
    Enemies::EnemyDefault* e = Spawn(poolID, health, 0, BonusType::none, speed);
    EXPECT_NE(e, nullptr);
    if (e) e->transform()->SetPosition(at);
    return e;
}

void TowerWorld::SetMoney(float amount) {
    wallet->p_Money = amount;
}

float TowerWorld::Money() const {
    return wallet->p_Money;
}

int TowerWorld::Stat(const std::string& key) const {
    return GameplayStatistics::GetIntValue(key);
}

}  // namespace gatehold::test
