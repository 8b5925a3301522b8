// Upgrader: a holder that upgrades what it keeps. An upgradable object put into it opens the
// upgrader and shows its level, the next level's cost and what the upgrade gives; button A (raw,
// either controller) upgrades it. Nothing is charged: the cost is only shown.
#pragma once

#include "Weapons/StuffHolder.h"
#include "platform/data/TypeInfo.h"

namespace platform {
class Animator;
class Text;
}  // namespace platform

namespace Weapons {

class IUpgradable;

class Upgrader : public StuffHolder {
  public:
    static void Reflect(platform::Registrar<Upgrader>& r);
    platform::Ref<platform::Text> m_Level;
    platform::Ref<platform::Text> m_Cost;
    platform::Ref<platform::Text> m_Decription;

    void StoreObject(platform::GameObject* obj) override;
    void UnstoreObject() override;
    void HolderStep() override;
    void UpdateObj();

  private:
    IUpgradable* Upgradable() const;
    void UpdateInfos();
    void PlayState(const char* state) const;
};

}  // namespace Weapons
