// Flying_Enemy: an EnemyDefault whose model floats and bobs a metre up and down, each pooled
// copy at its own height.
#pragma once

#include "Enemies/EnemyDefault.h"
#include "platform/data/TypeInfo.h"

namespace Enemies {

class Flying_Enemy : public EnemyDefault {
  public:
    static void Reflect(platform::Registrar<Flying_Enemy>& r);
    platform::Ref<platform::Transform> m_Visual;
    platform::Vector3 m_InitialPos{0, 0, 0};

    void Start() override;
    void Update() override;
};

}  // namespace Enemies
