/*
 * Does the object's side of a grab and release: it saves where the object belonged, hangs it under
 * the hand, and later puts it back and hands its body the throw. BeginInternal and EndInternal do
 * this for Grabber and keep both references in step, clearing the hand's through ForgetInternal.
 * Handlers are called last, when references, hierarchy and body are already settled.
 */
#include "platform/xr/Grabbable.h"

#include <algorithm>
#include <limits>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

void platform::xr::Grabbable::Reflect(platform::Registrar<platform::xr::Grabbable>& r) {
    using platform::xr::Grabbable;
    GATEHOLD_FIELDS(r, allowOffhandGrab, grabPoints);
}

namespace platform::xr {

namespace {

// Gathers the handlers before calling the first, so one that adds components does not change the
// list being walked.
template <class F>
void Notify(GameObject& object, F&& fn) {
    // Grabs are events, not a per-frame cost: a small list per notification is fine.
    std::vector<IGrabHandler*> handlers;
    object.GetComponents(handlers);
    for (IGrabHandler* h : handlers)
        fn(*h);
}

}  // namespace

void Grabbable::OnEnable() {
    if (m_Registered) return;
    XrInput::Get().AddGrabbable(*this);
    m_Registered = true;
}

void Grabbable::OnDisable() {
    if (isGrabbed()) EndInternal({0, 0, 0}, {0, 0, 0}, false);
    if (!m_Registered) return;
    if (XrInput* input = XrInput::Current()) input->RemoveGrabbable(*this);
    m_Registered = false;
}

Grabbable::~Grabbable() {
    if (Grabber* hand = m_GrabbedBy.Get()) hand->ForgetInternal();
    if (m_Registered)
        if (XrInput* input = XrInput::Current()) input->RemoveGrabbable(*this);
}

float Grabbable::DistanceTo(const Vector3& point) const {
    float best = std::numeric_limits<float>::infinity();
    bool any = false;
    for (const Ref<Transform>& p : grabPoints)
        if (Transform* t = p.Get(); t && t->gameObject()->activeInHierarchy()) {
            best = std::min(best, math::Distance(t->position(), point));
            any = true;
        }
    // Points that are all gone or inactive leave infinity, which no finite grabRadius reaches;
    // only an empty list falls back to the object itself.
    if (!any && grabPoints.empty()) best = math::Distance(transform()->position(), point);
    return best;
}

void Grabbable::GrabEnd(const Vector3& linearVelocity, const Vector3& angularVelocity) {
    EndInternal(linearVelocity, angularVelocity, true);
}

void Grabbable::BeginInternal(Grabber& hand) {
    Grabber* previous = grabbedBy();
    // GrabInternal has already set the hand's reference; going on would make ForgetInternal clear
    // it again.
    if (previous == &hand) return;
    if (previous) {
        // From hand to hand, the saved parent, scene and kinematic state stay those of the first
        // grab. Saving them again would record the old hand as parent and the held body's
        // kinematic state.
        previous->ForgetInternal();
    } else {
        Transform* parent = transform()->parent();
        m_ParentBefore.Reset(parent);
        m_HadParent = parent != nullptr;
        m_SceneBefore = gameObject()->scene();
        if (Rigidbody* body = GetComponent<Rigidbody>()) {
            m_KinematicAtGrab = body->isKinematic();
            body->SetIsKinematic(true);
        }
    }
    m_GrabbedBy.Reset(&hand);
    transform()->SetParent(hand.transform(), true);
    if (previous) Notify(*gameObject(), [&](IGrabHandler& h) { h.OnGrabEnd(*previous); });
    Notify(*gameObject(), [&](IGrabHandler& h) { h.OnGrabBegin(hand); });
}

void Grabbable::EndInternal(const Vector3& linearVelocity, const Vector3& angularVelocity,
                            bool detach) {
    Grabber* hand = grabbedBy();
    m_GrabbedBy.Reset();
    if (!hand) return;
    hand->ForgetInternal();
    if (detach) {
        // Back under the parent it came from; at the root if that one is gone.
        Transform* parent = m_HadParent ? m_ParentBefore.Get() : nullptr;
        transform()->SetParent(parent, true);
        // Held, it lived in the hand's scene; a root goes home so it unloads with its level.
        if (!parent) {
            Engine& engine = Engine::Current();
            // The saved scene is only compared until it is found loaded; if it was unloaded
            // meanwhile, the object stays a root where SetParent left it.
            const auto& loaded = engine.LoadedScenes();
            if (std::find(loaded.begin(), loaded.end(), m_SceneBefore) != loaded.end())
                engine.MoveGameObjectToScene(*gameObject(), *m_SceneBefore);
        }
    }
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        const bool kinematic = kinematicOnRelease();
        body->SetIsKinematic(kinematic);
        // Velocities are set after the body turns dynamic. A quiet end passes zeros, leaving a
        // dynamic body at rest.
        if (!kinematic) {
            body->SetVelocity(linearVelocity);
            body->SetAngularVelocity(angularVelocity);
        }
    }
    if (detach) Notify(*gameObject(), [&](IGrabHandler& h) { h.OnGrabEnd(*hand); });
}

}  // namespace platform::xr
