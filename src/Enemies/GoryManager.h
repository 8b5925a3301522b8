// GoryManager: how an enemy goes when it dies (death animation and dissolve, a tumble away from
// the blow, a body split in two, or an instant disappearance), the blood splat that marks the
// spot, and the restored appearance when the pooled copy is taken again.
//
// A death's pending steps (the dissolve's delayed start, the dissolve and the tumble) belong to
// the life they started in: they are killed when the enemy is deactivated or restored, so a
// late step can never end the next life of the same copy.
#pragma once

#include <string>
#include <vector>

#include "core/DamageType.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/render/Material.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace platform

namespace Enemies {

class Base_Enemy;
class BaseAnimatorControls;

class GoryManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<GoryManager>& r);
    float m_RagdollChance = 0;
    float m_RagdollTravelDistance = 0;
    float m_SplitBodyChance = 0;
    bool HasDeathAnim = false;
    bool HasRagdollAnim = false;
    platform::Ref<platform::SkinnedMeshRenderer> m_BodyMesh;
    std::vector<platform::Ref<platform::SkinnedMeshRenderer>> m_LOD_BodyMeshes;
    platform::Ref<platform::MeshRenderer> m_MaskMesh;
    platform::Ref<BaseAnimatorControls> mu_Anim;
    bool CanSwapBodies = false;
    std::string m_TopMesh;
    std::string m_BottomMesh;
    PooledObject m_BloodSplat;
    platform::Ref<platform::Transform> m_SplatFXPositioner;
    platform::RecordRef<platform::Material> m_DissolveMat;
    float m_DeathAnimDissolveDelay = 0;
    float m_RagdollDissolveDelay = 0;
    float m_DissolveTime = 0;
    platform::SoundEffect DeathSound;
    platform::Ease RagdollMovementEasing = platform::Ease::OutQuad;
    platform::EventList OnBeginDieEvent;
    platform::EventList OnBeginDissolveEvent;
    platform::EventList OnEndDissolveEvent;

    bool _killedByDoor = false;
    platform::Ref<platform::Transform> _DoorTRS;
    platform::Vector3 _hitDirection{0, 0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // _dmgType is never Ulti: the enemy passes Basic instead.
    void OnPlayDeathEffect(DamageType _dmgType, const platform::Vector3& _direction,
                           bool _SkipSplat);
    void SetKilledByDoor(bool _val, platform::Transform* _door);

  private:
    void DieAtOnce();
    void BloodSplat();
    void MaybeSplitBody();
    void Dissolve(float delay, float duration);
    void Tumble();
    void KillPendingSteps();
    void ShowMask(bool shown);

    platform::Ref<Base_Enemy> _enemy;
    std::string _defaultBodyMesh;
    std::vector<std::string> _defaultLodMeshes;
    platform::Ref<platform::Material> _defaultMaterial;
    platform::Tween _dissolveTween;
    platform::Tween _tumbleMove;
    platform::Tween _tumbleTurn;
};

}  // namespace Enemies
