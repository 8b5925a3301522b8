// Animator parameters: the named floats, ints, bools and triggers of an animation state machine.
//
// Names are addressed by text or by their CRC-32 hash (StringToHash), as the controller stores
// them. Every parameter has an authored default; setting an unknown parameter does nothing.
// The state machine itself (layers, states, transitions) builds on this store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"

namespace platform {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;
    int32_t nameHash() const;
};

class Animator : public Component {
public:
    static int32_t StringToHash(std::string_view name);  // CRC-32 of the text

    // Replaces the parameter set; every value starts at its default.
    void SetParameters(std::vector<AnimatorControllerParameter> parameters);
    const std::vector<AnimatorControllerParameter>& parameters() const { return m_Parameters; }
    int parameterCount() const { return static_cast<int>(m_Parameters.size()); }

    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int32_t hash, float v);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int32_t hash) const;
    void SetInteger(std::string_view name, int32_t v) { SetInteger(StringToHash(name), v); }
    void SetInteger(int32_t hash, int32_t v);
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int32_t GetInteger(int32_t hash) const;
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetBool(int32_t hash, bool v);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int32_t hash) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int32_t hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t hash);
    bool IsTriggerSet(std::string_view name) const;

private:
    struct Value {
        int32_t hash;
        float f;
        int32_t i;
        bool b;
    };
    int Index(int32_t hash) const;

    std::vector<AnimatorControllerParameter> m_Parameters;
    std::vector<Value> m_Values;
};

}  // namespace platform
