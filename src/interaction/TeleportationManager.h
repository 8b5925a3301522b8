// TeleportationManager: moves the player rig between teleport points, one per world scene. A
// confirmed teleport point calls TeleportPlayerTo; the rig then
//   - jumps there along an arc in 1.8 s (jump mode, the stored "TpMode", never in the hub),
//   - or slides there in 0.25 s, turning to face where the thumbstick was pushed when
//     m_UseStickOrientation is set (m_UseLerpOnTP),
//   - or is put there at once.
// Each teleport starts a 0.7 s lock during which further teleports are refused (with the lock
// sound); the unlock sound and a short buzz mark its end. The point the player stands on is
// recorded once the move has finished, so the hands never offer it.
//
// A point that is not on walkable ground (no navigation mesh within 0.5 m) is refused with an
// error: the player would stand nowhere.
#pragma once

#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Curve.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Tween.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class Transform;
}

class TeleportationManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TeleportationManager>& r);
    static constexpr float kLockTime = 0.7f;
    static constexpr float kSlideTime = 0.25f;
    static constexpr float kJumpTime = 1.8f;
    static constexpr float kJumpVibration = 1.89f;
    static constexpr float kGroundSearch = 0.5f;

    static inline platform::Ref<TeleportationManager> _Instance;
    static inline platform::Ref<platform::Transform> m_Player_Static;
    // The teleport point the player stands on, or empty.
    static inline platform::Ref<platform::Transform> m_CurrentPlayerTransform;

    // The locomotion mode: true jumps along an arc, false teleports (the settings menu sets it).
    bool m_useTranslate = false;
    bool m_UseLerpOnTP = false;
    bool m_IsHub = false;
    platform::Curve m_Jump_Curve;
    platform::Curve m_TP_Curve;
    platform::Curve m_Translate_Vibration_Curve;
    PooledObject m_TP_Fx;
    platform::SoundEffect m_TP_Sound;
    platform::Ref<platform::Transform> m_Player;
    platform::Ref<platform::Transform> m_LeftHand;
    platform::Ref<platform::Transform> m_RightHand;
    platform::SoundEffect m_LockSound;
    platform::SoundEffect m_UnLockSound;
    bool m_UseStickOrientation = false;

    void Awake() override;
    void OnDestroy() override;

    bool locked() const { return m_TPLock; }

    // Teleports to `_newTRS`; `_direction` is the thumbstick (x, y, 0) and `_cont` the confirming
    // controller. Answers whether a teleport started.
    static bool TeleportPlayerTo(const platform::Vector3& _direction, platform::Transform* _newTRS,
                                 platform::xr::Controller _cont);
    static void InstantTP(const platform::Vector3& _direction, platform::Transform& _newTRS,
                          platform::xr::Controller _cont);
    static void TranslateTP(const platform::Vector3& _direction, platform::Transform& _newTRS,
                            platform::xr::Controller _cont);
    // The hand node of a controller: the right or left hand, nothing for the others.
    static platform::Transform* GetController(platform::xr::Controller _cont);

    // The world yaw that makes the head face the thumbstick's direction as seen from the hand.
    float StickYaw(const platform::Vector3& _direction, platform::xr::Controller _cont) const;

  private:
    platform::Routine LockRoutine();
    void Record(platform::Transform& point);
    void Effect(const platform::Vector3& at) const;

    float m_TpCooldown = kLockTime;
    bool m_TPLock = false;
    platform::Tween m_Move;  // the rig's running slide or jump
};
