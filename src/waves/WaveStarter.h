// WaveStarter: the target the player shoots to begin the next wave. Armed, it shows its lock
// mesh and closing effects and any hit starts the countdown; it then goes away, comes back
// disarmed when spawning ends and is armed again at the wave's true end.
#pragma once

#include <vector>

#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform
class WavesManagerTwo;

class WaveStarter : public platform::Component, public IDamageable {
  public:
    static void Reflect(platform::Registrar<WaveStarter>& r);
    static constexpr float kHideDelay = 0.1f;          // after the hit, so the arrow lands first
    static constexpr float kCloseEffectsDelay = 2.0f;  // after reappearing disarmed

    platform::Ref<WavesManagerTwo> m_Manager;
    bool m_IsActive = true;
    bool _debugLock = true;
    platform::SoundEffect m_SoundDestroy;
    platform::SoundEffect m_SoundAppear;
    PooledObject m_FX_Break;
    std::vector<platform::Ref<platform::GameObject>> m_FX_Close;
    std::vector<platform::Ref<platform::MeshRenderer>> m_LockMesh;

    void Awake() override;
    void OnEnable() override;

    // Any hit counts, whatever its damage, type or source.
    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override { return transform(); }

    void SetLockMeshActive(bool active);
    void SetLockActive(bool active);
    void SetDebugLock(bool value) { _debugLock = value; }

  private:
    void SetCollidersEnabled(bool value);
    void GoAway();
};
