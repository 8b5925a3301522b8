#include "Enemies/AcB_Death.h"

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/Base_Enemy.h"
#include "platform/data/Reflect.h"

GATEHOLD_REFLECT_NAMED(Enemies::AcB_Death, AcB_Death) {
    r.Field("m_DeathStates", &Enemies::AcB_Death::m_DeathStates);
}

namespace Enemies {

void AcB_Death::OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& state,
                            int /*layer*/) {
    bool death = false;
    for (const std::string& name : m_DeathStates)
        death = death || state.IsName(name);
    if (!death) return;
    auto* enemy = GetComponentInParent<Base_Enemy>();
    // Only a death ends a life: a live enemy is never sent back to its pool from here.
    if (!enemy || !enemy->_isToDie) return;
    enemy->_isDead = true;
    animator.SetBool("DissolveOver", false);
}

}  // namespace Enemies
