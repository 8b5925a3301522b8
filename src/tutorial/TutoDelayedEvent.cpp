/*
 * Schedules an event list through the component's timed calls and exposes its three methods by
 * name; EventInvoke, which is callable directly too, runs the list at once without waiting for
 * m_Delay.
 */
#include "tutorial/TutoDelayedEvent.h"

#include "platform/data/Reflect.h"

void TutoDelayedEvent::Reflect(platform::Registrar<TutoDelayedEvent>& r) {
    GATEHOLD_FIELDS(r, m_Event, m_Delay);
    r.Method("PlayEventDelayed", &TutoDelayedEvent::PlayEventDelayed);
    r.Method("Stop", &TutoDelayedEvent::Stop);
    r.Method("EventInvoke", &TutoDelayedEvent::EventInvoke);
}

void TutoDelayedEvent::PlayEventDelayed() {
    Invoke(
        m_Delay, [this] { EventInvoke(); }, "EventInvoke");
}

void TutoDelayedEvent::Stop() {
    CancelInvoke();
}

void TutoDelayedEvent::EventInvoke() {
    m_Event.Invoke();
}
