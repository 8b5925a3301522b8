// TowerSniper: single shots like the plain turret, at the first live enemy within range taken at
// once (no queued request), with a marker drawn over the target every frame, facing the main
// camera. The muzzle is the first active node of m_CanonFx.
#pragma once

#include <string>
#include <vector>

#include "platform/data/RecordRef.h"
#include "platform/data/TypeInfo.h"
#include "platform/render/Material.h"
#include "towers/TowerSimpleBase.h"

class TowerSniper : public TowerSimpleBase {
  public:
    static void Reflect(platform::Registrar<TowerSniper>& r);
    static constexpr float kMarkerHeight = 1;  // metres above the aim node

    platform::Ref<platform::Transform> m_Canon;
    std::vector<platform::Ref<platform::Transform>> m_CanonFx;
    std::string m_IndicatorMesh;
    platform::RecordRef<platform::Material> m_IndicatorMat;
    float m_IndicScale = 1;
    platform::Ref<platform::Transform> m_CamTRS;

    void OnUpdate() override;
    void FindNewTarget() override;
    void OnSetup() override;

  protected:
    platform::Transform* Muzzle() const override;
    void Recoil() override { Kick(1.05f, 0.5f, 0.15f, 1.4f); }
};
