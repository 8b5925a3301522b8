/*
 * Plays an enemy's death and undoes its traces for the next use of the copy. Awake records the
 * default meshes and material, and OnEnable puts them back after killing leftover steps.
 * OnPlayDeathEffect plays the sound and splat, then picks by damage type and random draws between
 * an instant end, a body split, a tumble and a dissolve. The dissolve's completion and the instant
 * end both go through DieAtOnce, which only raises the enemy's _isDead flag. SetKilledByDoor has
 * to come after OnEnable, which clears its flag, and before OnPlayDeathEffect, which reads it.
 */
#include "Enemies/GoryManager.h"

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/Base_Enemy.h"
#include "core/ExtensionMethods.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

// Eases are named in templates (the tumble's travel).

void Enemies::GoryManager::Reflect(platform::Registrar<Enemies::GoryManager>& r) {
    GATEHOLD_FIELDS(r, m_RagdollChance, m_RagdollTravelDistance, m_SplitBodyChance, HasDeathAnim,
                    HasRagdollAnim, m_BodyMesh, m_LOD_BodyMeshes, m_MaskMesh, mu_Anim,
                    CanSwapBodies, m_TopMesh, m_BottomMesh, m_BloodSplat, m_SplatFXPositioner,
                    m_DissolveMat, m_DeathAnimDissolveDelay, m_RagdollDissolveDelay, m_DissolveTime,
                    DeathSound, RagdollMovementEasing, OnBeginDieEvent, OnBeginDissolveEvent,
                    OnEndDissolveEvent);
}

