/*
 * Runs the display objects of an interaction point: one for a candidate, one for a hovered point
 * and one for the confirm effect. Awake hides and scales them, Start calls the subclass's Init,
 * and SetWorldFeedBack then decides which of the first two shows.
 */
#include "interaction/TargetPointLogic.h"

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

void TargetPointLogic::Reflect(platform::Registrar<TargetPointLogic>& r) {
    GATEHOLD_FIELDS(r, m_OnShowDisplay, m_OnHoverDisplay, m_OnValidateFX, m_Color, m_Type,
                    m_FXScale, m_RangeDisplay);
}

void SetShown(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void TargetPointLogic::Awake() {
    for (GameObject* display :
         {m_OnShowDisplay.Get(), m_OnHoverDisplay.Get(), m_OnValidateFX.Get()})
        if (display) {
            display->SetActive(false);
            display->transform()->SetLocalScale(m_FXScale);
        }
}

void TargetPointLogic::Start() {
    Init();
}

void TargetPointLogic::SetWorldFeedBack(bool _active, bool _selected) {
    GameObject* show = m_OnShowDisplay.Get();
    GameObject* hover = m_OnHoverDisplay.Get();
    // Asked on each call, so a point that is no longer allowed to show goes dark even when the
    // request was to show it.
    if (!CanDisplayFeedback()) {
        SetShown(hover, false);
        SetShown(show, false);
    } else if (!_selected) {
        SetShown(show, _active);
        SetShown(hover, false);
    } else {
        SetShown(hover, _active);
        SetShown(show, false);
    }
}

void TargetPointLogic::OnConfirmCall() {
    GameObject* fx = m_OnValidateFX.Get();
    if (!fx) return;
    // Awake switched the effect off, so it is activated before it plays.
    fx->SetActive(true);
    if (ParticleSystem* ps = fx->GetComponent<ParticleSystem>()) ps->Play(true);
}
