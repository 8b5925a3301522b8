/*
 * Reads typed values out of a parsed JSON tree that each node points into without copying. Every
 * accessor tests the kind before it casts and reads, so a missing node or one of another kind
 * gives a default instead of a library exception. Stepping into an array or object yields a new
 * node whose JSON pointer is the parent's plus one more segment.
 */
#include "platform/data/DataNode.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/math/Math.h"

namespace platform {

using Json = nlohmann::ordered_json;

namespace {
// Nothing checks this cast: p must be non-null and must point to an ordered_json. The callers rule
// out null first, directly or through one of the Is tests.
const Json& J(const void* p) {
    return *static_cast<const Json*>(p);
}
}  // namespace

// One pass over the original characters, so the "~" that an escape puts out is never escaped
// again: "a/b~c" becomes "a~1b~0c".
std::string JsonPointerEscape(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

DataNode::Kind DataNode::kind() const {
    if (!m_Value) return Kind::Missing;
    const Json& j = J(m_Value);
    switch (j.type()) {
        case Json::value_t::null:
            return Kind::Null;
        case Json::value_t::boolean:
            return Kind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return Kind::Integer;
        case Json::value_t::number_float:
            return Kind::Float;
        case Json::value_t::string:
            return Kind::String;
        case Json::value_t::array:
            return Kind::Array;
        case Json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

bool DataNode::AsBool() const {
    return IsBool() && J(m_Value).get<bool>();
}

// Integers convert too, but beyond 2^53 they may be rounded; GetInt64 keeps them exact.
double DataNode::AsDouble() const {
    return IsNumber() ? J(m_Value).get<double>() : 0.0;
}

std::string DataNode::AsString() const {
    return IsString() ? J(m_Value).get<std::string>() : std::string();
}

bool DataNode::GetInt64(int64_t& out) const {
    if (!m_Value) return false;
    const Json& j = J(m_Value);
    // The library's is_number_integer is also true for unsigned values, so this test has to come
    // first; otherwise 2^63 would skip the range check and come out negative. On every false
    // return, out is left untouched.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The bound lies just under 2^53, where each whole number has its own double, and it keeps
        // the cast in range: 3.0 gives 3, while 2.5 and 1e16 are refused.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

size_t DataNode::Size() const {
    if (!m_Value) return 0;
    const Json& j = J(m_Value);
    // The library counts a scalar as size 1, so only containers are asked.
    return j.is_array() || j.is_object() ? j.size() : 0;
}

DataNode DataNode::operator[](size_t index) const {
    if (!IsArray() || index >= J(m_Value).size()) return {};
    return DataNode(&J(m_Value)[index], m_Pointer + "/" + std::to_string(index));
}

DataNode DataNode::Member(std::string_view key) const {
    if (!IsObject()) return {};
    const Json& j = J(m_Value);
    auto it = j.find(key);
    // The empty node carries no pointer, so a message about an absent member has to take its path
    // from the parent.
    if (it == j.end()) return {};
    return DataNode(&*it, m_Pointer + "/" + JsonPointerEscape(key));
}

std::vector<std::string> DataNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    for (auto it = J(m_Value).begin(); it != J(m_Value).end(); ++it)
        keys.push_back(it.key());
    return keys;
}

std::string DataNode::Describe() const {
    switch (kind()) {
        case Kind::Missing:
            return "nothing";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return AsBool() ? "true" : "false";
        case Kind::Integer:
            // Printed from the stored integer, not through AsDouble, so large values keep all
            // their digits.
            return "the number " + J(m_Value).dump();
        case Kind::Float:
            return "the number " + format::General(AsDouble());
        case Kind::String: {
            std::string s = AsString();
            // Counted in bytes: a string of 40 is shown whole, one of 50 as its first 37 plus
            // three dots.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "the string \"" + s + "\"";
        }
        case Kind::Array:
            return "an array of " + std::to_string(Size());
        case Kind::Object:
            return "an object";
    }
    return "nothing";
}

}  // namespace platform
