// DoorManager: the gate at the end of the path network, on its trigger volume. Every live enemy
// that walks in is struck down without reward and costs a tenth of the gate's strength. The
// first time the strength runs out the outer door blows up and the scenery changes; the next
// arrival loses the level. At level start the gate lifts and drops back with a bouncing curve
// whose three bumps are heard and felt.
#pragma once

#include <string>
#include <vector>

#include "SceneManagement/SceneDefinition.h"
#include "core/GameEvents.h"
#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/LayerMask.h"
#include "platform/tween/Tween.h"

namespace platform {
class Collider;
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace platform

class DoorManager : public platform::Component, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<DoorManager>& r);
    platform::Ref<platform::Renderer> m_LifeBar;  // none: the gate takes no damage
    float m_Maxhealth = 20;
    float m_Health = 0;
    bool m_FirstDoorBroke = false;
    bool m_EndTriggered = false;
    std::vector<platform::Ref<platform::GameObject>> m_ToDesactivate;
    std::vector<platform::Ref<platform::GameObject>> m_Activate;
    platform::Ref<platform::Transform> m_ExplosionTransform;
    float m_ExplosionRadius = 20;
    platform::LayerMask m_LayerMask;
    PooledObject m_ExplosionFX;
    platform::SoundEffect m_ExplosionSFX;
    platform::SoundEffect m_SphereExplosionSFX;
    platform::SoundEffect m_GateDropSound;
    platform::Ref<platform::GameObject> m_ExplosionSphere;
    float m_MissionFailedUIDelay = 0;
    float m_DelayBeforeSceneChange = 5;
    platform::RecordRef<SceneDefinition> m_SceneAfterEnd;
    platform::Ref<platform::Transform> m_DoorFXRoot;
    platform::Ref<platform::GameObject> m_GateToLift;
    float m_GateLiftOffset = 16;
    platform::Ref<platform::Transform> m_Payload;
    platform::Ref<platform::Transform> m_PayloadEnd;
    float m_PayloadTravelTime = 0;
    int m_BounceStep = 0;
    platform::Tween t;  // the running health-bar animation

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    // Its blows are the door's explosion; enemies that walked in count as the gate's anyway.
    DamageSource GetDamageSource() const override { return {DamageSourceKind::Door, {}}; }

    // How many arrivals break the door of a gate of `maxHealth`: 10 for a multiple of 10, but
    // the float tenths of other strengths may leave a rest that takes an eleventh.
    static int ArrivalsToBreak(float maxHealth);
    // A tenth of m_Maxhealth, whatever _damage says.
    void TakeDamage(float _damage);
    float CustomBounce(float x);
    void DoorBump(float x);
    void StartAnimations();

    // The OutBounce curve for x in [0, 1], and which of its four bands x is in (0 to 3); the
    // bumps are played when the bands 1, 2 and 3 are entered.
    static float BounceCurve(float x, int& band);

  private:
    platform::Material* BarMaterial() const;
    void DoorExplosion();
    void Defeat();
    void LeaveLevel();
    // Sets the gate's position at `lift` (0 down, 1 fully up) above `rest`.
    void PlaceGate(const platform::Vector3& rest, float lift);
};