namespace Enemies {

using platform::Vector3;

void GoryManager::Awake() {
    _enemy = GetComponent<Base_Enemy>();
    if (m_BodyMesh) _defaultBodyMesh = m_BodyMesh->sharedMesh;
    _defaultLodMeshes.clear();
    // A missing LOD still takes a slot, so that indices match m_LOD_BodyMeshes in OnEnable; the
    // list must not grow after Awake.
    for (const auto& lod : m_LOD_BodyMeshes)
        _defaultLodMeshes.push_back(lod ? lod->sharedMesh : std::string());
    // One material stands for body, LODs and mask alike; the first LOD's is preferred over the
    // body's.
    if (!m_LOD_BodyMeshes.empty() && m_LOD_BodyMeshes.front())
        _defaultMaterial = m_LOD_BodyMeshes.front()->sharedMaterial();
    else if (m_BodyMesh)
        _defaultMaterial = m_BodyMesh->sharedMaterial();
}

void GoryManager::OnEnable() {
    KillPendingSteps();
    if (m_BodyMesh) {
        m_BodyMesh->sharedMesh = _defaultBodyMesh;
        m_BodyMesh->SetSharedMaterial(_defaultMaterial.Get());
    }
    for (size_t i = 0; i < m_LOD_BodyMeshes.size(); ++i) {
        if (!m_LOD_BodyMeshes[i]) continue;
        m_LOD_BodyMeshes[i]->sharedMesh = _defaultLodMeshes[i];
        m_LOD_BodyMeshes[i]->SetSharedMaterial(_defaultMaterial.Get());
    }
    // A split into the bottom half hides the mask, so it has to be shown again.
    ShowMask(true);
    if (m_MaskMesh) m_MaskMesh->SetSharedMaterial(_defaultMaterial.Get());
    _killedByDoor = false;
}

void GoryManager::OnDisable() {
    KillPendingSteps();
}

void GoryManager::KillPendingSteps() {
    // Delayed calls die with the deactivation on their own; tweens keep running while their
    // target is inactive, so they are killed here.
    CancelInvoke();
    _dissolveTween.Kill();
    _tumbleMove.Kill();
    _tumbleTurn.Kill();
}

void GoryManager::ShowMask(bool shown) {
    if (m_MaskMesh) m_MaskMesh->SetEnabled(shown);
}

void GoryManager::SetKilledByDoor(bool _val, platform::Transform* _door) {
    _killedByDoor = _val;
    _DoorTRS = _door;
}

void GoryManager::OnPlayDeathEffect(DamageType _dmgType, const Vector3& _direction,
                                    bool _SkipSplat) {
    _hitDirection = _direction;
    if (mu_Anim) mu_Anim->DissolveOver(false);
    DeathSound.PlayAt(transform()->position());
    if (!_SkipSplat) BloodSplat();
    OnBeginDieEvent.Invoke();

    switch (_dmgType) {
        case DamageType::Basic:
        case DamageType::Ulti:
            if (!HasDeathAnim) {
                DieAtOnce();
                return;
            }
            if (mu_Anim) mu_Anim->Die();
            // The split swaps the mesh and Dissolve swaps the material, so neither undoes the
            // other.
            MaybeSplitBody();
            Dissolve(m_DeathAnimDissolveDelay, m_DissolveTime);
            return;
        case DamageType::Explosive:
            if (!HasRagdollAnim) {
                DieAtOnce();
                return;
            }
            if (mu_Anim) mu_Anim->Die();
            MaybeSplitBody();
            // At a chance of 0.25, a draw of 0.2 tumbles and dissolves, while 0.6 only plays the
            // death state.
            if (Random::value() <= m_RagdollChance) {
                if (mu_Anim) mu_Anim->IsRagdoll(true);
                Tumble();
                Dissolve(m_RagdollDissolveDelay, m_DissolveTime);
            }
            // Otherwise the death state's end returns the enemy (AcB_Death).
            return;
        case DamageType::Laser:
            if (HasDeathAnim) {
                if (mu_Anim) mu_Anim->Die();
                // A laser kill starts to dissolve at once and takes a fixed 0.75 s, whatever
                // m_DissolveTime holds.
                Dissolve(0, 0.75f);
            } else {
                DieAtOnce();
            }
            MaybeSplitBody();
            return;
    }
}

void GoryManager::DieAtOnce() {
    if (_enemy) _enemy->_isDead = true;
}

void GoryManager::BloodSplat() {
    platform::GameObject* splat = m_BloodSplat.Get();
    if (!splat) return;
    platform::Transform& t = *splat->transform();
    platform::Transform* at = m_SplatFXPositioner ? m_SplatFXPositioner.Get() : transform();
    Vector3 pos = at->position();
    // A door kill lifts the splat by 1.2. If the door reference is empty, the lift stays but the
    // rotation comes from the enemy's walk below.
    if (_killedByDoor) pos += platform::math::Up * 1.2f;
    t.SetPosition(pos);
    if (_killedByDoor && _DoorTRS) {
        // The splat's model faces along its up axis, away from the gate.
        ExtensionMethods::LookAtDirection(t, -_DoorTRS->forward(), platform::math::Up);
    } else if (Base_Enemy* enemy = _enemy.Get()) {
        // The agent is already off when the death effect starts: the enemy kept its walk.
        t.SetRotation(
            platform::math::LookRotation(enemy->_walkAtDeath, platform::math::Up, t.rotation()));
    } else if (auto* agent = GetComponent<platform::NavMeshAgent>()) {
        t.SetRotation(
            platform::math::LookRotation(agent->velocity(), platform::math::Up, t.rotation()));
    }
}

void GoryManager::MaybeSplitBody() {
    if (!CanSwapBodies || !m_BodyMesh) return;
    // The first draw decides on a split, the second on the half. At a chance of 0.3, a draw of 0.5
    // leaves the body whole, while 0.2 and then 0.7 show the bottom mesh without the mask.
    if (Random::value() > m_SplitBodyChance) return;
    const bool top = Random::value() < 0.5f;
    m_BodyMesh->sharedMesh = top ? m_TopMesh : m_BottomMesh;
    ShowMask(top);
}

void GoryManager::Dissolve(float delay, float duration) {
    // The material goes on at once, before the delay has passed. Without one the tween and the
    // events still run, so the enemy still reaches DieAtOnce.
    if (m_DissolveMat) {
        platform::Material* mat = m_DissolveMat.get();
        if (m_BodyMesh) m_BodyMesh->SetSharedMaterial(mat);
        for (const auto& lod : m_LOD_BodyMeshes)
            if (lod) lod->SetSharedMaterial(mat);
        if (m_MaskMesh) m_MaskMesh->SetSharedMaterial(mat);
    }
    // This call and the tween share one delay, so the event falls where the tween starts: with
    // delay 2 and duration 1.5, it fires at about 2 s and the end comes at about 3.5 s.
    Invoke(delay, [this] { OnBeginDissolveEvent.Invoke(); });
    platform::Ref<platform::SkinnedMeshRenderer> body = m_BodyMesh;
    _dissolveTween = platform::tween::Virtual(0, 1, duration,
                                              [body](float amount) {
                                                  if (!body) return;
                                                  for (platform::Material* m : body->materials())
                                                      m->SetFloat("_Amount", amount);
                                              })
                         .SetDelay(delay)
                         .SetTarget(gameObject())
                         .OnComplete([this] {
                             if (mu_Anim) mu_Anim->DissolveOver(true);
                             OnEndDissolveEvent.Invoke();
                             // Comes last, so listeners of the end event are invoked before the
                             // enemy is flagged dead.
                             DieAtOnce();
                         });
}

void GoryManager::Tumble() {
    platform::Transform& root = *transform();
    const float a = Random::Range(-1.0f, 1.02f);
    const float b = Random::Range(-1.0f, 1.02f);
    // The heading is random on the ground plane, and its unit length makes the travel equal
    // m_RagdollTravelDistance: (0.6, 0, -0.8) with a distance of 3 moves the root by (1.8, 0,
    // -2.4).
    const Vector3 away = platform::math::Normalize(Vector3{a, 0, b});
    const float turn = Random::Range(180.0f, 360.0f);
    const float sign = Random::Range(-1.0f, 1.0f) < 0 ? -1.0f : 1.0f;
    _tumbleMove = platform::tween::Move(root, root.position() + away * m_RagdollTravelDistance, 1)
                      .SetEase(RagdollMovementEasing);
    // Half a turn to a full turn about y, either way, over the same second as the move.
    _tumbleTurn = platform::tween::LocalRotateAdd(root, Vector3{0, sign * turn, 0}, 1)
                      .SetEase(platform::Ease::OutQuad);
}

}  // namespace Enemies
