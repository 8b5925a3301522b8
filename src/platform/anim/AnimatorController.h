// AnimatorController: an animation state machine as data, loaded once and shared by every
// Animator that names it (a record file with "type": "AnimatorController").
//
//     { "type": "AnimatorController",
//       "parameters": [ { "name": "Speed", "type": "Float", "default": 0 },
//                       { "name": "Die", "type": "Trigger" } ],
//       "layers": [ { "name": "Base", "defaultState": "Idle", "weight": 1,
//         "states": [ { "name": "Idle", "length": 1.2, "loop": true, "speed": 1,
//                       "speedParameter": "Speed",
//                       "events": [ { "time": 0.5, "name": "FootStep" } ] } ],
//         "transitions": [ { "from": "Any", "to": "Death",
//                            "conditions": [ { "parameter": "Die", "mode": "If" } ],
//                            "hasExitTime": false, "exitTime": 1, "duration": 0.1,
//                            "canTransitionToSelf": false } ] } ] }
//
// Units: `length` and `duration` are seconds; `exitTime` and event `time` are normalised state
// time (0 = state start, 1 = one full play of the state). Parameter types are Float, Int, Bool
// and Trigger; `default` is a number for Float and Int, true/false for Bool, absent for Trigger.
// Condition modes: If / IfNot for Bool and Trigger, Greater / Less for Float and Int, Equals /
// NotEqual for Int. "Any" as `from` makes an any-state transition, tried before the current
// state's own transitions. A layer's `defaultState` is its first state when left out.
//
// "parameters" must come before "layers" in the file: conditions are checked against the
// parameters as the layers are read. Every mistake is reported as `file: /json/pointer: message`
// and the controller is not loaded. Controllers built in code call Build() before use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/data/TypeInfo.h"

namespace platform {

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    static void Reflect(Registrar<AnimatorCondition>& r);
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // set by Build
};

struct AnimatorStateEvent {
    static void Reflect(Registrar<AnimatorStateEvent>& r);
    float time = 0;  // normalised state time, 0..1
    std::string name;
};

struct AnimatorState {
    static void Reflect(Registrar<AnimatorState>& r);
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::string speedParameter;  // a Float parameter multiplying `speed`; empty: none
    std::vector<AnimatorStateEvent> events;

    // Set by Build.
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;  // "Layer.State"
    int speedParameterIndex = -1;
    std::vector<int> transitions;  // indices into the layer's transitions, authored order
};

struct AnimatorTransition {
    static void Reflect(Registrar<AnimatorTransition>& r);
    static constexpr int kAny = -2;

    std::string from;  // a state name or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised
    float duration = 0;  // seconds of crossfade; the new state is current from its start
    bool canTransitionToSelf = false;  // any-state transitions only

    int fromIndex = -1;  // set by Build; kAny for any-state transitions
    int toIndex = -1;
};

struct AnimatorControllerLayer {
    static void Reflect(Registrar<AnimatorControllerLayer>& r);
    std::string name;
    std::string defaultState;
    float weight = 1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int defaultStateIndex = 0;             // set by Build
    std::vector<int> anyStateTransitions;  // set by Build
};

struct AnimatorController {
    static void Reflect(Registrar<AnimatorController>& r);
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // One problem, with a JSON pointer into the controller ("/layers/0/states/1/length").
    struct Issue {
        std::string pointer;
        std::string message;
    };
    // Checks the controller and prepares it for animators; true when nothing is wrong. A
    // controller with problems is never used by an animator.
    bool Build(std::vector<Issue>* issues = nullptr);
    bool built() const { return m_Built; }

    int FindParameter(int32_t hash) const;
    int FindState(int layer, int32_t hash) const;

    // The two halves of Build, for the loader, which checks each list as it is read.
    void CheckParameters(std::vector<Issue>& issues) const;
    void CheckLayers(std::vector<Issue>& issues);  // also resolves names to indices
    bool loadedLayers = false;

  private:
    bool m_Built = false;
};

}  // namespace platform
