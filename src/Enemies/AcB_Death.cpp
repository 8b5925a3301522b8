#include "Enemies/AcB_Death.h"

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/Base_Enemy.h"
#include "platform/data/Reflect.h"

void Enemies::AcB_Death::Reflect(platform::Registrar<Enemies::AcB_Death>& r) {
    GATEHOLD_FIELDS(r, m_DeathStates);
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
