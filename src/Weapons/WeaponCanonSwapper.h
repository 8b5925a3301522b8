// WeaponCanonSwapper: shows the barrel model of the loaded kind. Its list is indexed like the
// projectile table; empty entries are left alone.
#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
}

namespace Weapons {

class WeaponCanonSwapper : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WeaponCanonSwapper>& r);
    std::vector<platform::Ref<platform::GameObject>> m_CanonsMeshes;

    void SwapCanon(int canonID);
};

}  // namespace Weapons
