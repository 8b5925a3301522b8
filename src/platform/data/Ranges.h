// Ranges: the bounds a type gives its numbers (with the field's registration, or in its
// validator). A value outside its bounds (or no number
// at all, NaN) is a tolerated fault at its field: the content check reports it and fails, and a
// running game logs it and goes on with the nearest bound, so a sizing mistake never makes a
// pool grow without end, a wave hang or a query cover the world.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/data/DataNode.h"
#include "platform/data/LoadContext.h"
#include "platform/math/Math.h"

namespace platform {

// The bounds of a number field, given with its registration (Registrar::Field).
struct Limits {
    double lo, hi;
};

// Keeps `value` within [lo, hi], reporting at `at` under `name` when it is not. True when it was.
template <class T>
bool KeepInRangeAt(T& value, T lo, T hi, const DataNode& at, std::string_view name,
                   LoadContext& ctx) {
    if (value >= lo && value <= hi) return true;
    const T kept = value > hi ? hi : lo;  // NaN compares false: it takes the low bound
    auto text = [](T v) {
        if constexpr (std::is_integral_v<T>)
            return std::to_string(v);
        else
            return format::General(v);
    };
    ctx.Tolerated(at, std::string(name) + " " + text(value) + " is outside " + text(lo) + " to " +
                          text(hi) + "; " + text(kept) + " is used");
    value = kept;
    return false;
}

// The same for the member `field` of the object `object` was read from (reported at `object`
// when the member is absent).
template <class T>
bool KeepInRange(T& value, T lo, T hi, const DataNode& object, std::string_view field,
                 LoadContext& ctx) {
    const DataNode member = object.Member(field);
    return KeepInRangeAt(value, lo, hi, member.IsMissing() ? object : member, field, ctx);
}

}  // namespace platform
