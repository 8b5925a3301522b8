// Enemy_Soul: the floating soul a dying enemy (or a soul popper) leaves behind. It grows in over
// a second, rises out of reach over 15 s, and an arrow passing through it once it is fully grown
// grants its bonus to the weapon that launched the arrow: a special arrow, money or ultimate
// charge. Pooled: deactivating it returns it to its pool.
//
// The bonus's look, sounds and grants come from the soul's table, looked up by kind. A kind the
// table lacks grants nothing and shows nothing, but the soul still pops and goes home (with a
// warning). Missing managers, display, pools or pool answers skip only their own step.
#pragma once

#include <vector>

#include "Weapons/BonusType.h"
#include "Weapons/IPassTrough.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "scoring/BonusSoul.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

class Enemy_Soul : public platform::Component, public Weapons::IPassTrough {
  public:
    static void Reflect(platform::Registrar<Enemy_Soul>& r);
    // Configuration.
    PooledObject m_PopFx;
    PooledObject m_TextFeedback;
    std::vector<BonusSoul> m_SoulTab = std::vector<BonusSoul>(4);
    platform::Ref<platform::GameObject> m_Ring;
    platform::SoundEffect m_SoulOnSpawn;
    float m_MoneyMultiplier = 10;

    // State.
    int m_Value = 0;
    BonusType m_CurrentBonus = BonusType::none;
    bool m_CanBeHit = false;

    static constexpr float kGrowTime = 1.0f;
    static constexpr float kRiseHeight = 50.0f;
    static constexpr float kRiseTime = 15.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts a soul just taken from its pool at `calledBy` with `value` and `bonusForced`
    // (`random` draws a kind of the table).
    void Initialize(int value, platform::Transform* calledBy, BonusType bonusForced);
    void OnPassTrough(platform::GameObject* launcher, const platform::RaycastHit& hit,
                      Weapons::Projectile* projectile) override;
    void GetHit(BonusType bonus, platform::GameObject* from);
    void DoBonus(BonusType bonus, platform::GameObject* from);
    void ChangeModel(BonusType bonus);
    // The first table entry of that kind, or nullptr.
    const BonusSoul* GetBonusSoulData(BonusType bonus) const;
    void OnTooFar();
    platform::Routine Depop(BonusType bonus, float wait, bool playSound);

    // What a dying enemy calls (the default EnemyRewards::DropSoul): takes a soul from `pool`
    // and starts it at `source`. An empty pool answer drops nothing.
    static void DropFrom(const PooledObject& pool, int value, platform::Transform* source,
                         BonusType bonus);

  private:
    platform::Collider* SoulCollider();
    void ShowText(const std::string& text, TextColor color, float yOffset) const;
    void PlacePopFx() const;

    platform::Ref<platform::Collider> m_Collider;
};
