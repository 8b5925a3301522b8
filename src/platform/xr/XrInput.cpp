/*
 * Runs the headset's input step once a frame and answers queries from its result. Run lets the
 * source write m_State, cleans the values, derives trigger buttons and edges, then moves drivers,
 * fires events, steps grabbers and times out vibrations, in that order, so each stage sees what
 * the earlier ones settled. m_State carries over between frames, and m_Previous holds the last
 * frame's buttons for the edges. Vibration commands may come at other times and are logged as they
 * are made.
 */
#include "platform/xr/XrInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/RunRecord.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"

namespace platform::xr {

namespace {

// Real time is a sum of float frame times: a vibration within this of its time-out has timed out.
constexpr double kTimeEpsilon = 1e-6;

// Clamps to 0..1. The comparison is false for NaN, which is why it is not written as a plain
// clamp.
float Unit(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as 0
}

// Limits the stick to the unit circle and keeps its direction: (3, 4) has length 5 and becomes
// (0.6, 0.8). Shorter values pass unchanged, and one non-finite component zeroes both.
Vector2 Stick(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0};
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    return m > 1 ? v / m : v;
}

// For commands that need a single hand; Both, Active and None give -1.
int HandOf(Controller c) {
    if (c == Controller::Left) return static_cast<int>(HeadsetState::kLeft);
    if (c == Controller::Right) return static_cast<int>(HeadsetState::kRight);
    return -1;
}

bool Covers(Controller c, size_t hand) {
    switch (c) {
        case Controller::Left:
            return hand == HeadsetState::kLeft;
        case Controller::Right:
            return hand == HeadsetState::kRight;
        case Controller::Both:
        case Controller::Active:
            return true;
        case Controller::None:
            break;
    }
    return false;
}

// Two thresholds, chosen by the last state: from rest 0.5 stays up and 0.6 presses; then 0.4 still
// holds, and 0.35 releases.
bool Trigger(bool wasDown, float value) {
    return wasDown ? value > XrInput::kTriggerRelease : value >= XrInput::kTriggerPress;
}

// Also drops entries that no longer refer to an object, so each removal tidies the list.
template <class T>
void RemoveRef(std::vector<Ref<T>>& list, const T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Identity() == &item || !r; });
}

}  // namespace

XrInput::XrInput() {
    m_Drivers.reserve(8);
    m_Grabbers.reserve(4);
    m_GrabberWalk.reserve(4);
    m_Grabbables.reserve(32);
    m_Listeners.reserve(8);
}

XrInput::~XrInput() = default;

XrInput* XrInput::Current() {
    return CurrentService<XrInput>();
}

XrInput& XrInput::Get() {
    return Engine::Current().Service<XrInput>();
}

bool XrInput::DebugAction(std::string_view name) const {
    for (const std::string& action : m_State.debugActions)
        if (action == name) return true;
    return false;
}

