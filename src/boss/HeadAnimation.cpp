/*
 * Builds the tween sequence that opens or closes the boss's mouth, turning up to three nodes
 * together.
 */
#include "boss/HeadAnimation.h"

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void HeadAnimation::Reflect(platform::Registrar<HeadAnimation>& r) {
    r.Field("m_Jaw", &HeadAnimation::m_Jaw);
    r.Field("m_LeftPart", &HeadAnimation::m_LeftPart);
    r.Field("m_RightPart", &HeadAnimation::m_RightPart);
}

void HeadAnimation::PlayMouthOpenAnim(bool _open, float _speed, Ease _easing) {
    // Stops the earlier movement first, or two sequences would turn the same nodes.
    m_Sequence.Kill();
    m_Sequence = tween::NewSequence();
    struct Part {
        Transform* node;
        Vector3 open;
    };
    // Open angles in degrees. Closing aims for zero local rotation, so the nodes must be modelled
    // closed at zero.
    const Part parts[] = {{m_Jaw.Get(), Vector3(30, 0, 0)},
                          {m_LeftPart.Get(), Vector3(0, -90, 0)},
                          {m_RightPart.Get(), Vector3(0, 90, 0)}};
    for (const Part& p : parts)
        if (p.node)
            m_Sequence.Join(tween::LocalRotate(*p.node, _open ? p.open : math::Zero, _speed));
    m_Sequence.SetEase(_easing).SetTarget(this);
}
