/*
 * Lays child buttons out on a circle and animates them between a small, transparent closed state
 * and a full-size open one. Start puts each button in its closed state; open recomputes the places
 * for the active buttons and starts one staggered tween sequence per button, and close runs the
 * reverse and may then deactivate the whole object. childButtons, openPosition, closePosition and
 * tweenSequences are parallel lists that share one index per button. AddButton and ClearButtons
 * treat the children as a pool, switching them on and off instead of creating or destroying them.
 */
#include "hub/Selector.h"

#include <cmath>
#include <numbers>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void Selector::Reflect(platform::Registrar<Selector>& r) {
    using S = Selector;
    r.Field("Button", &S::Button);
    r.Field("openRadius", &S::openRadius);
    r.Field("BoxColliderCenterClose", &S::BoxColliderCenterClose);
    r.Field("BoxColliderSizeClose", &S::BoxColliderSizeClose);
    r.Field("BoxColliderCenterOpen", &S::BoxColliderCenterOpen);
    r.Field("BoxColliderSizeOpen", &S::BoxColliderSizeOpen);
    r.Field("m_OpenSpeed", &S::m_OpenSpeed);
    r.Field("m_CloseSpeed", &S::m_CloseSpeed);
    r.Field("m_OpenOffset", &S::m_OpenOffset);
    r.Field("m_MaxangleRepartition", &S::m_MaxangleRepartition);
    r.Method("open", &S::open);
    r.Method("CloseThenDesactive", &S::CloseThenDesactive);
    r.Method("ClearButtons", &S::ClearButtons);
}

namespace {
// Returns null when the button has no child or its first child has no renderer; callers then leave
// out the fade.
Renderer* FirstChildRenderer(const GameObject& button) {
    const Transform& t = *button.transform();
    return t.childCount() > 0 ? t.GetChild(0)->gameObject()->GetComponent<Renderer>() : nullptr;
}
}  // namespace

// Spreads n places evenly, starting at the top and turning counter-clockwise. With n = 4 and r = 1
// the places are (0, 1), (-1, 0), (0, -1) and (1, 0). n must not be 0; the callers' loops do not
// run for an empty list.
Vector3 Selector::CirclePosition(int k, int n, float r) {
    const float theta =
        2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n) +
        std::numbers::pi_v<float> / 2;
    return Vector3(r * std::cos(theta), r * std::sin(theta), 0);
}

// Lists direct children in sibling order, which decides each button's place on the circle.
// activeSelf ignores the parents, so the result is the same while the selector itself is inactive.
std::vector<VRSimpleButton*> Selector::Buttons(bool activeOnly) const {
    std::vector<VRSimpleButton*> out;
    const Transform& t = *transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject* child = t.GetChild(i)->gameObject();
        if (activeOnly && !child->activeSelf()) continue;
        if (auto* button = child->GetComponent<VRSimpleButton>()) out.push_back(button);
    }
    return out;
}

void Selector::SetBox(bool open) {
    BoxCollider* box = GetComponent<BoxCollider>();
    if (!box) return;
    box->SetCenter(open ? BoxColliderCenterOpen : BoxColliderCenterClose);
    box->SetSize(open ? BoxColliderSizeOpen : BoxColliderSizeClose);
}

void Selector::Start() {
    m_MaxangleRepartition = m_MaxangleRepartition * std::numbers::pi_v<float> / 180;
    SetBox(false);
    InitTabs();
    if (childButtons.empty()) Debug::LogWarning("Selector: no buttons", this);
}

// Inactive children get a slot here too. Closed places lie at half the open radius: with
// openRadius 2 a button rests 1 from the centre and moves out to 2.
void Selector::InitTabs() {
    const std::vector<VRSimpleButton*> buttons = Buttons(false);
    const int n = static_cast<int>(buttons.size());
    childButtons.assign(buttons.size(), {});
    openPosition.assign(buttons.size(), Vector3(0));
    closePosition.assign(buttons.size(), Vector3(0));
    tweenSequences.assign(buttons.size(), {});
    for (int k = 0; k < n; ++k) {
        GameObject& go = *buttons[static_cast<size_t>(k)]->gameObject();
        const auto i = static_cast<size_t>(k);
        childButtons[i] = &go;
        openPosition[i] = CirclePosition(k, n, openRadius);
        closePosition[i] = CirclePosition(k, n, openRadius / 2);
        go.transform()->SetLocalPosition(closePosition[i]);
        go.transform()->SetLocalScale(Vector3(kClosedScale));
        // A button without a child renderer has nothing to fade.
        if (Renderer* r = FirstChildRenderer(go))
            if (Material* m = r->material()) {
                Color c = m->GetColor("HologramColor");
                // Starts transparent, so that the first open has something to fade in from.
                c.a = 0;
                m->SetColor("HologramColor", c);
            }
    }
}

// Counts only active buttons, so the gaps close up: 3 active out of 6 stand 120 degrees apart, not
// 60. The lists grow but do not shrink, and entries past the active count keep old values, so
// loops must stop at the active count.
void Selector::CalculPositions() {
    const std::vector<VRSimpleButton*> buttons = Buttons(true);
    const int n = static_cast<int>(buttons.size());
    if (childButtons.size() < buttons.size()) {
        childButtons.resize(buttons.size());
        tweenSequences.resize(buttons.size());
    }
    openPosition.resize(childButtons.size(), Vector3(0));
    closePosition.resize(childButtons.size(), Vector3(0));
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<size_t>(k);
        childButtons[i] = buttons[i]->gameObject();
        openPosition[i] = CirclePosition(k, n, openRadius);
        closePosition[i] = CirclePosition(k, n, openRadius / 2);
    }
}

