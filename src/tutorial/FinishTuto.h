// FinishTuto: the tutorial's finish target. Any damage runs m_OnFinish (the tutorial binds its
// last step there, which marks the tutorial done) and then asks its SimpleSceneLoading, when it
// has one, to load that entry's scene.
#pragma once

#include "core/IDamageable.h"
#include "platform/data/EventList.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class SimpleSceneLoading;

class FinishTuto : public platform::Component, public IDamageable {
  public:
    static void Reflect(platform::Registrar<FinishTuto>& r);

    platform::Ref<SimpleSceneLoading> _loading;
    platform::EventList m_OnFinish;

    void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                       DamageType _damageType,
                       const platform::Vector3& _damageImpactPoint) override;
    platform::Transform* GetTransform() override { return transform(); }
};
