// PlayerHandsManager: one on the player rig. Holds the player's handedness (kept in the store
// under "HandSide"), gives each hand its role (weapon or utility) and the role's look, and hides
// a hand's model while that hand holds something.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/SoundEffect.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Material.h"
#include "platform/xr/Grabbable.h"

class PlayerHandInput;

class PlayerHandsManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PlayerHandsManager>& r);
    enum class HandType : int32_t { Weapons = 0, Utility = 1 };

    // The look and push sound of one role. Empty mesh or material: the hand keeps its own.
    struct HandCharacteristics {
        static void Reflect(platform::Registrar<HandCharacteristics>& r);
        platform::RecordRef<platform::Material> m_HandMaterial;
        std::string m_HandMesh;
        platform::SoundEffect m_SoundOnJoystickPush;
    };

    static inline bool IsLeftHanded = false;
    // As a new engine starts it.
    static void ResetStatics();

    bool m_CanUseInputs = true;
    platform::Ref<PlayerHandInput> m_RightHand;
    platform::Ref<PlayerHandInput> m_LeftHand;
    HandCharacteristics WeaponHandCharacteristics;
    HandCharacteristics UtilityHandCharacteristics;
    platform::Ref<platform::xr::Grabbable> m_GrabbedObject;
    float m_MenuScaleDistanceMultiplier = 0;
    float m_MinimumMenuScaleSize = 0;
    float m_MaximumMenuScaleSize = 0;
    bool m_SkipSetup = false;

    void Awake() override;
    void LateUpdate() override;

    void SwapHands(bool _isLeftHanded);
    void SetupHandsOrder();
    void SetHandDisplayCharacteristics(PlayerHandInput* _handInput,
                                       const HandCharacteristics& _handChara);
    bool AreBothHandsEmpty() const;
    void HideHands();
};
