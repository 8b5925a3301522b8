/*
 * Gives the two hands opposite roles from the stored handedness and shows or hides their models.
 * Awake loads IsLeftHanded and SwapHands changes and saves it; both then call SetupHandsOrder,
 * which writes each hand's m_HandType and applies the matching look, unless m_SkipSetup is set.
 * LateUpdate hides the model of a hand that holds something. IsLeftHanded is static, so it is
 * shared by all managers.
 */
#include "interaction/PlayerHandsManager.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "interaction/PlayerHandInput.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void PlayerHandsManager::HandCharacteristics::Reflect(
    platform::Registrar<PlayerHandsManager::HandCharacteristics>& r) {
    GATEHOLD_FIELDS(r, m_HandMaterial, m_HandMesh, m_SoundOnJoystickPush);
}

void PlayerHandsManager::Reflect(platform::Registrar<PlayerHandsManager>& r) {
    using M = PlayerHandsManager;
    GATEHOLD_FIELDS(r, m_CanUseInputs, m_RightHand, m_LeftHand, WeaponHandCharacteristics,
                    UtilityHandCharacteristics, m_MenuScaleDistanceMultiplier,
                    m_MinimumMenuScaleSize, m_MaximumMenuScaleSize, m_SkipSetup);
    r.Method("SwapHands", &M::SwapHands);
}

namespace {

bool Holds(const PlayerHandInput* hand) {
    // A missing hand or grabber counts as holding nothing. The grabber is set in
    // PlayerHandInput::Awake.
    const xr::Grabber* grabber = hand ? hand->m_Grabber.Get() : nullptr;
    return grabber && grabber->isHolding();
}

}  // namespace

void PlayerHandsManager::Awake() {
    IsLeftHanded = SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_HANDSIDE);
    if (!m_SkipSetup) SetupHandsOrder();
}

void PlayerHandsManager::LateUpdate() {
    // Without focus the headset shows its own system view; the models keep their last state.
    const xr::XrInput* input = xr::XrInput::Current();
    if (input && input->hasInputFocus()) HideHands();
}

void PlayerHandsManager::SwapHands(bool _isLeftHanded) {
    IsLeftHanded = _isLeftHanded;
    SaveSystem::SetBoolean(Constant::SAVESYSTEMKEY_HANDSIDE, _isLeftHanded);
    if (!m_SkipSetup) SetupHandsOrder();
}

void PlayerHandsManager::SetupHandsOrder() {
    PlayerHandInput* left = m_LeftHand.Get();
    PlayerHandInput* right = m_RightHand.Get();
    // When left-handed, the left hand gets Weapons and the right Utility; otherwise the reverse.
    // The looks below must follow the same choice.
    if (left) left->m_HandType = IsLeftHanded ? HandType::Weapons : HandType::Utility;
    if (right) right->m_HandType = IsLeftHanded ? HandType::Utility : HandType::Weapons;
    SetHandDisplayCharacteristics(
        left, IsLeftHanded ? WeaponHandCharacteristics : UtilityHandCharacteristics);
    SetHandDisplayCharacteristics(
        right, IsLeftHanded ? UtilityHandCharacteristics : WeaponHandCharacteristics);
}

void PlayerHandsManager::SetHandDisplayCharacteristics(PlayerHandInput* _handInput,
                                                       const HandCharacteristics& _handChara) {
    SkinnedMeshRenderer* renderer = _handInput ? _handInput->m_HandRenderer.Get() : nullptr;
    if (!renderer) return;
    // An empty mesh or missing material leaves the renderer's current one in place, so a role may
    // define just one of them.
    if (!_handChara.m_HandMesh.empty()) renderer->sharedMesh = _handChara.m_HandMesh;
    if (Material* material = _handChara.m_HandMaterial.get()) renderer->SetSharedMaterial(material);
}

bool PlayerHandsManager::AreBothHandsEmpty() const {
    return !Holds(m_RightHand.Get()) && !Holds(m_LeftHand.Get());
}

void PlayerHandsManager::HideHands() {
    PlayerHandInput* left = m_LeftHand.Get();
    PlayerHandInput* right = m_RightHand.Get();
    SkinnedMeshRenderer* leftModel = left ? left->m_HandRenderer.Get() : nullptr;
    SkinnedMeshRenderer* rightModel = right ? right->m_HandRenderer.Get() : nullptr;
    // Both models are needed: if either is missing, neither is switched.
    if (!leftModel || !rightModel) return;
    // Set on every call, so a model returns by itself once its hand lets go.
    rightModel->SetEnabled(!Holds(right));
    leftModel->SetEnabled(!Holds(left));
}

void PlayerHandsManager::ResetStatics() {
    // Right-handed until the next Awake reads the stored choice.
    IsLeftHanded = false;
}
