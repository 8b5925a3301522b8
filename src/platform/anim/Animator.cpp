#include "platform/anim/Animator.h"

#include <array>

namespace platform {
namespace {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kCrcTable = MakeCrcTable();
}  // namespace

int32_t Animator::StringToHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = kCrcTable[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

int32_t AnimatorControllerParameter::nameHash() const { return Animator::StringToHash(name); }

void Animator::SetParameters(std::vector<AnimatorControllerParameter> parameters) {
    m_Parameters = std::move(parameters);
    m_Values.clear();
    for (const auto& p : m_Parameters)
        m_Values.push_back({p.nameHash(), p.defaultFloat, p.defaultInt, p.defaultBool});
}

int Animator::Index(int32_t hash) const {
    for (size_t i = 0; i < m_Values.size(); ++i)
        if (m_Values[i].hash == hash) return static_cast<int>(i);
    return -1;
}

#define GATEHOLD_PARAM_ACCESS(SETNAME, GETNAME, TYPE, FIELD, KIND)                \
    void Animator::SETNAME(int32_t hash, TYPE v) {                                \
        const int i = Index(hash);                                                \
        if (i >= 0 && m_Parameters[static_cast<size_t>(i)].type ==                \
                          AnimatorControllerParameterType::KIND)                  \
            m_Values[static_cast<size_t>(i)].FIELD = v;                           \
    }                                                                             \
    TYPE Animator::GETNAME(int32_t hash) const {                                  \
        const int i = Index(hash);                                                \
        return i >= 0 ? m_Values[static_cast<size_t>(i)].FIELD : TYPE{};         \
    }

GATEHOLD_PARAM_ACCESS(SetFloat, GetFloat, float, f, Float)
GATEHOLD_PARAM_ACCESS(SetInteger, GetInteger, int32_t, i, Int)
GATEHOLD_PARAM_ACCESS(SetBool, GetBool, bool, b, Bool)
#undef GATEHOLD_PARAM_ACCESS

void Animator::SetTrigger(int32_t hash) {
    const int i = Index(hash);
    if (i >= 0 && m_Parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger)
        m_Values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(int32_t hash) {
    const int i = Index(hash);
    if (i >= 0 && m_Parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger)
        m_Values[static_cast<size_t>(i)].b = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Index(StringToHash(name));
    return i >= 0 &&
           m_Parameters[static_cast<size_t>(i)].type == AnimatorControllerParameterType::Trigger &&
           m_Values[static_cast<size_t>(i)].b;
}

}  // namespace platform
