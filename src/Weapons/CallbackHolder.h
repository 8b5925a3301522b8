// CallbackHolder: a slot on the player rig that keeps a weapon (the bow, the gun). This is the
// part the level start needs: the drop pod stores and hides what each holder keeps for the ride
// and shows it again on landing. The rest of the holder (gliding the weapon back after a drop,
// the grab zones, materialising) comes with the armoury.
//
// A holder that keeps nothing (made empty, or its weapon is in a hand) is left alone by both.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
}

namespace Weapons {

class CallbackHolder : public platform::Component {
  public:
    platform::Ref<platform::GameObject> m_ObjectStored;
    bool HideAtStartUp = false;

    // The held object goes out of view; `_destroy` is not used.
    void StoreAndHideObject(bool _destroy);
    void ActivateObject();
};

}  // namespace Weapons
