/*
 * Passes subtitle texts to a text mesh and moves a weapon anchor to the middle and back.
 * SetWeaponsMiddle(false) relies on the positions recorded by Start; called earlier, it would put
 * both anchors at their local origin.
 */
#include "tutorial/TutorialHelper.h"

#include "interaction/PlayerHandsManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Text.h"

using platform::Transform;

void TutorialHelper::Reflect(platform::Registrar<TutorialHelper>& r) {
    GATEHOLD_FIELDS(r, m_leftWeaponAnchor, m_rightWeaponAnchor, m_middleWeaponAnchor,
                    m_SubtitlesText);
    r.Method("DisplaySubtitle", &TutorialHelper::DisplaySubtitle);
    r.Method("SetWeaponsMiddle", &TutorialHelper::SetWeaponsMiddle);
}

void TutorialHelper::Start() {
    if (Transform* left = m_leftWeaponAnchor.Get()) m_leftOriginalPos = left->localPosition();
    if (Transform* right = m_rightWeaponAnchor.Get()) m_rightOriginalPos = right->localPosition();
}

void TutorialHelper::DisplaySubtitle(const std::string& _text) {
    if (platform::TextMesh* text = m_SubtitlesText.Get()) text->SetText(_text);
}

void TutorialHelper::SetWeaponsMiddle(bool _inMiddle) {
    Transform* left = m_leftWeaponAnchor.Get();
    Transform* right = m_rightWeaponAnchor.Get();
    if (!_inMiddle) {
        // Both anchors are restored, not just the dominant one, so a change of handedness since
        // the move does no harm.
        if (left) left->SetLocalPosition(m_leftOriginalPos);
        if (right) right->SetLocalPosition(m_rightOriginalPos);
        return;
    }
    Transform* dominant = PlayerHandsManager::IsLeftHanded ? left : right;
    // The position is copied in local terms, so the two anchors coincide only if their parents'
    // frames do. If either is missing, nothing moves.
    if (Transform* middle = m_middleWeaponAnchor.Get(); dominant && middle)
        dominant->SetLocalPosition(middle->localPosition());
}
