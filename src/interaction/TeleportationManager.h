// TeleportationManager: moves the player between teleport points. So far it carries what pointing
// needs: the node of the teleport point the player stands on, which no search offers.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

class TeleportationManager : public platform::Component {
  public:
    // The teleport point the player stands on, or empty.
    static inline platform::Ref<platform::Transform> m_CurrentPlayerTransform;
    // The locomotion mode: true jumps along an arc, false teleports (the settings menu sets it).
    bool m_useTranslate = false;
};
