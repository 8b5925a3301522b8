// Enums in data: each enum registers its names once (GATEHOLD_ENUM in its folder's registration
// function, see platform/EngineTypes.h), and data writes
// enum values by those names. EnumName/EnumParse give the same names to game code (logs, texts).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/data/TypeInfo.h"

namespace platform {

class EnumInfo {
  public:
    struct Entry {
        std::string name;
        int64_t value;
    };

    explicit EnumInfo(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    void Add(std::string name, int64_t value) { m_Entries.push_back({std::move(name), value}); }
    const std::vector<Entry>& entries() const { return m_Entries; }

    const Entry* FindName(std::string_view name) const {
        for (const auto& e : m_Entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    // The first name registered for the value (enums may alias values).
    const Entry* FindValue(int64_t value) const {
        for (const auto& e : m_Entries)
            if (e.value == value) return &e;
        return nullptr;
    }
    // "Basic, Explosive, Laser" for messages.
    std::string NameList() const {
        std::string out;
        for (const auto& e : m_Entries) {
            if (!out.empty()) out += ", ";
            out += e.name;
        }
        return out;
    }

  private:
    std::string m_Name;
    std::vector<Entry> m_Entries;
};

template <class E>
EnumInfo& EnumOf() {
    static EnumInfo info(DemangledName(typeid(E)));
    return info;
}

// The registered name of `value`, or its number when it has none.
template <class E>
std::string EnumName(E value) {
    const auto v = static_cast<int64_t>(value);
    if (const auto* e = EnumOf<E>().FindValue(v)) return e->name;
    return std::to_string(v);
}

template <class E>
bool EnumParse(std::string_view name, E& out) {
    const auto* e = EnumOf<E>().FindName(name);
    if (!e) return false;
    out = static_cast<E>(e->value);
    return true;
}

// The explicit form, for data names that differ from the enumerators:
//     RegisterEnum<Hand>("Hand", {{"L", Hand::Left}, ...});
template <class E>
bool RegisterEnum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo& info = EnumOf<E>();
    const auto colon = name.rfind("::");
    info.SetName(std::string(colon == std::string_view::npos ? name : name.substr(colon + 2)));
    for (const auto& [n, v] : values)
        info.Add(n, static_cast<int64_t>(v));
    return true;
}

}  // namespace platform

// Applies `macro(E, x)` to each of the following arguments (any number of them).
#define GATEHOLD_PP_PARENS ()
#define GATEHOLD_PP_EXPAND(...) \
    GATEHOLD_PP_EXPAND3(GATEHOLD_PP_EXPAND3(GATEHOLD_PP_EXPAND3(GATEHOLD_PP_EXPAND3(__VA_ARGS__))))
#define GATEHOLD_PP_EXPAND3(...) \
    GATEHOLD_PP_EXPAND2(GATEHOLD_PP_EXPAND2(GATEHOLD_PP_EXPAND2(GATEHOLD_PP_EXPAND2(__VA_ARGS__))))
#define GATEHOLD_PP_EXPAND2(...) \
    GATEHOLD_PP_EXPAND1(GATEHOLD_PP_EXPAND1(GATEHOLD_PP_EXPAND1(GATEHOLD_PP_EXPAND1(__VA_ARGS__))))
#define GATEHOLD_PP_EXPAND1(...) __VA_ARGS__
#define GATEHOLD_PP_FOR_EACH(macro, E, ...) \
    __VA_OPT__(GATEHOLD_PP_EXPAND(GATEHOLD_PP_FOR_EACH_STEP(macro, E, __VA_ARGS__)))
#define GATEHOLD_PP_FOR_EACH_STEP(macro, E, x, ...) \
    macro(E, x) __VA_OPT__(GATEHOLD_PP_FOR_EACH_AGAIN GATEHOLD_PP_PARENS(macro, E, __VA_ARGS__))
#define GATEHOLD_PP_FOR_EACH_AGAIN() GATEHOLD_PP_FOR_EACH_STEP
#define GATEHOLD_PP_CAT2(a, b) a##b
#define GATEHOLD_PP_CAT(a, b) GATEHOLD_PP_CAT2(a, b)

#define GATEHOLD_ENUM_ENTRY_(E, x) {#x, E::x},

// Registers the names of an enum, each mapping to its enumerator's real value, in a registration
// function:
//     GATEHOLD_ENUM(DamageType, Basic, Explosive, Laser, Ulti);
//     GATEHOLD_ENUM(Weapons::ArrowKind, Normal, Fire);   // data name "ArrowKind"
#define GATEHOLD_ENUM(E, ...) \
    ::platform::RegisterEnum<E>(#E, {GATEHOLD_PP_FOR_EACH(GATEHOLD_ENUM_ENTRY_, E, __VA_ARGS__)})