void XrInput::Run() {
    Engine& engine = Engine::Current();
    const TimeState& t = engine.time();
    const InputFrame frame{t.frameCount, t.realtimeSinceStartup, t.unscaledDeltaTime};

    // Cleared before the source writes, so an action lasts until the next Run.
    m_State.debugActions.clear();
    (m_Source ? static_cast<InputSource&>(*m_Source) : m_None).Write(m_State, frame);

    for (size_t h = 0; h < 2; ++h) {
        ControllerState& c = m_State.controllers[h];
        // Clearing before the edges are taken means a button held when the controller drops out
        // reads as released on that frame.
        if (!c.connected) {
            c.buttons = 0;
            c.thumbstick = {0, 0};
            c.indexTrigger = c.handTrigger = 0;
        }
        c.indexTrigger = Unit(c.indexTrigger);
        c.handTrigger = Unit(c.handTrigger);
        c.thumbstick = Stick(c.thumbstick);
        // Overwrites whatever the source set for this bit, so the axis alone decides. It needs the
        // clamped axis from above and m_Previous before it is replaced below.
        c.Set(Button::IndexTrigger,
              Trigger((m_Previous[h] & Bits(Button::IndexTrigger)) != 0, c.indexTrigger));
        c.Set(Button::HandTrigger,
              Trigger((m_Previous[h] & Bits(Button::HandTrigger)) != 0, c.handTrigger));
        // With previous bits 01 and current bits 10, down is 10 and up is 01. m_Previous must be
        // updated last.
        m_Down[h] = c.buttons & ~m_Previous[h];
        m_Up[h] = m_Previous[h] & ~c.buttons;
        m_Previous[h] = c.buttons;
    }

    // Tracked nodes move before anything reacts, so grabs and listeners see this frame's poses.
    for (const Ref<TrackedPoseDriver>& d : m_Drivers)
        if (TrackedPoseDriver* driver = d.Get()) driver->Apply(m_State);

    // Focus before presence: taking the headset off loses focus first on real devices too.
    if (m_State.inputFocus != m_WasFocused) {
        // Both remembered flags start as true, so a source that begins without focus or presence
        // fires the matching event on the first Run.
        m_WasFocused = m_State.inputFocus;
        Fire(m_WasFocused ? XrEvent::InputFocusAcquired : XrEvent::InputFocusLost);
    }
    if (m_State.userPresent != m_WasPresent) {
        m_WasPresent = m_State.userPresent;
        Fire(m_WasPresent ? XrEvent::HeadsetMounted : XrEvent::HeadsetRemoved);
    }

    // A grab may enable or disable grabbers: walk a copy.
    m_GrabberWalk.assign(m_Grabbers.begin(), m_Grabbers.end());
    // A grabber disabled or destroyed by an earlier one in this walk is still in the copy, hence
    // both tests.
    for (const Ref<Grabber>& g : m_GrabberWalk)
        if (Grabber* grabber = g.Get(); grabber && grabber->isActiveAndEnabled())
            grabber->Step(*this, frame.realtime);

    // Comes after events and grabbers, so a vibration they refresh this frame survives. One
    // commanded at 10.0 s and left alone stops on the first frame at or past 12.0 s; being
    // inactive then, it is not stopped twice.
    for (size_t h = 0; h < 2; ++h)
        if (m_Vibration[h].active() &&
            frame.realtime + kTimeEpsilon >= m_Vibration[h].since + kVibrationTimeout)
            Stop(h, true);
}

template <class F>
bool XrInput::AnyHand(Controller c, F&& test) const {
    for (size_t h = 0; h < 2; ++h)
        if (Covers(c, h) && test(h)) return true;
    return false;
}

bool XrInput::Get(Button b, Controller c) const {
    return AnyHand(c, [&](size_t h) { return (m_State.controllers[h].buttons & Bits(b)) != 0; });
}

bool XrInput::GetDown(Button b, Controller c) const {
    return AnyHand(c, [&](size_t h) { return (m_Down[h] & Bits(b)) != 0; });
}

bool XrInput::GetUp(Button b, Controller c) const {
    return AnyHand(c, [&](size_t h) { return (m_Up[h] & Bits(b)) != 0; });
}

float XrInput::Get(Axis1D axis, Controller c) const {
    float best = 0;
    for (size_t h = 0; h < 2; ++h)
        if (Covers(c, h)) {
            const ControllerState& s = m_State.controllers[h];
            best = std::max(best, axis == Axis1D::IndexTrigger ? s.indexTrigger : s.handTrigger);
        }
    return best;
}

Vector2 XrInput::GetThumbstick(Controller c) const {
    Vector2 best{0, 0};
    // Starts below any squared length, so the first covered hand is taken even at rest; the strict
    // comparison then keeps it on a tie.
    float bestLength = -1;
    for (size_t h = 0; h < 2; ++h)
        if (Covers(c, h)) {
            const Vector2 v = m_State.controllers[h].thumbstick;
            const float length = v.x * v.x + v.y * v.y;
            if (length > bestLength) {
                best = v;
                bestLength = length;
            }
        }
    return best;
}

bool XrInput::IsConnected(Controller c) const {
    // Here Both means both hands at once, unlike the button queries, where either is enough.
    if (c == Controller::Both)
        return m_State.controllers[0].connected && m_State.controllers[1].connected;
    return AnyHand(c, [&](size_t h) { return m_State.controllers[h].connected; });
}

