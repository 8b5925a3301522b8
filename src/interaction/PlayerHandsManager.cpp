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

GATEHOLD_ENUM(PlayerHandsManager::HandType, Weapons, Utility);

GATEHOLD_REFLECT_NAMED(PlayerHandsManager::HandCharacteristics, HandCharacteristics) {
    using C = PlayerHandsManager::HandCharacteristics;
    r.Field("m_HandMaterial", &C::m_HandMaterial);
    r.Field("m_HandMesh", &C::m_HandMesh);
    r.Field("m_SoundOnJoystickPush", &C::m_SoundOnJoystickPush);
}

GATEHOLD_REFLECT(PlayerHandsManager) {
    using M = PlayerHandsManager;
    r.Field("m_CanUseInputs", &M::m_CanUseInputs);
    r.Field("m_RightHand", &M::m_RightHand);
    r.Field("m_LeftHand", &M::m_LeftHand);
    r.Field("WeaponHandCharacteristics", &M::WeaponHandCharacteristics);
    r.Field("UtilityHandCharacteristics", &M::UtilityHandCharacteristics);
    r.Field("m_MenuScaleDistanceMultiplier", &M::m_MenuScaleDistanceMultiplier);
    r.Field("m_MinimumMenuScaleSize", &M::m_MinimumMenuScaleSize);
    r.Field("m_MaximumMenuScaleSize", &M::m_MaximumMenuScaleSize);
    r.Field("m_SkipSetup", &M::m_SkipSetup);
    r.Method("SwapHands", &M::SwapHands);
}

namespace {

bool Holds(const PlayerHandInput* hand) {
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
    if (!leftModel || !rightModel) return;
    rightModel->SetEnabled(!Holds(right));
    leftModel->SetEnabled(!Holds(left));
}
