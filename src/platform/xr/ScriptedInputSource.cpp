/*
 * Turns builder calls and JSON timelines into one list of Step records and plays them onto a
 * HeadsetState as frames pass. The builders go through StepAt and Add; AddJson fills the same
 * records itself, so playback does not care where a step came from. On each frame Write picks the
 * steps that are due, hands them to Apply in list order and marks them. The list is in order of
 * insertion, not of time, and applied steps stay in it, so the applied flags, m_Applied and
 * m_FirstPending must move together.
 */
#include "platform/xr/ScriptedInputSource.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/data/Enum.h"

namespace platform::xr {

namespace {

// Frame times are floats summed into a double: a step within this of its time is due.
constexpr double kTimeEpsilon = 1e-6;

// Calls fn with the index of each hand the controller names. Active counts as both hands, because
// a script has no notion of which hand was used last; None calls nothing.
template <class F>
void ForHands(Controller c, F&& fn) {
    if (c == Controller::Left || c == Controller::Both || c == Controller::Active)
        fn(HeadsetState::kLeft);
    if (c == Controller::Right || c == Controller::Both || c == Controller::Active)
        fn(HeadsetState::kRight);
}

// Exact, case-sensitive match against the table. On an unknown name `out` keeps its old value, so
// the caller must check the result.
bool ParseController(const std::string& name, Controller& out) {
    static const std::pair<const char*, Controller> kNames[] = {{"none", Controller::None},
                                                                {"left", Controller::Left},
                                                                {"right", Controller::Right},
                                                                {"both", Controller::Both},
                                                                {"active", Controller::Active}};
    for (const auto& [n, c] : kNames)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

}  // namespace

// Fills only the time and the kind; the other fields keep their defaults, and each builder sets
// just those that Apply reads for that kind.
ScriptedInputSource::Step ScriptedInputSource::StepAt(When when, Kind kind) {
    Step s;
    s.when = when;
    s.kind = kind;
    return s;
}

// Appending is what gives steps due on the same frame their order. It also works while the
// timeline is playing: the new step lands behind m_FirstPending, and the next Write looks at it.
// Returning the source lets calls be chained.
ScriptedInputSource& ScriptedInputSource::Add(Step step) {
    m_Steps.push_back(std::move(step));
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Press(When when, Controller c, Button b) {
    Step s = StepAt(when, Kind::Press);
    s.controller = c;
    s.button = b;
    return Add(std::move(s));
}

ScriptedInputSource& ScriptedInputSource::Release(When when, Controller c, Button b) {
    Step s = StepAt(when, Kind::Release);
    s.controller = c;
    s.button = b;
    return Add(std::move(s));
}

// The value is stored as given. XrInput clamps it to 0..1 and derives the trigger button from it,
// so from rest 0.9 reads as a press while 0.5 does not.
ScriptedInputSource& ScriptedInputSource::SetAxis(When when, Controller c, Axis1D axis,
                                                  float value) {
    Step s = StepAt(when, Kind::Axis);
    s.controller = c;
    s.axis = axis;
    s.value = value;
    return Add(std::move(s));
}

ScriptedInputSource& ScriptedInputSource::SetThumbstick(When when, Controller c, Vector2 value) {
    Step s = StepAt(when, Kind::Thumbstick);
    s.controller = c;
    s.stick = value;
    return Add(std::move(s));
}

// The step replaces the node's whole pose, position and rotation together.
ScriptedInputSource& ScriptedInputSource::SetPose(When when, TrackedNode node, const Pose& pose) {
    Step s = StepAt(when, Kind::Pose);
    s.node = node;
    s.pose = pose;
    return Add(std::move(s));
}

// While a controller is disconnected XrInput clears its buttons, stick and triggers in the state
// itself, so connecting it again does not bring back a button held before; the script has to press
// it again.
ScriptedInputSource& ScriptedInputSource::SetConnected(When when, Controller c, bool connected) {
    Step s = StepAt(when, Kind::Connected);
    s.controller = c;
    s.flag = connected;
    return Add(std::move(s));
}

// XrInput fires an event only when the flag differs from the frame before, so setting the value it
// already has is silent.
ScriptedInputSource& ScriptedInputSource::SetFocus(When when, bool focus) {
    Step s = StepAt(when, Kind::Focus);
    s.flag = focus;
    return Add(std::move(s));
}

ScriptedInputSource& ScriptedInputSource::SetPresent(When when, bool present) {
    Step s = StepAt(when, Kind::Present);
    s.flag = present;
    return Add(std::move(s));
}

ScriptedInputSource& ScriptedInputSource::SetModel(When when, std::string model) {
    Step s = StepAt(when, Kind::Model);
    s.text = std::move(model);
    return Add(std::move(s));
}

ScriptedInputSource& ScriptedInputSource::FireDebugAction(When when, std::string name) {
    Step s = StepAt(when, Kind::DebugAction);
    s.text = std::move(name);
    return Add(std::move(s));
}

// Only writes the state; whether the step is due and marking it as done are Write's business.
// Values are not clamped here, as XrInput does that after the source has written.
void ScriptedInputSource::Apply(const Step& step, HeadsetState& state) {
    switch (step.kind) {
        case Kind::Press:
        // Press and release share one path so that the button bit and the trigger axis cannot
        // drift apart.
        case Kind::Release: {
            const bool down = step.kind == Kind::Press;
            ForHands(step.controller, [&](size_t h) {
                ControllerState& c = state.controllers[h];
                c.Set(step.button, down);
                // Trigger buttons follow their axes (XrInput derives them), so move the axis.
                if (step.button == Button::IndexTrigger) c.indexTrigger = down ? 1.0f : 0.0f;
                if (step.button == Button::HandTrigger) c.handTrigger = down ? 1.0f : 0.0f;
            });
            break;
        }
        case Kind::Axis:
            ForHands(step.controller, [&](size_t h) {
                ControllerState& c = state.controllers[h];
                (step.axis == Axis1D::IndexTrigger ? c.indexTrigger : c.handTrigger) = step.value;
            });
            break;
        case Kind::Thumbstick:
            ForHands(step.controller,
                     [&](size_t h) { state.controllers[h].thumbstick = step.stick; });
            break;
        case Kind::Pose:
            state.PoseOf(step.node) = step.pose;
            break;
        case Kind::Connected:
            ForHands(step.controller,
                     [&](size_t h) { state.controllers[h].connected = step.flag; });
            break;
        case Kind::Focus:
            state.inputFocus = step.flag;
            break;
        case Kind::Present:
            state.userPresent = step.flag;
            break;
        case Kind::Model:
            state.model = step.text;
            break;
        case Kind::DebugAction:
            // Appended, not assigned, so several actions can fire on one frame. XrInput empties
            // the list before each write, which is what limits an action to its frame.
            state.debugActions.push_back(step.text);
            break;
    }
}

void ScriptedInputSource::Write(HeadsetState& state, const InputFrame& frame) {
    // The timeline's zero is the first call, not the engine's start. If that call comes at frame
    // 120 and real time 4.0, a step for frame 3 is due at engine frame 123 and a step for 0.5 s at
    // real time 4.5.
    if (!m_Started) {
        m_Started = true;
        m_StartFrame = frame.frame;
        m_StartTime = frame.realtime;
    }
    const int64_t f = frame.frame - m_StartFrame;
    const double t = frame.realtime - m_StartTime;
    bool allBefore = true;
    // The walk goes on past steps that are not due, because a later entry may have an earlier
    // time. Starting at m_FirstPending spares long timelines from rereading their finished front.
    for (size_t i = m_FirstPending; i < m_Steps.size(); ++i) {
        Step& s = m_Steps[i];
        if (s.applied) continue;
        // A frame step whose frame has passed (added late) still applies, now.
        const bool due = s.when.byFrame ? s.when.frame <= f : s.when.seconds <= t + kTimeEpsilon;
        if (!due) {
            allBefore = false;
            continue;
        }
        Apply(s, state);
        s.applied = true;
        // Pending() is the list size minus this count, so it must rise exactly once per step; the
        // applied flag sees to that.
        ++m_Applied;
        // Moves only while nothing before this step is still waiting. With steps for frames 0, 5
        // and 1, frame 0 sets it to 1, frame 1 applies the third step but leaves it at 1, and
        // frame 5 sets it to 2; the third step is then passed over by its flag.
        if (allBefore) m_FirstPending = i + 1;
    }
}

// Checks and converts the entire array before touching the timeline, which is how a bad step
// leaves it as it was. On success the steps go behind those already there, and `error` is not
// written.
bool ScriptedInputSource::AddJson(std::string_view json, std::string& error) {
    using Json = nlohmann::json;
    // The last argument turns exceptions off: malformed text yields a discarded value, tested
    // next.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        error = "a timeline is a JSON array of steps";
        return false;
    }
    std::vector<Step> steps;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& j = doc[i];
        const std::string at = "/" + std::to_string(i);
        // Returns false so that a check can set the message and leave in one statement, here and
        // in the helpers below. The index in the message counts from 0, so "/2" is the third step.
        auto fail = [&](const std::string& what) {
            error = at + ": " + what;
            return false;
        };
        if (!j.is_object()) return fail("a step is an object");
        Step s{};
        // A valid "frame" wins over "t". A \"frame\" that is negative or not an integer falls
        // through to "t", so a frame of -1 with a t of 0.5 is timed at 0.5 s.
        if (j.contains("frame") && j["frame"].is_number_integer() && j["frame"].get<int64_t>() >= 0)
            s.when = When::Frame(j["frame"].get<int64_t>());
        else if (j.contains("t") && j["t"].is_number() && j["t"].get<double>() >= 0)
            s.when = When::Seconds(j["t"].get<double>());
        else
            return fail("a step needs \"frame\" (an integer >= 0) or \"t\" (seconds >= 0)");

        auto controller = [&]() -> bool {
            if (!j.contains("controller") || !j["controller"].is_string())
                return fail("the step needs a \"controller\"");
            if (!ParseController(j["controller"].get<std::string>(), s.controller))
                return fail("unknown controller \"" + j["controller"].get<std::string>() + "\"");
            return true;
        };
        // Reads an array of exactly n numbers. The key must exist, since operator[] on a const
        // JSON object does not create it; callers test contains first. On failure `out` may be
        // partly written, so its contents must not be used.
        auto vec = [&](const char* key, size_t n, float* out) -> bool {
            const Json& v = j[key];
            if (!v.is_array() || v.size() != n) return false;
            for (size_t k = 0; k < n; ++k) {
                if (!v[k].is_number()) return false;
                out[k] = v[k].get<float>();
            }
            return true;
        };

        // The first key found in this chain decides the kind and other change keys in the same
        // object are ignored; "press" comes before "release". A new kind of step needs its own
        // branch here and a case in Apply.
        if (j.contains("press") || j.contains("release")) {
            const char* key = j.contains("press") ? "press" : "release";
            s.kind = j.contains("press") ? Kind::Press : Kind::Release;
            if (!controller()) return false;
            const std::string name = j[key].is_string() ? j[key].get<std::string>() : "";
            // Button::None is refused even if it parses as a name, so a step cannot press nothing.
            if (!EnumParse(name, s.button) || s.button == Button::None)
                return fail("unknown button \"" + name + "\"");
        } else if (j.contains("axis")) {
            s.kind = Kind::Axis;
            if (!controller()) return false;
            const std::string name = j["axis"].is_string() ? j["axis"].get<std::string>() : "";
            if (!EnumParse(name, s.axis)) return fail("unknown axis \"" + name + "\"");
            if (!j.contains("value") || !j["value"].is_number())
                return fail("an axis step needs a number \"value\"");
            s.value = j["value"].get<float>();
        } else if (j.contains("thumbstick")) {
            s.kind = Kind::Thumbstick;
            if (!controller()) return false;
            float v[2];
            if (!vec("thumbstick", 2, v)) return fail("\"thumbstick\" is [x, y]");
            s.stick = {v[0], v[1]};
        } else if (j.contains("node")) {
            s.kind = Kind::Pose;
            const std::string name = j["node"].is_string() ? j["node"].get<std::string>() : "";
            if (!EnumParse(name, s.node)) return fail("unknown node \"" + name + "\"");
            // A part left out becomes zero instead of keeping the node's present value: a step
            // with only "rot" also puts the node at the origin.
            float p[3] = {0, 0, 0}, r[3] = {0, 0, 0};
            if (j.contains("pos") && !vec("pos", 3, p)) return fail("\"pos\" is [x, y, z]");
            if (j.contains("rot") && !vec("rot", 3, r)) return fail("\"rot\" is [x, y, z] degrees");
            s.pose.position = {p[0], p[1], p[2]};
            s.pose.rotation = math::Euler(r[0], r[1], r[2]);
        } else if (j.contains("connected")) {
            s.kind = Kind::Connected;
            if (!controller()) return false;
            if (!j["connected"].is_boolean()) return fail("\"connected\" is true or false");
            s.flag = j["connected"].get<bool>();
        } else if (j.contains("focus") || j.contains("present")) {
            const char* key = j.contains("focus") ? "focus" : "present";
            s.kind = j.contains("focus") ? Kind::Focus : Kind::Present;
            if (!j[key].is_boolean()) return fail(std::string("\"") + key + "\" is true or false");
            s.flag = j[key].get<bool>();
        } else if (j.contains("model")) {
            s.kind = Kind::Model;
            if (!j["model"].is_string()) return fail("\"model\" is a string");
            s.text = j["model"].get<std::string>();
        } else if (j.contains("debugAction")) {
            s.kind = Kind::DebugAction;
            if (!j["debugAction"].is_string()) return fail("\"debugAction\" is a string");
            s.text = j["debugAction"].get<std::string>();
        } else {
            return fail("the step changes nothing");
        }
        steps.push_back(std::move(s));
    }
    // Reached only when all steps have parsed.
    for (Step& s : steps)
        m_Steps.push_back(std::move(s));
    return true;
}

}  // namespace platform::xr
