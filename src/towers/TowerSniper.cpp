/*
 * Adapts the plain turret to choose its own target and to mark it on screen. Turning, loading,
 * shooting and the delayed hit all stay in TowerSimpleBase, which calls back into Muzzle for the
 * place of the shot effect. FindNewTarget writes m_CurrentTarget directly, and the base code and
 * the marker both read it.
 */
#include "towers/TowerSniper.h"

#include "Enemies/Base_Enemy.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "towers/TowerTargetFinder.h"

using namespace platform;

void TowerSniper::Reflect(platform::Registrar<TowerSniper>& r) {
    r.Base<TowerSimpleBase>();
    GATEHOLD_FIELDS(r, m_Canon, m_CanonFx, m_IndicatorMesh, m_IndicatorMat, m_IndicScale);
}

void TowerSniper::OnSetup() {
    TowerSimpleBase::OnSetup();
    // The camera is looked up only while the reference is empty, so a repeated set-up keeps the
    // one already found.
    if (!m_CamTRS)
        if (Camera* cam = Camera::main()) m_CamTRS = cam->transform();
}

// The answer is in place on return, with no wait for LateUpdate. Missing level data or an empty
// range clears the target.
void TowerSniper::FindNewTarget() {
    const TowerUpgrade* L = Level();
    m_CurrentTarget = L ? TowerTargetFinder::GetHighestHPTarget(
                              L->effectRange, TowerTargetFinder::GetEnemyPos(*transform()))
                        : nullptr;
}

void TowerSniper::OnUpdate() {
    // The base update runs first because its Fire may drop a dead target; reading m_CurrentTarget
    // afterwards keeps the marker off it.
    TowerSimpleBase::OnUpdate();
    const Enemies::Base_Enemy* target = m_CurrentTarget.Get();
    if (!target || m_IndicatorMesh.empty()) return;
    const Vector3 at = AimNode(*target).position() + math::Up * kMarkerHeight;
    const Transform* cam = m_CamTRS.Get();
    const Quaternion facing =
        cam ? math::LookRotation(cam->position() - at, math::Up) : math::Identity();
    Graphics::DrawMesh(m_IndicatorMesh, at, facing, math::One * m_IndicScale, m_IndicatorMat.get());
}

// With no active node this is null, and Fire then skips the muzzle effect but still delivers the
// hit.
Transform* TowerSniper::Muzzle() const {
    for (const auto& ref : m_CanonFx)
        if (Transform* t = ref.Get(); t && t->gameObject()->activeInHierarchy()) return t;
    return nullptr;
}