// Ids start at 1, because 0 marks a listener removed during delivery.
int XrInput::AddListener(XrEvent event, std::function<void()> fn) {
    const int id = m_NextListener++;
    m_Listeners.push_back(std::make_unique<Listener>(Listener{id, event, std::move(fn)}));
    return id;
}

void XrInput::RemoveListener(int id) {
    for (auto& l : m_Listeners)
        if (l && l->id == id) {
            // The listener may be removing itself, and destroying its function while it runs would
            // be invalid, so during a delivery it is only marked.
            if (m_Delivering > 0) {
                l->id = 0;  // dropped after the delivery, which skips it from now on
                m_ListenersRemoved = true;
            } else {
                l.reset();
            }
        }
    if (m_Delivering == 0) std::erase(m_Listeners, nullptr);
}

// Walks by index because a callback may add a listener and make the vector reallocate; the
// Listener objects stay put behind their pointers. The depth count delays the cleanup until the
// outermost delivery ends.
void XrInput::Fire(XrEvent event) {
    ++m_Delivering;
    const size_t count = m_Listeners.size();  // those added meanwhile hear the next event
    for (size_t i = 0; i < count; ++i) {
        Listener* l = m_Listeners[i].get();
        if (l->id != 0 && l->event == event) l->fn();
    }
    if (--m_Delivering == 0 && m_ListenersRemoved) {
        m_ListenersRemoved = false;
        std::erase_if(m_Listeners, [](const auto& l) { return l->id == 0; });
    }
}

// A command of zero for both values is accepted and logged too, and leaves the vibration inactive.
void XrInput::SetControllerVibration(float frequency, float amplitude, Controller c) {
    const int h = HandOf(c);
    if (h < 0) return;
    Vibration& v = m_Vibration[static_cast<size_t>(h)];
    v.frequency = Unit(frequency);
    v.amplitude = Unit(amplitude);
    v.since = Engine::Current().time().realtimeSinceStartup;
    Record(static_cast<size_t>(h), false);
}

Vibration XrInput::VibrationOf(Controller c) const {
    const int h = HandOf(c);
    return h < 0 ? Vibration{} : m_Vibration[static_cast<size_t>(h)];
}

void XrInput::Stop(size_t hand, bool timedOut) {
    Vibration& v = m_Vibration[hand];
    v.frequency = v.amplitude = 0;
    v.since = Engine::Current().time().realtimeSinceStartup;
    Record(hand, timedOut);
}

// Call after m_Vibration is updated, as it logs the stored values. The time-out flag goes only to
// the haptic log; in a run record such a stop is a line with zeros.
void XrInput::Record(size_t hand, bool timedOut) {
    const Vibration& v = m_Vibration[hand];
    const TimeState& t = Engine::Current().time();
    const Controller c = hand == HeadsetState::kLeft ? Controller::Left : Controller::Right;
    m_Haptics.Append(
        {c, v.frequency, v.amplitude, v.since, static_cast<float>(t.time), t.frameCount, timedOut});
    if (RunRecord* record = RunRecord::Current())
        record->WriteHaptic(ControllerName(c), v.frequency, v.amplitude);
}

// Does not check for duplicates; TrackedPoseDriver guards against registering twice.
void XrInput::AddDriver(TrackedPoseDriver& driver) {
    m_Drivers.emplace_back(&driver);
}
void XrInput::RemoveDriver(TrackedPoseDriver& driver) {
    RemoveRef(m_Drivers, driver);
}
void XrInput::AddGrabber(Grabber& grabber) {
    m_Grabbers.emplace_back(&grabber);
}
void XrInput::RemoveGrabber(Grabber& grabber) {
    RemoveRef(m_Grabbers, grabber);
}
// grabbables() hands out this list by reference, so adding or removing while walking it
// invalidates the iterators.
void XrInput::AddGrabbable(Grabbable& grabbable) {
    m_Grabbables.emplace_back(&grabbable);
}
void XrInput::RemoveGrabbable(Grabbable& grabbable) {
    RemoveRef(m_Grabbables, grabbable);
}

}  // namespace platform::xr