void Selector::open(bool scaleParentHitbox) {
    IsOpen = true;
    if (!GetComponent<BoxCollider>())
        Debug::LogError("No BoxCollider!", this);
    else if (scaleParentHitbox)
        SetBox(true);
    // Must come before the loop: it refills childButtons and the target places that the tweens
    // use.
    CalculPositions();
    const size_t n = Buttons(true).size();
    for (size_t k = 0; k < n; ++k) {
        GameObject* go = childButtons[k].Get();
        if (!go) continue;
        Transform& t = *go->transform();
        // Stops a close or open still running in this slot, which would otherwise pull against the
        // new sequence.
        tweenSequences[k].Kill();
        Sequence seq = tween::NewSequence();
        // Each button starts a little later than the one before: with m_OpenOffset 0.1 the third
        // (k = 2) waits 0.2 s. Scale, move and fade are joined, so they then run side by side.
        seq.AppendInterval(m_OpenOffset * static_cast<float>(k))
            .Append(tween::Scale(t, 1.0f, m_OpenSpeed).SetEase(Ease::OutCubic))
            .Join(tween::LocalMove(t, openPosition[k], m_OpenSpeed).SetEase(Ease::OutCubic));
        if (Renderer* r = FirstChildRenderer(*go))
            seq.Join(VRSimpleButton::HologramAlphaTo(r, 1, m_OpenSpeed).SetEase(Ease::OutCubic));
        tweenSequences[k] = seq.SetTarget(go);
    }
}

void Selector::close(GameObject* closedBy, bool thenSetActive) {
    IsOpen = false;
    SetBox(false);
    bool closerFound = false;
    const size_t n = Buttons(true).size();
    // Unlike open, this does not refresh childButtons first, so the index is checked against its
    // size as well.
    for (size_t k = 0; k < n && k < childButtons.size(); ++k) {
        GameObject* go = childButtons[k].Get();
        if (!go) continue;
        if (go == closedBy) {
            closerFound = true;
            StartCoroutine(CloseBy(go, static_cast<int>(k)));
        } else {
            CloseChild(*go, static_cast<int>(k));
        }
    }
    // With a closer, CloseBy does the deactivation. Otherwise the object waits m_CloseSpeed, the
    // length of the closing tweens, so they can play out first. With thenSetActive true and no
    // closer found it stays active.
    if (!closerFound && !thenSetActive) StartCoroutine(DeactivateAfter(m_CloseSpeed));
}

// The closer is held as a Ref and looked up again after the wait, because it may have been
// destroyed in the meantime.
Routine Selector::CloseBy(Ref<GameObject> closer, int index) {
    if (GameObject* go = closer.Get())
        if (auto* button = go->GetComponent<VRSimpleButton>()) button->DoValidate(kValidationTime);
    co_await WaitForSeconds(kValidationTime);
    if (GameObject* go = closer.Get()) CloseChild(*go, index);
    gameObject()->SetActive(false);
}

Routine Selector::DeactivateAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

void Selector::CloseThenDesactive() {
    // A null closer matches no button, so they all shrink at once and DeactivateAfter switches the
    // object off.
    close(nullptr, false);
}

void Selector::CloseChild(GameObject& child, int index) {
    const auto k = static_cast<size_t>(index);
    if (k >= tweenSequences.size()) tweenSequences.resize(k + 1);
    Transform& t = *child.transform();
    tweenSequences[k].Kill();
    // A slot without a stored closed place shrinks towards the selector's own centre.
    const Vector3 closed = k < closePosition.size() ? closePosition[k] : Vector3(0);
    Sequence seq = tween::NewSequence();
    seq.Append(tween::Scale(t, 0.0f, m_CloseSpeed).SetEase(Ease::OutCubic))
        .Join(tween::LocalMove(t, closed, m_CloseSpeed).SetEase(Ease::OutCubic));
    if (Renderer* r = FirstChildRenderer(child))
        seq.Join(VRSimpleButton::HologramAlphaTo(r, 0, m_CloseSpeed).SetEase(Ease::OutCubic));
    tweenSequences[k] = seq.SetTarget(&child);
}

void Selector::AddButton(const std::string& txt, bool usable, VRSimpleButton::myActionToPass action,
                         const std::string& texture) {
    // Reuses the first inactive child and stops there, so the action is moved from only once. If
    // every child is already active, no button is changed and only the layout is redone.
    for (VRSimpleButton* button : Buttons(false)) {
        if (button->gameObject()->activeSelf()) continue;
        button->gameObject()->SetActive(true);
        button->SetTxt(txt, usable);
        button->AddAction(std::move(action), usable);
        if (Renderer* visual = button->m_Visual.Get())
            if (Material* m = visual->material()) m->SetTexture("_MainTex", texture);
        button->SetSaturation(usable ? 1.0f : 0.0f);
        break;
    }
    // One more active button changes every angle: going from 3 to 4 narrows the spacing from 120
    // to 90 degrees.
    UpdateButtonPos();
}

// Places the active buttons at full size and open radius at once, without a tween. The stored
// positions are left alone; the next open recomputes them.
void Selector::UpdateButtonPos() {
    const std::vector<VRSimpleButton*> buttons = Buttons(true);
    const int s = static_cast<int>(buttons.size());
    for (int a = 0; a < s; ++a) {
        Transform& t = *buttons[static_cast<size_t>(a)]->transform();
        t.SetLocalPosition(CirclePosition(a, s, openRadius));
        t.SetLocalScale(Vector3(1));
    }
}

// The buttons are only switched off, which makes them available to AddButton again.
void Selector::ClearButtons() {
    for (VRSimpleButton* button : Buttons(false))
        button->gameObject()->SetActive(false);
}
