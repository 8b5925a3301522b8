/*
 * Keeps one object in a slot, eases it into place and lets go of it when a hand takes it.
 * StoreObject attaches and records the object; HolderStep then glides it each frame or, once it is
 * grabbed, calls UnstoreObject. The last stored object stays remembered after it has left, which
 * lets StoreAndHideObject fetch it back. StoreObject, UnstoreObject and HolderStep are virtual, so
 * the calls made here reach a derived holder's version.
 */
#include "Weapons/StuffHolder.h"

#include "Weapons/InHolsterGrabZone.h"
#include "Weapons/WeaponCreator.h"
#include "hub/ApplySkin.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"

using namespace platform;

namespace Weapons {

void StuffHolder::Reflect(platform::Registrar<StuffHolder>& r) {
    GATEHOLD_FIELDS(r, m_ObjectStored, m_UseScale, m_ForceMustBeKinematic, HideAtStartUp,
                    m_HubHolder, m_UseDissolve, m_DissolveParameter, m_PopFx);
    r.Method("ActivateObject", &Weapons::StuffHolder::ActivateObject);
    r.Method("StoreAndHideObject", &Weapons::StuffHolder::StoreAndHideObject);
    r.Method("SetObjectActive", &Weapons::StuffHolder::SetObjectActive);
    r.Method("UnstoreObject", &Weapons::StuffHolder::UnstoreObject);
}

namespace {
// A normalised linear blend of two rotations, the short way round; `t` clamped to 0..1.
Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
    // b and -b are the same rotation; a negative dot product means the blend would take the long
    // way, so b is flipped.
    if (glm::dot(a, b) < 0) b = -b;
    const float k = math::Clamp01(t);
    return glm::normalize(a * (1 - k) + b * k);
}

void SetGrabZones(GameObject& obj, bool held) {
    for (InHolsterGrabZone* zone : obj.GetComponentsInChildren<InHolsterGrabZone>(true))
        zone->SetHeldByHolster(held);
}
}  // namespace

// A hub holder's object comes from the scene and not through StoreObject, so its grabbable is
// looked up here; without it HolderStep would neither glide the object nor notice a grab. Parent,
// kinematic state and m_ContainStuff are not touched.
void StuffHolder::Start() {
    if (!m_HubHolder) return;
    if (GameObject* obj = m_ObjectStored.Get()) {
        m_ObjectGrabbable = obj->GetComponent<xr::Grabbable>();
        m_LastObjectStored = obj;
        m_LastObjectStoredGrabbable = m_ObjectGrabbable;
    }
}

void StuffHolder::HolderStep() {
    GameObject* obj = m_ObjectStored.Get();
    const xr::Grabbable* grab = m_ObjectGrabbable.Get();
    if (obj && grab && !grab->isGrabbed()) {
        // At 90 frames per second k is 6/90, about 0.07. A frame of half a second would give 3;
        // the clamp to 1 lands the object on the holder instead of overshooting.
        const float k = math::Clamp01(Time::deltaTime() * kGlideRate);
        Transform* t = obj->transform();
        Transform* self = transform();
        // Within a centimetre the position is left as it is, while turn and scale go on easing.
        if (math::Distance(t->position(), self->position()) > kArrived)
            t->SetPosition(math::Lerp(t->position(), self->position(), k));
        t->SetRotation(Nlerp(t->rotation(), self->rotation(), k));
        if (m_UseScale) t->SetLocalScale(math::Lerp(t->localScale(), Vector3(kStoredScale), k));
    }
    if (obj && grab && grab->isGrabbed()) UnstoreObject();
}

