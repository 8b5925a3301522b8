/*
 * Turns a passing arrow into one soul drop and a short wobble. OnPassTrough locks the popper with
 * m_Cooling, starts the tweens and drops the soul at once; the end of the scale punch unlocks it,
 * so the soul does not wait for the wobble.
 */
#include "scoring/SoulPopper.h"

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "scoring/Enemy_Soul.h"

namespace tween = platform::tween;
using platform::Color;
using platform::Vector3;

void SoulPopper::Reflect(platform::Registrar<SoulPopper>& r) {
    GATEHOLD_FIELDS(r, m_SoulPool, m_BonusType);
}

void SoulPopper::Awake() {
    // Without a renderer the popper still works, but untinted.
    auto* renderer = GetComponent<platform::Renderer>();
    if (!renderer) renderer = GetComponentInChildren<platform::Renderer>(true);
    if (renderer) m_Material = renderer->material();
}

void SoulPopper::OnPassTrough(platform::GameObject* launcher, const platform::RaycastHit& /*hit*/,
                              Weapons::Projectile* /*projectile*/) {
    if (m_Cooling) return;
    m_Cooling = true;
    if (platform::Material* m = m_Material.Get()) m->SetColor(Color::Red());

    platform::Transform* t = transform();
    platform::Sequence seq = tween::NewSequence();
    if (launcher) {
        // Pushed away from the shooter.
        const Vector3 away =
            platform::math::Normalize(t->position() - launcher->transform()->position());
        seq.Append(tween::PunchPosition(*t, away * 4.0f, kPunchTime, 10, 1));
    }
    platform::Ref<SoulPopper> self(this);
    // Joined to the position punch, so both run over the same 0.7 s. This callback is the one
    // place that clears m_Cooling, so the tween must run to its end.
    seq.Join(tween::PunchScale(*t, Vector3(0.6f, 1.2f, 0.6f), kPunchTime, 5, 5).OnComplete([self] {
        SoulPopper* popper = self.Get();
        if (!popper) return;
        if (platform::Material* m = popper->m_Material.Get()) m->SetColor(Color::White());
        popper->m_Cooling = false;
    }));
    seq.SetTarget(t);

    // Of the kinds DoBonus handles, money alone reads the value; 0 makes it pay 0.
    Enemy_Soul::DropFrom(m_SoulPool, 0, t, m_BonusType);
}
