// AnimatorRepair: a death may switch parts of an enemy model on or off; the pooled copy gets
// them back as they were authored when it is returned.
#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace Enemies {

class AnimatorRepair : public platform::Component {
  public:
    static void Reflect(platform::Registrar<AnimatorRepair>& r);
    platform::Ref<platform::Transform> target;  // unset: its own transform

    void Awake() override;
    void OnDisable() override;

  private:
    struct ChildState {
        platform::Ref<platform::GameObject> child;
        bool active;
    };
    std::vector<ChildState> m_Children;
};

}  // namespace Enemies
