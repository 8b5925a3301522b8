// DataNode: a read-only view of one value inside a parsed JSON document, with its JSON pointer.
//
// Codecs read field values through this view, so headers (and game code that adds its own codecs)
// never see the JSON library. A node is valid until the load of its file ends (requested
// references resolve before that, so their callbacks may keep nodes); nothing may keep one beyond.
// A missing node (absent key, index out of range) reads as nothing and reports kind Missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DataNode {
  public:
    enum class Kind { Missing, Null, Bool, Integer, Float, String, Array, Object };

    DataNode() = default;
    // Loader use: `value` is the JSON library's value type.
    DataNode(const void* value, std::string pointer)
        : m_Value(value), m_Pointer(std::move(pointer)) {}

    Kind kind() const;
    bool IsMissing() const { return m_Value == nullptr; }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Bool; }
    bool IsInteger() const { return kind() == Kind::Integer; }
    bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Float; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsArray() const { return kind() == Kind::Array; }
    bool IsObject() const { return kind() == Kind::Object; }

    // Values; a node of another kind reads as the default.
    bool AsBool() const;
    double AsDouble() const;
    std::string AsString() const;
    // An integer, or a float with no fraction ("3.0"). False when it is neither or out of range.
    bool GetInt64(int64_t& out) const;

    // Elements of an array or members of an object.
    size_t Size() const;
    DataNode operator[](size_t index) const;
    DataNode Member(std::string_view key) const;
    bool Has(std::string_view key) const { return !Member(key).IsMissing(); }
    // Member names in authored order.
    std::vector<std::string> Keys() const;

    const std::string& pointer() const { return m_Pointer; }
    // "a string", "an array of 2", "the number 2.5", ... for error messages.
    std::string Describe() const;
    const void* raw() const { return m_Value; }

  private:
    const void* m_Value = nullptr;
    std::string m_Pointer;
};

// Escapes a member name for use in a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string JsonPointerEscape(std::string_view key);

}  // namespace platform
