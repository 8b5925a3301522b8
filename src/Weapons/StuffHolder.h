// StuffHolder: a slot that keeps one object (a weapon on the player's body, an item on a stand).
// A stored object is attached to the holder, kinematic, and glides into place (6 per second of
// the remaining distance and turn; with m_UseScale it also shrinks towards a third); a hand that
// takes it unstores it. CallbackHolder calls a dropped object back; Upgrader upgrades what it
// keeps.
//
// Hiding and showing (the drop pod's ride): StoreAndHideObject takes the last object out of any
// hand, stores it and hides it; ActivateObject shows the stored object again, materialising it
// when it wears a skin. A holder with no object is left alone by both.
#pragma once

#include <string>

#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
namespace xr {
class Grabbable;
}
}  // namespace platform

namespace Weapons {

class StuffHolder : public platform::Component {
  public:
    static void Reflect(platform::Registrar<StuffHolder>& r);
    static constexpr float kGlideRate = 6;    // per second
    static constexpr float kArrived = 0.01f;  // metres
    static constexpr float kStoredScale = 1.0f / 3.0f;
    static constexpr float kTakeoverDelay = 0.1f;
    static constexpr float kMaterialiseTime = 1.5f;

    // Configuration.
    platform::Ref<platform::GameObject> m_ObjectStored;
    bool m_UseScale = false;
    // The kinematic state the object's grabbable restores when let go after leaving the holder.
    bool m_ForceMustBeKinematic = false;
    bool HideAtStartUp = false;  // stays hidden until ActivateObject
    bool m_HubHolder = false;
    bool m_UseDissolve = true;
    std::string m_DissolveParameter = "_Cutoff";
    PooledObject m_PopFx;

    // Run-time state.
    platform::Ref<platform::xr::Grabbable> m_ObjectGrabbable;
    platform::Ref<platform::GameObject> m_LastObjectStored;
    platform::Ref<platform::xr::Grabbable> m_LastObjectStoredGrabbable;
    bool m_ContainStuff = false;

    // The per-frame step: the glide, and noticing that a hand took the object.
    virtual void HolderStep();
    // Keeps `obj` (nothing happens while a hand holds it).
    virtual void StoreObject(platform::GameObject* obj);
    // The hand took the object: it is no longer kept (it stays attached until the hand takes it
    // over).
    virtual void UnstoreObject();

    // Stores `obj`, hidden when HideAtStartUp.
    void InitWithObj(platform::GameObject* obj);
    // Without an object the holder's WeaponCreator makes one; otherwise the object comes to the
    // holder and is shown or hidden.
    void SetObjectActive(bool _active);
    // Shows the stored object again (materialising it when it wears a skin).
    void ActivateObject();
    // Takes the last object out of any hand, stores it and hides it. `_destroy` is not used.
    void StoreAndHideObject(bool _destroy);

    void Start() override;
    void Update() override { HolderStep(); }

  private:
    void Materialise(platform::GameObject& obj);
};

}  // namespace Weapons
