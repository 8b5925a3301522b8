// WeaponCreator: fills the CallbackHolder on its object with a copy of its weapon template when
// it is created (not in the hub, whose holders keep what the scene gives them).
#pragma once

#include "platform/data/Template.h"
#include "platform/object/Component.h"

namespace Weapons {

class WeaponCreator : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WeaponCreator>& r);
    platform::Template m_WeaponToCreate;
    bool m_IsInHub = false;

    void Awake() override;
    // A new copy of the template (named as the template), stored into the holder; nothing
    // without a template or holder.
    void CreateObject();
};

}  // namespace Weapons