void StuffHolder::StoreObject(GameObject* obj) {
    if (!obj) return;
    xr::Grabbable* grab = obj->GetComponent<xr::Grabbable>();
    m_ObjectGrabbable = grab;
    if (grab && grab->isGrabbed()) return;
    obj->transform()->SetParent(transform(), true);
    // The body turns kinematic at once, and the grabbable is set to leave it so on release;
    // UnstoreObject replaces that setting with m_ForceMustBeKinematic.
    if (Rigidbody* body = obj->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    if (grab) grab->SetKinematicOnRelease(true);
    m_ObjectStored = obj;
    if (m_LastObjectStored.Get() != obj) {
        m_LastObjectStored = obj;
        m_LastObjectStoredGrabbable = grab;
    }
    m_ContainStuff = true;
    SetGrabZones(*obj, true);
    // The other hand may take it from the holder a moment after it arrived.
    Ref<xr::Grabbable> ref(grab);
    // The object may be gone when the delay ends, so the callback keeps a Ref and tests it instead
    // of holding a raw pointer.
    if (grab && gameObject()->activeInHierarchy())
        Invoke(kTakeoverDelay, [ref] {
            if (xr::Grabbable* g = ref.Get()) g->allowOffhandGrab = true;
        });
}

void StuffHolder::UnstoreObject() {
    GameObject* obj = m_ObjectStored.Get();
    if (obj) {
        // The scale jumps back to one in a single step; no earlier scale is remembered.
        obj->transform()->SetLocalScale(math::One);
        if (xr::Grabbable* grab = m_ObjectGrabbable.Get()) {
            grab->SetKinematicOnRelease(m_ForceMustBeKinematic);
            grab->allowOffhandGrab = true;
        }
        SetGrabZones(*obj, false);
    }
    // The slot is emptied even if the object no longer exists. m_LastObjectStored stays set on
    // purpose of StoreAndHideObject, which looks there first.
    m_ObjectStored = nullptr;
    m_ContainStuff = false;
}

void StuffHolder::InitWithObj(GameObject* obj) {
    StoreObject(obj);
    if (obj && HideAtStartUp) obj->SetActive(false);
}

void StuffHolder::SetObjectActive(bool _active) {
    GameObject* obj = m_ObjectStored.Get();
    if (!obj) {
        // _active has no effect on this path; the creator alone decides what happens with an empty
        // slot.
        if (WeaponCreator* creator = GetComponent<WeaponCreator>()) creator->CreateObject();
        return;
    }
    // The object is put at the holder's pose directly, without the glide.
    obj->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    obj->SetActive(_active);
}

void StuffHolder::ActivateObject() {
    GameObject* obj = m_ObjectStored.Get();
    if (!obj) return;
    obj->SetActive(true);
    // From here on InitWithObj leaves a newly stored object visible.
    HideAtStartUp = false;
    if (m_UseDissolve) Materialise(*obj);
}

void StuffHolder::Materialise(GameObject& obj) {
    const ApplySkin* skin = obj.GetComponentInChildren<ApplySkin>();
    Renderer* target = skin ? skin->m_TargetMat.Get() : nullptr;
    // Without a skin neither the effect nor the dissolve applies; a skin lacking a renderer or
    // material still gets the effect placed.
    if (!skin) return;
    if (GameObject* fx = m_PopFx.Get()) {
        Transform* t = fx->transform();
        t->SetPosition(obj.transform()->position());
        t->SetRotation(obj.transform()->rotation() * math::Euler(90, 0, 0));
    }
    Material* material = target ? target->material() : nullptr;
    if (!material) return;
    // The parameter starts at 1 and falls to 0 in 1.5 s, quickly at first: with the cubic ease
    // only 0.125 is left after 0.75 s.
    material->SetFloat(m_DissolveParameter, 1);
    tween::MaterialFloat(*material, m_DissolveParameter, 0, kMaterialiseTime)
        .SetEase(Ease::OutCubic);
}

void StuffHolder::StoreAndHideObject(bool) {
    // An object in a hand has already left m_ObjectStored, so the remembered one is tried first.
    GameObject* obj = m_LastObjectStored.Get();
    if (!obj) obj = m_ObjectStored.Get();
    if (!obj) return;
    // The grab must end before StoreObject, which returns early for an object that is still held.
    if (xr::Grabbable* grab = obj->GetComponent<xr::Grabbable>())
        grab->GrabEnd(math::Zero, math::Zero);
    StoreObject(obj);
    obj->SetActive(false);
}

}  // namespace Weapons
