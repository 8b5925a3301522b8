// AcB_Death: sits next to the enemy's animator and ends deaths that do not dissolve: when the
// animator leaves a death state of a dying enemy, the enemy is marked dead.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/object/Component.h"

namespace Enemies {

class AcB_Death : public platform::Component, public platform::IAnimatorStateListener {
  public:
    static void Reflect(platform::Registrar<AcB_Death>& r);
    // The states of the controller that count as the death state.
    std::vector<std::string> m_DeathStates{"Death_Backward", "Death_Forward"};

    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& state,
                     int layer) override;
};

}  // namespace Enemies
