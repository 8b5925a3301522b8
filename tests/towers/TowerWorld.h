// The enemy arena with what towers need: a wallet, the stored arrows, the target finder, the
// towers' effect pools, and helpers to place build points or towers of the shipped content and
// to put real enemies where a test wants them.
#pragma once

#include <string>

#include "platform/scene/Scene.h"
#include "support/EnemyFixture.h"
#include "towers/TowerDefault.h"

class TowerHandler;
class Wallet;

namespace gatehold::test {

// Drives a tower frame by frame, as its build point does.
class TowerDriver : public platform::Component {
  public:
    void Update() override {
        if (TowerDefault* t = tower.Get()) t->OnUpdate();
    }
    platform::Ref<TowerDefault> tower;
};

class TowerWorld : public EnemyArena {
  protected:
    TowerWorld();

    // A build point of the shipped template at `at`.
    TowerHandler* BuildPoint(const platform::Vector3& at);
    // A tower of the shipped template `file`, standing at `at` with its reload full, driven
    // every frame.
    template <class T>
    T* Tower(const std::string& file, const platform::Vector3& at) {
        return dynamic_cast<T*>(PlaceTower(file, at));
    }
    // A real enemy of `pool` standing still at `at`.
    Enemies::EnemyDefault* EnemyAt(const platform::Vector3& at, float health,
                                   const std::string& pool = "Enemy_Small", float speed = 0);
    void SetMoney(float amount);
    float Money() const;
    int Stat(const std::string& key) const;

    Wallet* wallet = nullptr;

  private:
    TowerDefault* PlaceTower(const std::string& file, const platform::Vector3& at);
    platform::Scene* Load(const std::string& json);
    int m_Loaded = 0;
};

}  // namespace gatehold::test
