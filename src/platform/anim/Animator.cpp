/*
 * Plays an AnimatorController's state machines, one per layer, for a GameObject. Bind copies the
 * controller's parameters and sizes the layers; entry points such as Play and Advance call it
 * first when CheckBound answers false. Advance then moves the layers one after another:
 * AdvanceLayer finishes a fade, adds time, fires events and tries transitions. Listeners and event
 * receivers run in the middle of this and may call back in. Play and ResetState therefore raise
 * m_Epoch, and code that finds another epoch after a callback stops instead of continuing with
 * outdated state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"

namespace platform {

void Animator::Reflect(Registrar<Animator>& r) {
    GATEHOLD_FIELDS(r, controller, speed, keepAnimatorStateOnDisable, updateMode);
}

namespace {
// Builds the byte-wise table for the reflected CRC-32 polynomial at compile time. Each entry is
// the result of shifting its index through eight bits, so StringToHash needs one lookup per
// character.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// A long frame on a short looping state wraps many times; its events are delivered for the
// last cycles only, so one hitch cannot flood the receivers.
constexpr int kMaxEventCycles = 8;

enum WarningKind { kMissingParameter = 0, kWrongType = 1, kUnknownState = 2 };

// Whether the advance from `prev` to `now` reached `x`; a fresh state includes its start.
bool Reached(float x, float prev, float now, bool fresh) {
    // The start is excluded unless the state is fresh, so an event lying exactly on a frame
    // boundary fires once: with updates 0.2 to 0.4 and 0.4 to 0.6, an event at 0.4 belongs to the
    // first. A fresh state has no earlier update, so an event at 0 would otherwise be lost.
    return (fresh ? x >= prev : x > prev) && x <= now;
}

const BoundArg kNoArgument{};
}  // namespace

// Standard CRC-32 of the name's bytes, returned as a signed value: "123456789" gives 0xCBF43926,
// which is -873187034. The loop reads unsigned chars so that bytes above 127 are not
// sign-extended. Case matters, because the bytes are hashed as they are.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name)
        crc = kCrcTable[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

int32_t AnimatorControllerParameter::nameHash() const {
    return Animator::StringToHash(name);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int32_t h = Animator::StringToHash(name);
    // Both the short name and the full path are accepted.
    return h == shortNameHash || h == fullPathHash;
}

// ---------------------------------------------------------------------------------------------
// Binding and lifecycle

Animator::~Animator() {
    // An animator destroyed while still registered must leave the system, which would otherwise
    // keep a reference to it.
    if (m_System && m_Slot >= 0) m_System->Remove(*this);
}

void Animator::Awake() {
    if (!CheckBound()) Bind();
}

void Animator::OnEnable() {
    AnimatorSystem::Get().Add(*this);
    // The reset waits until the animator is enabled again, so its last state can still be read
    // while it is disabled.
    if (m_ResetOnEnable) {
        m_ResetOnEnable = false;
        if (CheckBound())
            ResetState();
        else
            Bind();
    }
}

void Animator::OnDisable() {
    if (m_System) m_System->Remove(*this);
    // Without keepAnimatorStateOnDisable an animator comes back as new, as a pooled body expects.
    if (!keepAnimatorStateOnDisable) m_ResetOnEnable = true;
}

void Animator::SetController(RecordRef<AnimatorController> value) {
    controller = std::move(value);
    Bind();
}

bool Animator::isInitialized() const {
    if (!CheckBound()) Bind();
    // Parameters supplied through SetParameters count as initialized even without a usable
    // controller.
    return m_OwnParameters || (m_Bound && m_Bound->built());
}

// Const because the getters bind on demand; the runtime state it fills is mutable. It drops
// parameters given by SetParameters and ends in ResetState, so earlier values and states are lost.
void Animator::Bind() const {
    m_OwnParameters = false;
    AnimatorController* c = controller.get();
    // m_Bound is set even when the build below fails. In that case the parameter and layer lists
    // stay empty, so there is no state to run.
    m_Bound = c;
    m_Parameters.clear();
    m_Layers.Reset(0);
    if (c && !c->built()) {
        std::vector<AnimatorController::Issue> issues;
        if (!c->Build(&issues)) {
            const auto& first = issues.front();
            Log::Write(LogLevel::Error,
                       "Animator controller \"" + controller.path() + "\" is not valid: " +
                           (first.pointer.empty() ? "/" : first.pointer) + ": " + first.message,
                       this);
            c = nullptr;
        }
    }
    if (c) {
        m_Parameters = c->parameters;
        m_Layers.Reset(c->layers.size());
    }
    ResetState();
}

// Replaces the parameters with the caller's list and removes the layers. Values can then be set
// and read, but no state plays, and a later Bind brings the controller's own list back.
void Animator::SetParameters(std::vector<AnimatorControllerParameter> parameters) {
    m_Bound = controller.get();
    m_OwnParameters = true;
    m_Parameters = std::move(parameters);
    m_Layers.Reset(0);
    ResetState();
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    if (!CheckBound()) Bind();
    return m_Parameters;
}

// Restores parameter defaults and puts the layers in their default states without notifying
// listeners. m_Values keeps the order of m_Parameters, because conditions and speed parameters
// address it by index.
void Animator::ResetState() const {
    m_Values.Reset(m_Parameters.size());
    for (size_t k = 0; k < m_Parameters.size(); ++k) {
        const auto& p = m_Parameters[k];
        m_Values[k] = {p.nameHash(), p.defaultFloat, p.defaultInt, p.defaultBool, p.type};
    }
    for (size_t l = 0; l < m_Layers.size(); ++l) {
        m_Layers[l] = LayerState{};
        m_Layers[l].state = m_Bound->layers[l].defaultStateIndex;
    }
    // Tells an update or Play that is waiting on a callback that its layer data has been replaced.
    ++m_Epoch;
}

void Animator::Rebind() {
    if (!CheckBound())
        Bind();
    else
        ResetState();
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::Warn(int32_t hash, int kind, std::string_view name, const std::string& what) const {
    // With an engine running, a false answer from FirstWarning drops the message, which keeps a
    // call made every frame from flooding the log. Animators with their own parameters share the
    // null key. Without an engine every warning is written.
    if (Engine* e = Engine::TryCurrent())
        if (!e->Service<AnimatorSystem>().FirstWarning(m_OwnParameters ? nullptr : m_Bound, hash,
                                                       kind))
            return;
    // Built by appending: GCC 12 misreads `"literal" + std::string&&` at -O3 (-Wrestrict).
    std::string text = "Animator controller ";
    if (m_OwnParameters || !m_Bound) {
        text += "(none)";
    } else {
        text += '"';
        text += controller.path().empty() ? std::string_view("(unnamed)")
                                          : std::string_view(controller.path());
        text += '"';
    }
    text += kind == kUnknownState ? ": state " : ": parameter ";
    if (name.empty()) {
        text += "with hash ";
        text += std::to_string(hash);
    } else {
        text += '"';
        text += name;
        text += '"';
    }
    text += ' ';
    text += what;
    Log::Write(LogLevel::Warning, text, this);
}

// Finds a parameter's position in m_Values by hash, or answers -1 after a warning. The first entry
// with the hash decides: if its type does not fit, the search ends there. Bool access reaches a
// trigger, but trigger access to a bool is refused.
int Animator::Index(int32_t hash, AnimatorControllerParameterType type,
                    std::string_view name) const {
    if (!CheckBound()) Bind();
    for (size_t i = 0; i < m_Values.size(); ++i) {
        if (m_Values[i].hash != hash) continue;
        const auto actual = m_Values[i].type;
        // A trigger is a bool that transitions consume, so bool access reaches it too.
        const bool fits = actual == type || (type == AnimatorControllerParameterType::Bool &&
                                             actual == AnimatorControllerParameterType::Trigger);
        if (fits) return static_cast<int>(i);
        Warn(hash, kWrongType, name.empty() ? std::string_view(m_Parameters[i].name) : name,
             std::string("is a ") + EnumName(actual) + ", not a " + EnumName(type) +
                 "; the call is ignored");
        return -1;
    }
    Warn(hash, kMissingParameter, name, "does not exist; setting or reading it is ignored");
    return -1;
}

// The setters and getters from here on share one pattern: Index checks name and type, a setter
// ignores -1, and a getter answers zero or false for it.
void Animator::SetFloat(int32_t hash, float v, std::string_view name) {
    const int i = Index(hash, AnimatorControllerParameterType::Float, name);
    if (i >= 0) m_Values[static_cast<size_t>(i)].f = v;
}
float Animator::GetFloat(int32_t hash, std::string_view name) const {
    const int i = Index(hash, AnimatorControllerParameterType::Float, name);
    return i >= 0 ? m_Values[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(int32_t hash, int32_t v, std::string_view name) {
    const int i = Index(hash, AnimatorControllerParameterType::Int, name);
    if (i >= 0) m_Values[static_cast<size_t>(i)].i = v;
}
int32_t Animator::GetInteger(int32_t hash, std::string_view name) const {
    const int i = Index(hash, AnimatorControllerParameterType::Int, name);
    return i >= 0 ? m_Values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetBool(int32_t hash, bool v, std::string_view name) {
    const int i = Index(hash, AnimatorControllerParameterType::Bool, name);
    if (i >= 0) m_Values[static_cast<size_t>(i)].b = v;
}
// Reading a trigger this way does not consume it; TakeTransition does that.
bool Animator::GetBool(int32_t hash, std::string_view name) const {
    const int i = Index(hash, AnimatorControllerParameterType::Bool, name);
    return i >= 0 && m_Values[static_cast<size_t>(i)].b;
}
void Animator::SetTriggerValue(int32_t hash, bool v, std::string_view name) {
    const int i = Index(hash, AnimatorControllerParameterType::Trigger, name);
    if (i >= 0) m_Values[static_cast<size_t>(i)].b = v;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Index(StringToHash(name), AnimatorControllerParameterType::Trigger, name);
    return i >= 0 && m_Values[static_cast<size_t>(i)].b;
}

// ---------------------------------------------------------------------------------------------
// States

AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // A negative state or a missing controller gives a default info.
    if (!m_Bound || state < 0) return info;
    const AnimatorState& s =
        m_Bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = time;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckBound()) Bind();
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerState& ls = m_Layers[static_cast<size_t>(layer)];
    return InfoOf(layer, ls.state, ls.time);
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    // The result is a reference, so the "no state" answer needs a string that outlives the call.
    static const std::string kNone;
    if (!CheckBound()) Bind();
    if (layer < 0 || layer >= layerCount()) return kNone;
    const LayerState& ls = m_Layers[static_cast<size_t>(layer)];
    return m_Bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)].name;
}

bool Animator::IsInTransition(int layer) const {
    if (!CheckBound()) Bind();
    // A positive fadeDuration is the mark of a running crossfade; AdvanceLayer sets it back to 0
    // when the fade ends.
    return layer >= 0 && layer < layerCount() &&
           m_Layers[static_cast<size_t>(layer)].fadeDuration > 0;
}

// Switches a layer to a state at once, without a fade, and cancels any fade in progress. Playing
// the current state again restarts it, with exit and enter notifications.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckBound()) Bind();
    const int32_t hash = StringToHash(stateName);
    const int state = m_Bound && layer < layerCount() ? m_Bound->FindState(layer, hash) : -1;
    if (state < 0) {
        Warn(hash, kUnknownState, stateName,
             "does not exist on layer " + std::to_string(layer) + "; Play is ignored");
        return;
    }
    // The old state and the fading one are copied out first, because resetting the layer erases
    // both and their exit calls still need them.
    LayerState& ls = m_Layers[static_cast<size_t>(layer)];
    const int old = ls.state;
    const float oldTime = ls.time;
    const int fading = ls.fadeDuration > 0 ? ls.previous : -1;
    const float fadingTime = ls.previousTime;
    ls = LayerState{};
    ls.state = state;
    ls.time = std::max(normalizedTime, 0.0f);
    const uint32_t epoch = ++m_Epoch;  // an update in progress stops at its next check
    // A fading state has been left but not yet reported, so its exit comes first, then the current
    // state's, then the enter.
    if (fading >= 0) NotifyExit(layer, fading, fadingTime);
    // A listener that called Play or rebound the animator has already set a newer state. Going on
    // would announce an outdated one, and `ls` could refer to replaced storage.
    if (epoch != m_Epoch) return;
    NotifyExit(layer, old, oldTime);
    if (epoch != m_Epoch) return;
    NotifyEnter(layer, state, ls.time);
}

// ---------------------------------------------------------------------------------------------
// Update

void Animator::Advance(float dt) {
    if (!CheckBound()) Bind();
    if (!(dt > 0)) return;  // paused: nothing moves and no transition is taken
    // A negative speed counts as 0: time and fades stand still, but transitions are still tested,
    // unlike with a dt of 0.
    const float step = dt * std::max(speed, 0.0f);
    // An animator advanced by hand may have no slot from the start, so only the loss of a slot
    // during the update counts as being disabled.
    const bool registered = m_Slot >= 0;
    for (int l = 0; l < layerCount(); ++l) {
        AdvanceLayer(l, step);
        // A callback that disabled the animator ends its update.
        if (registered && m_Slot < 0) return;
    }
}

// Advances one layer by `step` seconds, already scaled by the animator's speed. False means that a
// callback changed the epoch and the rest of the layer's update was dropped.
bool Animator::AdvanceLayer(int l, float step) {
    const AnimatorControllerLayer& layer = m_Bound->layers[static_cast<size_t>(l)];
    LayerState& ls = m_Layers[static_cast<size_t>(l)];
    const uint32_t epoch = m_Epoch;

    if (ls.fadeDuration > 0) {
        // Fades run on animator time, not on the state's own speed: a 0.25 s fade with steps of
        // 0.1 ends in the third update.
        ls.fadeElapsed += step;
        if (ls.fadeElapsed >= ls.fadeDuration) {
            const int left = ls.previous;
            // The fade is cleared before the callback. If the listener calls Play, no fade is
            // found there and the exit is not sent twice.
            ls.previous = -1;
            ls.fadeDuration = 0;
            ls.fadeElapsed = 0;
            NotifyExit(l, left, ls.previousTime);
            if (epoch != m_Epoch) return false;
        }
    }

    const AnimatorState& st = layer.states[static_cast<size_t>(ls.state)];
    float rate = st.speed;
    if (st.speedParameterIndex >= 0)
        rate *= m_Values[static_cast<size_t>(st.speedParameterIndex)].f;
    // A negative or NaN rate holds the state where it is, so states never run backwards.
    if (!(rate > 0)) rate = 0;
    const float prev = ls.time;
    const bool fresh = ls.fresh;
    // Time is counted in state lengths: 0.02 s at rate 1 in a 0.5 s state adds 0.04. It is not
    // wrapped or clamped, so 2.3 means 30% into the third cycle of a looping state.
    const float now = prev + step * rate / st.length;
    // Stored before any event fires, so a receiver that asks for the state info sees the new time.
    ls.time = now;
    ls.fresh = false;

    if (!st.events.empty()) {
        if (!st.loop) {
            for (const auto& e : st.events)
                if (Reached(e.time, prev, now, fresh)) {
                    FireEvent(e.name);
                    if (epoch != m_Epoch) return false;
                }
        } else {
            const int last = static_cast<int>(std::floor(now));
            // From 0.5 to 20.3, `last` is 20 and `first` is 12, so the events of cycles 1 to 11
            // are skipped, as is the rest of cycle 0.
            const int first = std::max(static_cast<int>(std::floor(prev)), last - kMaxEventCycles);
            for (int k = first; k <= last; ++k)
                for (const auto& e : st.events)
                    if (Reached(static_cast<float>(k) + e.time, prev, now, fresh)) {
                        FireEvent(e.name);
                        if (epoch != m_Epoch) return false;
                    }
        }
    }

    if (ls.fadeDuration > 0) return true;  // a crossfade is never interrupted
    // Any-state transitions are tried before the state's own and win when both hold. At most one
    // transition is taken per layer and update.
    if (TryTransitions(l, layer.anyStateTransitions, prev, now, fresh)) return epoch == m_Epoch;
    TryTransitions(l, st.transitions, prev, now, fresh);
    return epoch == m_Epoch;
}

// Takes the first transition in the list whose exit time and conditions are met, so list order is
// priority. True means one was taken, even if a callback has since changed the state again.
bool Animator::TryTransitions(int l, const std::vector<int>& list, float prev, float now,
                              bool fresh) {
    const AnimatorControllerLayer& layer = m_Bound->layers[static_cast<size_t>(l)];
    const int current = m_Layers[static_cast<size_t>(l)].state;
    const bool loop = layer.states[static_cast<size_t>(current)].loop;
    for (int ti : list) {
        const AnimatorTransition& t = layer.transitions[static_cast<size_t>(ti)];
        // Without this an any-state transition whose condition stays true would restart its own
        // target again and again.
        if (t.fromIndex == AnimatorTransition::kAny && t.toIndex == current &&
            !t.canTransitionToSelf)
            continue;
        if (t.hasExitTime) {
            bool reached = false;
            if (!loop || t.exitTime >= 1) {
                // For a state that does not loop, or an exit time of 1 or more, the time is a
                // threshold on total time that stays met once passed: 2.5 holds from the middle of
                // the third cycle onward.
                reached = now >= t.exitTime;
            } else {
                // A looping state offers its exit time once per cycle.
                const int last = static_cast<int>(std::floor(now));
                for (int k = std::max(static_cast<int>(std::floor(prev)), last - 1);
                     k <= last && !reached; ++k)
                    reached = Reached(static_cast<float>(k) + t.exitTime, prev, now, fresh);
            }
            if (!reached) continue;
        }
        // Conditions are joined by "and"; a transition with none passes on its exit time alone, or
        // at once if it has no exit time either.
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) {
            const Value& v = m_Values[static_cast<size_t>(c.parameterIndex)];
            const auto type = v.type;
            // Integers are compared as floats with the threshold. If and IfNot ignore this number
            // and read the bool, which also holds a trigger's state.
            const float number =
                type == AnimatorControllerParameterType::Float ? v.f : static_cast<float>(v.i);
            switch (c.mode) {
                case AnimatorConditionMode::If:
                    holds = v.b;
                    break;
                case AnimatorConditionMode::IfNot:
                    holds = !v.b;
                    break;
                case AnimatorConditionMode::Greater:
                    holds = number > c.threshold;
                    break;
                case AnimatorConditionMode::Less:
                    holds = number < c.threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    holds = number == c.threshold;
                    break;
                case AnimatorConditionMode::NotEqual:
                    holds = number != c.threshold;
                    break;
            }
            if (!holds) break;
        }
        if (!holds) continue;
        TakeTransition(l, ti);
        return true;
    }
    return false;
}

void Animator::TakeTransition(int l, int ti) {
    const AnimatorTransition& t =
        m_Bound->layers[static_cast<size_t>(l)].transitions[static_cast<size_t>(ti)];
    LayerState& ls = m_Layers[static_cast<size_t>(l)];
    // Triggers named in the conditions are consumed before any callback runs, so one that a
    // listener sets again remains for a later transition. Other triggers stay set.
    for (const AnimatorCondition& c : t.conditions)
        if (Value& v = m_Values[static_cast<size_t>(c.parameterIndex)];
            v.type == AnimatorControllerParameterType::Trigger)
            v.b = false;
    const int old = ls.state;
    const float oldTime = ls.time;
    // The target becomes current at once, even with a fade, so queries report it from the first
    // moment of the blend.
    ls.state = t.toIndex;
    ls.time = 0;
    ls.fresh = true;
    const uint32_t epoch = m_Epoch;
    if (t.duration > 0) {
        // With a fade, the enter is sent now and the exit when AdvanceLayer ends the fade,
        // carrying the time stored here. Without one, the exit comes first.
        ls.previous = old;
        ls.previousTime = oldTime;
        ls.fadeElapsed = 0;
        ls.fadeDuration = t.duration;
        NotifyEnter(l, t.toIndex, 0);
    } else {
        NotifyExit(l, old, oldTime);
        // If the exit listener started another state, entering this target would report a state
        // that is no longer current.
        if (epoch == m_Epoch) NotifyEnter(l, t.toIndex, 0);
    }
}

// Components are walked by index: a callback may add components, and removals wait for the
// end of the frame.
void Animator::NotifyEnter(int layer, int state, float time) {
    // The info is taken before the first callback, so all listeners receive the same snapshot even
    // if one of them changes the state.
    const AnimatorStateInfo info = InfoOf(layer, state, time);
    GameObject* go = gameObject();
    for (size_t i = 0; go && i < go->components().size(); ++i)
        if (auto* l = dynamic_cast<IAnimatorStateListener*>(go->components()[i].get()))
            l->OnStateEnter(*this, info, layer);
}

void Animator::NotifyExit(int layer, int state, float time) {
    // `state` and `time` come from the caller because the layer may already hold the next state.
    const AnimatorStateInfo info = InfoOf(layer, state, time);
    GameObject* go = gameObject();
    for (size_t i = 0; go && i < go->components().size(); ++i)
        if (auto* l = dynamic_cast<IAnimatorStateListener*>(go->components()[i].get()))
            l->OnStateExit(*this, info, layer);
}

// Delivers an event to the components of the animator's own object. The epoch is not tested
// between them, so the remaining components still receive the event after one has called Play.
void Animator::FireEvent(const std::string& name) {
    GameObject* go = gameObject();
    for (size_t i = 0; go && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) r->OnAnimationEvent(name);
        // A component can be reached twice, through the receiver interface and through a reflected
        // method of the event's name. Methods that take an argument are passed over, since the
        // event carries none.
        if (const MethodBase* m = c->GetType().FindMethod(name))
            if (m->ArgKind() == BoundArg::Kind::None) m->Invoke(c, kNoArgument);
    }
}

}  // namespace platform
