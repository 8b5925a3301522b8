/*
 * Turns hand colliders and the index trigger into hover, press and release events with matching
 * animations. Trigger enter and exit keep one flag per hand, and Update reads those flags to
 * choose between OnPress and OnRelease. Both of these check current_state, so Update can call them
 * frame after frame without repeating an event. Awake records the rest scale and rotation that
 * Animate and ReInit go back to, so it has to run before the first OnEnable. DoValidate keeps its
 * sequence in m_TweenSequ, where OnDisable and ReInit can kill it.
 */
#include "hub/VRSimpleButton.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"
#include "platform/scene/LayerMask.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void VRSimpleButton::Reflect(platform::Registrar<VRSimpleButton>& r) {
    using B = VRSimpleButton;
    r.Field("m_TextField", &B::m_TextField);
    r.Field("OverAnimation", &B::OverAnimation);
    r.Field("PressAnimation", &B::PressAnimation);
    r.Field("onOver", &B::onOver);
    r.Field("onPress", &B::onPress);
    r.Field("onRelease", &B::onRelease);
    r.Field("onOut", &B::onOut);
    r.Field("m_Visual", &B::m_Visual);
    r.Method("ForceOnPress", &B::ForceOnPress);
    r.Method("DoValidate", &B::DoValidate);
    r.Method("SetSaturation", &B::SetSaturation);
}

namespace {
constexpr const char* kSaturation = "_saturation";
constexpr const char* kHologramColor = "HologramColor";
const Vector3 kPressedChild(0, 0, -0.05f);

// Looks the material up anew on each call, so the tween callbacks below hold only the Ref and cope
// with a renderer that disappears midway.
Material* MaterialOf(const Ref<Renderer>& visual) {
    Renderer* r = visual.Get();
    return r ? r->material() : nullptr;
}
}  // namespace

// The lambdas capture the Ref by value because they run long after this call returns. Without a
// material the getter reports 0 and the setter does nothing.
Tween VRSimpleButton::SaturationTo(Ref<Renderer> visual, float end, float duration) {
    return tween::To(
               [visual] {
                   const Material* m = MaterialOf(visual);
                   return m ? m->GetFloat(kSaturation) : 0.0f;
               },
               [visual](float v) {
                   if (Material* m = MaterialOf(visual)) m->SetFloat(kSaturation, v);
               },
               end, duration)
        .SetTarget(visual.Get());
}

Tween VRSimpleButton::HologramColorTo(Ref<Renderer> visual, const Color& end, float duration) {
    return tween::To(
               [visual] {
                   const Material* m = MaterialOf(visual);
                   return m ? m->GetColor(kHologramColor) : Color::White();
               },
               [visual](Color c) {
                   if (Material* m = MaterialOf(visual)) m->SetColor(kHologramColor, c);
               },
               end, duration)
        .SetTarget(visual.Get());
}

// Getter and setter carry the whole colour although end is only an alpha, because the material
// stores both in one property.
Tween VRSimpleButton::HologramAlphaTo(Ref<Renderer> visual, float end, float duration) {
    return tween::ToAlpha(
               [visual] {
                   const Material* m = MaterialOf(visual);
                   return m ? m->GetColor(kHologramColor) : Color::White();
               },
               [visual](Color c) {
                   if (Material* m = MaterialOf(visual)) m->SetColor(kHologramColor, c);
               },
               end, duration)
        .SetTarget(visual.Get());
}

void VRSimpleButton::SetHologramColor(Renderer* visual, const Color& color) {
    if (Material* m = visual ? visual->material() : nullptr) m->SetColor(kHologramColor, color);
}

Collider* VRSimpleButton::Trigger() const {
    return GetComponent<Collider>();
}

Material* VRSimpleButton::Visual() const {
    return MaterialOf(m_Visual);
}

void VRSimpleButton::Awake() {
    initialScale = transform()->localScale();
    InitialRot = transform()->localRotation();
}

void VRSimpleButton::Start() {
    if (m_Visual) SaturationTo(m_Visual, 1.0f, kAnimationTime);
}

