// HeadAnimation: the boss's mouth. Opening turns the jaw down and the two halves of the head
// apart; closing turns all three back. One sequence over the given time, its ease shaping the
// whole movement; a new call replaces a movement still running.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"

namespace platform {
class Transform;
}

class HeadAnimation : public platform::Component {
  public:
    static void Reflect(platform::Registrar<HeadAnimation>& r);
    platform::Ref<platform::Transform> m_Jaw;
    platform::Ref<platform::Transform> m_LeftPart;
    platform::Ref<platform::Transform> m_RightPart;

    void PlayMouthOpenAnim(bool _open, float _speed, platform::Ease _easing);

  private:
    platform::Sequence m_Sequence;
};
