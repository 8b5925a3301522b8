// Combinator: a dispenser of shotgun arrows that absorbs arrows shot through it. Each arrow that
// passes it becomes one more pellet group of the shotgun arrow waiting in it (its own pool, one
// pellet, dispersion 2, draw 0.15 to 0.3) and leaves the air; after m_MaxArrowCombined arrows it
// refuses more and says so. Its display lists what was absorbed.
#pragma once

#include <string>

#include "Weapons/Distributor.h"
#include "Weapons/IPassTrough.h"
#include "platform/data/TypeInfo.h"

namespace platform {
class Text;
}

namespace Weapons {

class ShotGunArrow;

class Combinator : public Distributor, public IPassTrough {
  public:
    static void Reflect(platform::Registrar<Combinator>& r);
    static constexpr const char* kEmptyText = "Pas de fleche";
    static constexpr const char* kFullText = "MAX ARROW REACH";

    int m_MaxArrowCombined = 5;
    platform::Ref<platform::Text> m_CombineDisplay;

    platform::Ref<ShotGunArrow> m_CurrentShotGunArrow;
    int m_NbCombine = 0;

    void OnSpawnObject() override;
    void OnPassTrough(platform::GameObject* _launcher, const platform::RaycastHit& _hit,
                      Projectile* _projectile) override;

  private:
    std::string& DisplayText() const;
    std::string m_NoDisplay;
};

}  // namespace Weapons
