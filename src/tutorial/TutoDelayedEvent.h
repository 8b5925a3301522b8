// TutoDelayedEvent: runs its event list m_Delay seconds (game time) after PlayEventDelayed; Stop
// cancels every call of this component still pending.
#pragma once

#include "platform/data/EventList.h"
#include "platform/object/Component.h"

class TutoDelayedEvent : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutoDelayedEvent>& r);

    platform::EventList m_Event;
    float m_Delay = 0;

    void PlayEventDelayed();
    void Stop();
    void EventInvoke();
};
