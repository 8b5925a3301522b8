/*
 * Bobs m_Visual on a sine of level time around a base height that Start shifts by up to 0.5, after
 * the EnemyDefault step has run.
 */
#include "Enemies/Flying_Enemy.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"

void Enemies::Flying_Enemy::Reflect(platform::Registrar<Enemies::Flying_Enemy>& r) {
    r.Base<Enemies::EnemyDefault>();
    GATEHOLD_FIELDS(r, m_Visual);
}

namespace Enemies {

void Flying_Enemy::Start() {
    EnemyDefault::Start();
    if (m_Visual)
        m_InitialPos = m_Visual->localPosition() + platform::math::Up * Random::Range(-0.5f, 0.5f);
}

void Flying_Enemy::Update() {
    EnemyDefault::Update();
    // Written from the stored base each frame, so the offset does not accumulate.
    if (m_Visual)
        m_Visual->SetLocalPosition(m_InitialPos +
                                   platform::math::Up * std::sin(Time::timeSinceLevelLoad()));
}

}  // namespace Enemies
