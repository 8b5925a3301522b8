/*
 * Turns a hit on the finish target into the end of the tutorial.
 */
#include "tutorial/FinishTuto.h"

#include "SceneManagement/SimpleSceneLoading.h"
#include "platform/data/Reflect.h"

void FinishTuto::Reflect(platform::Registrar<FinishTuto>& r) {
    GATEHOLD_FIELDS(r, _loading, m_OnFinish);
}

// The arguments are ignored, so the amount of damage does not matter. Every hit runs this again.
void FinishTuto::OnDamageTaken(float, platform::Transform*, DamageType, const platform::Vector3&) {
    m_OnFinish.Invoke();
    if (SimpleSceneLoading* loading = _loading.Get()) loading->LoadDefaultScene();
}