void VRSimpleButton::OnEnable() {
    ReInit();
}

void VRSimpleButton::OnDisable() {
    m_TweenSequ.Kill();
}

// Flags and state are set directly rather than through OnOut and OnRelease, so becoming active
// raises no events.
void VRSimpleButton::ReInit() {
    if (Collider* trigger = Trigger()) trigger->SetEnabled(true);
    // A shake killed by OnDisable stops at whatever angle it had reached, so the rotation is put
    // back here.
    transform()->SetLocalRotation(InitialRot);
    Animate(PressAnimation, false, true);
    handLeftOver = handRightOver = false;
    current_state = STATE_RELEASED;
    SetHologramColor(m_Visual.Get(), Color::White());
    m_TweenSequ.Kill();
}

// Targets come from the recorded initialScale, not the current scale, so repeated hovers don't add
// up: a scale of 1 grows to 1.2, and entering again still aims at 1.2, not 1.44. Animation::None
// changes nothing.
void VRSimpleButton::Animate(Animation animation, bool on, bool instant) {
    Transform& t = *transform();
    if (animation == Animation::Scale) {
        const Vector3 scale = on ? initialScale * kOverScale : initialScale;
        if (instant)
            t.SetLocalScale(scale);
        else
            tween::Scale(t, scale, kAnimationTime).SetEase(Ease::OutCubic);
    } else if (animation == Animation::Press && t.childCount() > 0) {
        // Only the first child moves, and its released position is the local origin, wherever it
        // was placed before.
        Transform& child = *t.GetChild(0);
        const Vector3 pos = on ? kPressedChild : Vector3(0);
        if (instant)
            child.SetLocalPosition(pos);
        else
            tween::LocalMove(child, pos, kAnimationTime).SetEase(Ease::OutCubic);
    }
}

const xr::Grabber* VRSimpleButton::HandOf(const Collider& other) {
    GameObject* hand = other.gameObject();
    // The layer is tested before the hierarchy, so a collider on another layer is ignored even
    // when a grabber sits above it.
    if (hand->layer != LayerMask::NameToLayer(kHandsLayer)) return nullptr;
    // The hand's touch collider may sit on the grabber's object, under it or above it.
    if (const auto* grabber = hand->GetComponentInChildren<xr::Grabber>(true)) return grabber;
    return hand->GetComponentInParent<xr::Grabber>(true);
}

void VRSimpleButton::OnTriggerEnter(Collider& other) {
    const xr::Grabber* grabber = HandOf(other);
    if (!grabber) return;
    if (grabber->controller == xr::Controller::Left) handLeftOver = true;
    if (grabber->controller == xr::Controller::Right) handRightOver = true;
    // Runs for each hand collider that enters, so a second hand joining the first raises onOver
    // again.
    OnOver();
}

void VRSimpleButton::OnTriggerExit(Collider& other) {
    Debug::Log(other.gameObject()->name);
    const xr::Grabber* grabber = HandOf(other);
    if (!grabber) return;
    if (grabber->controller == xr::Controller::Left) handLeftOver = false;
    if (grabber->controller == xr::Controller::Right) handRightOver = false;
    // With both hands over, the first to leave changes only its flag. The release must happen here
    // because Update returns early once no hand is over, which would leave a pressed button
    // pressed.
    if (!handLeftOver && !handRightOver) {
        OnOut();
        OnRelease();
    }
}

void VRSimpleButton::Update() {
    if (!handLeftOver && !handRightOver) return;
    const xr::XrInput* input = xr::XrInput::Current();
    const auto down = [input](xr::Controller c) {
        return input && input->GetDown(xr::Button::IndexTrigger, c);
    };
    // A trigger counts only for the hand that is over the button: pulling the left one while only
    // the right hand hovers leads to OnRelease. Without an input object, down is false for both
    // hands.
    if ((down(xr::Controller::Left) && handLeftOver) ||
        (down(xr::Controller::Right) && handRightOver))
        OnPress();
    else
        OnRelease();
    // OnPress raises this flag through OnSelect, so a press made above is handled in the same
    // Update. After ForceOnPress with no hand over, it waits for the next hovered Update.
    if (CloseNextFrame) CloseParent();
}

