/*
 * Turns the hand's aim into hovers and clicks on menu buttons. Each active frame GetEnd casts the
 * ray, stores the button found in m_CurrentTarget and returns the laser's end; LateUpdate then
 * draws the line and tests the click button against that target. Click starts a tween whose
 * completion passes the click on to the button, and m_Cooldown blocks further clicks until that
 * tween completes or is killed.
 */
#include "hub/Pointer.h"

#include "core/HapticFeedback.h"
#include "hub/MenuFlattener.h"
#include "hub/MenuManager.h"
#include "hub/PointerEvents.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void Pointer::Reflect(platform::Registrar<Pointer>& r) {
    using P = Pointer;
    r.Field("defaultLength", &P::defaultLength);
    r.Field("m_ClickButton", &P::m_ClickButton);
    r.Field("m_Controller", &P::m_Controller);
    r.Field("m_LayerMask", &P::m_LayerMask);
    r.Field("m_ClicSound", &P::m_ClicSound);
    r.Field("m_CooldownSound", &P::m_CooldownSound);
    r.Field("m_ForceOn", &P::m_ForceOn);
    r.Field("lineRenderer", &P::lineRenderer);
    // A missing entry is only tolerated, not refused, because Awake still looks for a line
    // renderer on the same object.
    r.Validate([](P&, const DataNode& node, LoadContext& ctx) {
        if (!node.Has("lineRenderer"))
            ctx.Tolerated(node, "the pointer has no lineRenderer (no laser is drawn)");
    });
}

void Pointer::Awake() {
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    if (!lineRenderer) Debug::LogWarning("Pointer: no line renderer; the laser is not drawn", this);
}

bool Pointer::GetButtonDown() const {
    const xr::XrInput* input = xr::XrInput::Current();
    return input && input->GetDown(m_ClickButton, m_Controller);
}

bool Pointer::GetButtonUp() const {
    const xr::XrInput* input = xr::XrInput::Current();
    return input && input->GetUp(m_ClickButton, m_Controller);
}

void Pointer::LateUpdate() {
    const MenuManager* menu = MenuManager::Instance();
    const xr::XrInput* input = xr::XrInput::Current();
    LineRenderer* line = lineRenderer.Get();
    if (((!menu || !menu->IsMenuOpen()) && !m_ForceOn) || !input || !input->hasInputFocus()) {
        if (line) line->SetEnabled(false);
        return;
    }
    // This runs even without a line renderer, since it also refreshes m_CurrentTarget, which is
    // read below.
    const Vector3 end = GetEnd();
    if (line) {
        line->SetEnabled(true);
        line->useWorldSpace = true;
        if (line->positionCount() != 2) line->positions.resize(2);
        line->SetPosition(0, transform()->position());
        line->SetPosition(1, end);
    }
    PointerEvents* target = m_CurrentTarget.Get();
    if (!GetButtonDown() || !target) return;
    if (m_Cooldown) {
        m_CooldownSound.Play();
        return;
    }
    Click(*target);
}

void Pointer::Click(PointerEvents& target) {
    m_Cooldown = true;
    m_ClicSound.Play();
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->VibrateBoth(Time::timeScale() * kVibrationTime, kVibrationAmplitude);
    // The tween outlives this call, so it holds a Ref that can be checked again at the end, not
    // the bare reference.
    Ref<PointerEvents> clicked = &target;
    // SetUpdate(true) makes the tween ignore the time scale. The open menu sets that to 0, and a
    // scaled punch would never finish, so the click would never arrive.
    tween::PunchScale(*target.transform(), Vector3(kPunch), kPunchTime, 10, 1)
        .SetUpdate(true)
        .OnComplete([this, clicked] {
            m_Cooldown = false;
            if (PointerEvents* b = clicked.Get()) b->OnClickEvent();
        })
        // A button destroyed mid-punch never gets its click; the laser must not stay locked.
        .OnKill([this] { m_Cooldown = false; });
}

Vector3 Pointer::GetEnd() {
    const Transform& t = *transform();
    const Vector3 origin = t.position();
    const Vector3 forward = t.forward();
    // Cleared first, so a miss or a hit on something that is no button leaves no target to click.
    m_CurrentTarget.Reset();
    RaycastHit hit;
    // With nothing hit the laser keeps its full length: from (0, 1, 0) along (0, 0, 1) with length
    // 3 it ends at (0, 1, 3).
    if (!Physics::Raycast(origin, forward, hit, defaultLength, m_LayerMask.value))
        return origin + forward * defaultLength;
    if (const MenuFlattener* flat = hit.collider->GetComponent<MenuFlattener>()) {
        Debug::Log("Hit menu collider");
        m_CurrentTarget = flat->CheckFlatColliders(hit.point);
    }
    // A button on the hit object itself replaces the one the flattener chose.
    if (PointerEvents* button = hit.collider->gameObject()->GetComponent<PointerEvents>()) {
        m_CurrentTarget = button;
        button->OnHover();
    }
    return hit.point;
}
