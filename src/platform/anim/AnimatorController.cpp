/*
 * Loads the lists of an animation state machine, checks them and turns the names in them into
 * indices. Each list is a field of its own that reads itself through a codec, runs the matching
 * check and reports the issues at their place in the file; Build runs the same two checks in one
 * call for a controller made in code. CheckLayers looks names up in the parameter list, so that
 * list has to be complete first. The indices are positions in the vectors, so adding, removing or
 * reordering entries afterwards calls for another check.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

namespace platform {

// Parameters read {"name", "type", "default"}: the default's JSON type follows the parameter's.
template <>
struct Codec<AnimatorControllerParameter> {
    // Reads the type before the default, because the type chooses which default field is filled.
    // With the type missing the error is reported and p.type stays as it was, Float in a new
    // parameter, so a default is then read as a float.
    static void Load(AnimatorControllerParameter& p, const DataNode& node, LoadContext& ctx) {
        if (!node.IsObject()) {
            ctx.ExpectedError(node, "a parameter {\"name\", \"type\", \"default\"}");
            return;
        }
        // An unknown member is reported but does not stop the load, so one pass can show several
        // mistakes.
        for (const std::string& key : node.Keys())
            if (key != "name" && key != "type" && key != "default")
                ctx.Error(node.Member(key),
                          "unknown member \"" + key + "\" of a parameter (name, type, default)");
        if (node.Has("name")) Codec<std::string>::Load(p.name, node.Member("name"), ctx);
        const DataNode type = node.Member("type");
        if (type.IsMissing())
            ctx.Error(node, "a parameter needs a \"type\" (Float, Int, Bool or Trigger)");
        else
            Codec<AnimatorControllerParameterType>::Load(p.type, type, ctx);
        const DataNode def = node.Member("default");
        // Leaving the default out is no error: the field keeps its value, which is 0 or false in a
        // new parameter.
        if (def.IsMissing()) return;
        using T = AnimatorControllerParameterType;
        switch (p.type) {
            case T::Float:
                Codec<float>::Load(p.defaultFloat, def, ctx);
                break;
            case T::Int:
                Codec<int32_t>::Load(p.defaultInt, def, ctx);
                break;
            case T::Bool:
                Codec<bool>::Load(p.defaultBool, def, ctx);
                break;
            case T::Trigger:
                ctx.Error(def, "a trigger has no default (it starts unset)");
                break;
        }
    }
    static void Copy(AnimatorControllerParameter& dst, const AnimatorControllerParameter& src,
                     const CopyContext&) {
        dst = src;
    }
    static std::string TypeName() { return "AnimatorControllerParameter"; }
};

void AnimatorCondition::Reflect(Registrar<AnimatorCondition>& r) {
    GATEHOLD_FIELDS(r, parameter, mode, threshold);
}
void AnimatorStateEvent::Reflect(Registrar<AnimatorStateEvent>& r) {
    GATEHOLD_FIELDS(r, time, name);
}
void AnimatorState::Reflect(Registrar<AnimatorState>& r) {
    GATEHOLD_FIELDS(r, name, length, loop, speed, speedParameter, events);
}
void AnimatorTransition::Reflect(Registrar<AnimatorTransition>& r) {
    GATEHOLD_FIELDS(r, from, to, conditions, hasExitTime, exitTime, duration, canTransitionToSelf);
}
void AnimatorControllerLayer::Reflect(Registrar<AnimatorControllerLayer>& r) {
    GATEHOLD_FIELDS(r, name, defaultState, weight, states, transitions);
}

namespace {

// Joins the place of the controller in the file to each issue's pointer. With base "/a", an issue
// at "/layers/0/states/1/length" is reported at "/a/layers/0/states/1/length". The node is made
// only to carry that pointer and has no value behind it.
void Report(LoadContext& ctx, const std::string& base,
            const std::vector<AnimatorController::Issue>& issues) {
    for (const auto& i : issues)
        ctx.Error(DataNode(nullptr, base + i.pointer), i.message);
}

// The two lists get fields of their own so each can check itself against the controller.
class ParametersField final : public FieldBase {
  public:
    ParametersField() : FieldBase("parameters") {}
    void Load(void* object, const DataNode& node, LoadContext& ctx) const override {
        auto& c = *static_cast<AnimatorController*>(object);
        // Conditions and speed parameters were resolved while the layers were read, so a list
        // arriving now would come too late for them.
        if (c.loadedLayers) {
            ctx.Error(node, "list \"parameters\" before \"layers\": conditions name parameters");
            return;
        }
        Codec<std::vector<AnimatorControllerParameter>>::Load(c.parameters, node, ctx);
        std::vector<AnimatorController::Issue> issues;
        c.CheckParameters(issues);
        // Pointers of issues start at the controller; this node is "/parameters".
        const std::string& p = node.pointer();
        // Cuts the field's own name off the end, since each issue pointer begins with it again. A
        // node at "/parameters" gives an empty base, and an issue stays "/parameters/2/name"
        // instead of naming the list twice. This relies on the pointer ending in exactly that
        // text, so it must change together with the field name.
        Report(ctx, p.substr(0, p.size() - std::string("/parameters").size()), issues);
    }
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        static_cast<AnimatorController*>(dst)->parameters =
            static_cast<const AnimatorController*>(src)->parameters;
    }
    std::string TypeName() const override { return "a list of AnimatorControllerParameter"; }
};

class LayersField final : public FieldBase {
  public:
    LayersField() : FieldBase("layers") {}
    void Load(void* object, const DataNode& node, LoadContext& ctx) const override {
        auto& c = *static_cast<AnimatorController*>(object);
        // Set before the list is read, so "parameters" after a faulty "layers" still gets the
        // message about order.
        c.loadedLayers = true;
        const bool hadErrors = ctx.HasErrors();
        Codec<std::vector<AnimatorControllerLayer>>::Load(c.layers, node, ctx);
        if (ctx.HasErrors() && !hadErrors) return;  // names may be half read; say only that
        std::vector<AnimatorController::Issue> issues;
        c.CheckLayers(issues);
        const std::string& p = node.pointer();
        Report(ctx, p.substr(0, p.size() - std::string("/layers").size()), issues);
    }
    // Copies the resolved indices along with the layers. They fit the copy only if its parameters
    // come from the same source, which the other field's Copy sees to.
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        static_cast<AnimatorController*>(dst)->layers =
            static_cast<const AnimatorController*>(src)->layers;
    }
    std::string TypeName() const override { return "a list of AnimatorLayer"; }
};

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Tells whether a condition mode makes sense for a parameter type. Equality is left to Int: a
// Float takes only Greater and Less. The last return is reached only by a value outside the enum.
bool ModeFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (t) {
        case T::Bool:
        case T::Trigger:
            return m == M::If || m == M::IfNot;
        case T::Float:
            return m == M::Greater || m == M::Less;
        case T::Int:
            return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEqual;
    }
    return false;
}

}  // namespace

void AnimatorController::Reflect(Registrar<AnimatorController>& r) {
    r.type().AddField(std::make_unique<ParametersField>());
    r.type().AddField(std::make_unique<LayersField>());
}

// Hashes every name on each call and returns the first match, or -1. That suits resolving names
// once; the indices kept in conditions and states spare later code the search.
int AnimatorController::FindParameter(int32_t hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (Animator::StringToHash(parameters[i].name) == hash) return static_cast<int>(i);
    return -1;
}

// Accepts the hash of either the short name or the full path, so "Idle" and "Base.Idle" find the
// same state in layer "Base". It compares hashes stored by CheckLayers, so it finds states by name
// only after their hashes are set. A layer out of range gives -1, as an unknown state does.
int AnimatorController::FindState(int layer, int32_t hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash)
            return static_cast<int>(i);
    return -1;
}

// Compares each parameter with those before it, so a clash is reported at the later one and at
// most once per parameter: names A, B, A give one issue, at "/parameters/2/name". An empty name is
// reported and left out of its own duplicate search.
void AnimatorController::CheckParameters(std::vector<Issue>& issues) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string at = "/parameters/" + std::to_string(i);
        const auto& p = parameters[i];
        if (p.name.empty()) {
            issues.push_back({at + "/name", "a parameter needs a name"});
            continue;
        }
        for (size_t j = 0; j < i; ++j) {
            if (parameters[j].name == p.name) {
                issues.push_back({at + "/name", "parameter " + Quote(p.name) + " given twice"});
                break;
            }
            // Parameters are found by hash, so two names with one hash could not be told apart.
            if (parameters[j].nameHash() == p.nameHash()) {
                issues.push_back({at + "/name", "parameter " + Quote(p.name) + " has the hash of " +
                                                    Quote(parameters[j].name)});
                break;
            }
        }
    }
}

// Works through each layer in a fixed order: all states first, then the default state, then the
// transitions, because the last two look states up by the hashes the first step stores. Names
// resolve within their own layer only, so a transition cannot lead to another layer. Derived
// fields are reset before they are filled, which lets the check run again on the same controller.
// An issue does not end the pass.
void AnimatorController::CheckLayers(std::vector<Issue>& issues) {
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorControllerLayer& layer = layers[li];
        const std::string at = "/layers/" + std::to_string(li);
        if (layer.states.empty()) issues.push_back({at + "/states", "a layer needs a state"});
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            const std::string sat = at + "/states/" + std::to_string(si);
            s.nameHash = Animator::StringToHash(s.name);
            s.fullPathHash = Animator::StringToHash(layer.name + "." + s.name);
            // The transition loop below appends to this list; without clearing it, a second run
            // would enter every index twice.
            s.transitions.clear();
            if (s.name.empty()) issues.push_back({sat + "/name", "a state needs a name"});
            // A transition whose "from" is "Any" is taken as any-state before states are looked
            // up, so a state of that name could have no transitions of its own.
            if (s.name == "Any")
                issues.push_back({sat + "/name", "\"Any\" names the any-state in transitions"});
            for (size_t j = 0; j < si; ++j)
                if (layer.states[j].name == s.name) {
                    issues.push_back({sat + "/name", "state " + Quote(s.name) + " given twice"});
                    break;
                }
            // The negated comparison also catches NaN, which fails every comparison; isfinite then
            // catches infinity. Speed and duration below are tested in the same way, but may be 0.
            if (!(s.length > 0) || !std::isfinite(s.length))
                issues.push_back({sat + "/length", "a state's length is above 0 seconds"});
            if (!(s.speed >= 0) || !std::isfinite(s.speed))
                issues.push_back({sat + "/speed", "a state's speed is 0 or more"});
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                s.speedParameterIndex = FindParameter(Animator::StringToHash(s.speedParameter));
                if (s.speedParameterIndex < 0)
                    issues.push_back(
                        {sat + "/speedParameter", "unknown parameter " + Quote(s.speedParameter)});
                else if (parameters[static_cast<size_t>(s.speedParameterIndex)].type !=
                         AnimatorControllerParameterType::Float)
                    issues.push_back(
                        {sat + "/speedParameter",
                         "speed parameter " + Quote(s.speedParameter) + " is not a Float"});
            }
            // Runs before the sort, so the index in a pointer is the event's position in the list
            // as it was given.
            for (size_t ei = 0; ei < s.events.size(); ++ei) {
                const std::string eat = sat + "/events/" + std::to_string(ei);
                if (!(s.events[ei].time >= 0 && s.events[ei].time <= 1))
                    issues.push_back({eat + "/time", "an event's time is normalised, 0 to 1"});
                if (s.events[ei].name.empty())
                    issues.push_back({eat + "/name", "an event needs a name"});
            }
            // Events fire in time order; equal times keep their authored order.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
        }
        // Falls back to the first state. In a layer without states the index points at nothing,
        // but that layer already has an issue, so Build fails.
        layer.defaultStateIndex = 0;
        if (!layer.defaultState.empty()) {
            const int d =
                FindState(static_cast<int>(li), Animator::StringToHash(layer.defaultState));
            if (d < 0)
                issues.push_back(
                    {at + "/defaultState", "unknown state " + Quote(layer.defaultState)});
            else
                layer.defaultStateIndex = d;
        }
        layer.anyStateTransitions.clear();
        for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
            AnimatorTransition& t = layer.transitions[ti];
            const std::string tat = at + "/transitions/" + std::to_string(ti);
            const int li32 = static_cast<int>(li);
            // kAny is -2, which keeps an any-state transition apart from -1, an unknown state.
            if (t.from == "Any") {
                t.fromIndex = AnimatorTransition::kAny;
                if (t.hasExitTime)
                    issues.push_back({tat + "/hasExitTime",
                                      "an any-state transition has no exit time (it has no state "
                                      "to time)"});
            } else {
                t.fromIndex = FindState(li32, Animator::StringToHash(t.from));
                if (t.fromIndex < 0)
                    issues.push_back({tat + "/from", t.from.empty()
                                                         ? "a transition needs a \"from\" state"
                                                         : "unknown state " + Quote(t.from)});
                if (t.canTransitionToSelf)
                    issues.push_back({tat + "/canTransitionToSelf",
                                      "only any-state transitions take canTransitionToSelf"});
            }
            t.toIndex = FindState(li32, Animator::StringToHash(t.to));
            if (t.toIndex < 0)
                issues.push_back({tat + "/to", t.to.empty() ? "a transition needs a \"to\" state"
                                                            : "unknown state " + Quote(t.to)});
            // There is no upper limit of 1, because normalised time counts plays: 2.5 is halfway
            // through the third play of a looping state.
            if (!(t.exitTime >= 0))
                issues.push_back({tat + "/exitTime", "an exit time is 0 or more"});
            if (!(t.duration >= 0) || !std::isfinite(t.duration))
                issues.push_back({tat + "/duration", "a duration is 0 or more seconds"});
            if (t.conditions.empty() && !t.hasExitTime)
                issues.push_back(
                    {tat,
                     "a transition without conditions needs an exit time, or it would fire "
                     "on every update"});
            for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
                AnimatorCondition& c = t.conditions[ci];
                const std::string cat = tat + "/conditions/" + std::to_string(ci);
                c.parameterIndex = FindParameter(Animator::StringToHash(c.parameter));
                if (c.parameterIndex < 0) {
                    issues.push_back(
                        {cat + "/parameter", "unknown parameter " + Quote(c.parameter)});
                    // Without a parameter there is no type to test the mode against, and the index
                    // -1 must not reach the lookup below.
                    continue;
                }
                const auto type = parameters[static_cast<size_t>(c.parameterIndex)].type;
                if (!ModeFits(c.mode, type))
                    issues.push_back({cat + "/mode", std::string("mode ") + EnumName(c.mode) +
                                                         " does not apply to " + EnumName(type) +
                                                         " parameter " + Quote(c.parameter)});
            }
            // Indices are appended in list order, which keeps the authored priority. Transitions
            // Idle to Walk, Any to Death, Idle to Run give Idle the list 0, 2 and the any-state
            // list 1. One with an unknown "from" goes into neither.
            if (t.fromIndex == AnimatorTransition::kAny)
                layer.anyStateTransitions.push_back(static_cast<int>(ti));
            else if (t.fromIndex >= 0)
                layer.states[static_cast<size_t>(t.fromIndex)].transitions.push_back(
                    static_cast<int>(ti));
        }
    }
}

// Runs both checks even when the first finds something, so the caller gets the whole list at once.
// The list passed in is replaced, not added to, and may be null. The result is kept in m_Built,
// which later edits to the public lists do not reset: call Build again after them.
bool AnimatorController::Build(std::vector<Issue>* issues) {
    std::vector<Issue> found;
    CheckParameters(found);
    CheckLayers(found);
    m_Built = found.empty();
    if (issues) *issues = std::move(found);
    return m_Built;
}

}  // namespace platform