void VRSimpleButton::OnOver() {
    Animate(OverAnimation, true, false);
    onOver.Invoke();
}

void VRSimpleButton::OnOut() {
    Animate(OverAnimation, false, false);
    onOut.Invoke();
}

void VRSimpleButton::OnPress() {
    // Guards only the animation and the event; OnSelect below runs on every call. The state
    // changes before onPress is invoked, so a listener that presses again does not raise the event
    // twice.
    if (current_state != STATE_PRESSED) {
        Animate(PressAnimation, true, false);
        current_state = STATE_PRESSED;
        onPress.Invoke();
    }
    OnSelect();
}

// Presses without a hand or trigger. With no hand over, Update does not undo it, so the state
// stays pressed until OnRelease or ReInit runs.
void VRSimpleButton::ForceOnPress() {
    OnPress();
}

void VRSimpleButton::OnRelease() {
    if (current_state == STATE_RELEASED) return;
    Animate(PressAnimation, false, false);
    current_state = STATE_RELEASED;
    onRelease.Invoke();
}

void VRSimpleButton::OnSelect() {
    if (storedAction) {
        // The action is moved out and the member cleared before the call, so it runs once and may
        // itself store a new action with AddAction without losing it. The explicit nullptr is
        // needed because a moved-from std::function has an unspecified value.
        myActionToPass action = std::move(storedAction);
        storedAction = nullptr;
        action();
    }
    CloseNextFrame = true;
}

// usable only picks white or red for the text; whether a press does anything depends on AddAction.
void VRSimpleButton::SetTxt(const std::string& txt, bool usable) {
    if (TextMesh* text = m_TextField.Get()) {
        text->SetText(txt);
        text->color = usable ? Color::White() : Color(1, 0, 0, 1);
    }
}

// Replaces any earlier action. With canUse false the stored action is cleared, which also sends
// DoValidate down its branches for a button without an action.
void VRSimpleButton::AddAction(myActionToPass action, bool canUse) {
    storedAction = action && canUse ? std::move(action) : nullptr;
}

void VRSimpleButton::SetSaturation(float sat) {
    if (Material* m = Visual()) m->SetFloat(kSaturation, sat);
}

void VRSimpleButton::DoValidate(float time) {
    // Ends a sequence left from an earlier call; once m_TweenSequ is overwritten below, its
    // endless loop could no longer be killed through it.
    m_TweenSequ.Kill();
    Sequence seq = tween::NewSequence();
    if (storedAction) {
        // The joined tween takes a sixth of the shake: with time 0.6 the shake lasts 0.6 and the
        // saturation reaches 2 after 0.1.
        seq.Append(tween::ShakeRotation(*transform(), time, 5.0f, 10, 90, true))
            .Join(SaturationTo(m_Visual, 2.0f, time / 6))
            .SetLoops(-1, LoopType::Yoyo);
    } else if (!m_Visual) {
        // With no renderer there is nothing to tint, so this sequence is the shake alone, with no
        // loop set.
        seq.Append(tween::ShakeRotation(*transform(), time, 10.0f, 10, 90, true));
    } else {
        // Starts the red blend from white, whatever colour an earlier tween left behind.
        SetHologramColor(m_Visual.Get(), Color::White());
        seq.Append(tween::ShakeRotation(*transform(), time, 10.0f, 10, 90, true))
            .Join(HologramColorTo(m_Visual, Color::Red(), time / 6))
            .SetLoops(-1, LoopType::Yoyo);
    }
    m_TweenSequ = seq.SetTarget(this);
    if (Collider* trigger = Trigger()) trigger->SetEnabled(false);
}

// Lowers the flag so that Update does not come back here on each further hovered frame.
void VRSimpleButton::CloseParent() {
    // No selector here closes itself on a press: its owner closes it.
    CloseNextFrame = false;
}
