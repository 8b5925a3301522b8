// Ultimate: the weapon held in one hand during an ultimate. While a hand holds it with that
// hand's index trigger down it fires a projectile from its pool every m_TimeBetweenShots (the
// first shot at once), with a pulse on that hand, its "Fire" animation, its muzzle effect and
// its sound. Each time it becomes active it materialises: its renderers' "_Amount" goes to 0
// (0 visible, 1 dissolved) over m_DissolveDuration.
//
// The renderers are collected when the weapon is created, so its first activation materialises
// like every later one; a weapon put away stops materialising where it stands.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class Animator;
class ParticleSystem;
class Renderer;
class Transform;
namespace xr {
class Grabbable;
}
}  // namespace platform

class Ultimate : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Ultimate>& r);
    static constexpr float kPulseTime = 0.07f;
    static constexpr float kPulseAmplitude = 0.6f;

    // Configuration.
    PooledObject m_Munitions;
    float m_TimeBetweenShots = 0.5f;
    float m_FiringRatio = 1;
    platform::Ref<platform::Transform> m_MunitionSocket;  // the muzzle
    platform::SoundEffect m_SoundFire;
    float m_DissolveDuration = 2;
    platform::Ref<platform::ParticleSystem> ParticleEffect;

    // Run-time state.
    platform::Ref<platform::xr::Grabbable> m_Grabbable;
    bool m_FiringR = false;
    bool m_FiringL = false;
    float m_TimeSinceLastShot = 9999;
    platform::Ref<platform::Animator> m_Animator;
    std::vector<platform::Ref<platform::Renderer>> m_Renderers;

    void Fire();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void GetFiring();
    std::vector<platform::Tween> m_Materialise;  // one per renderer
    bool m_WarnedNoSocket = false;
};
