// JsonValue: a plain JSON value (null, boolean, number, string, array, object) for small records
// the game keeps as text, such as tables held in one string key of the persistent store. Content
// files go through JsonDocument instead, which reports errors by file and JSON pointer.
//
// Object members keep their order, in memory and in text. Numbers are doubles; a value built from
// a float is written in the shortest text that reads back as the same float, and a whole number
// (within +-2^53) is written without a fraction ("0", not "0.0"). JSON has no NaN or infinity:
// such numbers are written as null. Parse never throws; it rejects malformed text and a member
// name used twice in one object. Values are plain data, with no engine state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonValue {
  public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    struct Member;

    // Defined below, where Member is complete: a constructor may destroy every member.
    JsonValue();  // null
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(int32_t value);
    JsonValue(int64_t value);
    JsonValue(float value);
    JsonValue(double value);
    JsonValue(const char* value);
    JsonValue(std::string_view value);
    JsonValue(std::string value);

    static JsonValue Array();
    static JsonValue Object();

    // The value of `text`, or nothing with the reason in `error` ("parse error at line 1,
    // column 5: ...", "member \"name\" given twice in one object").
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    // Compact text, no spaces. Invalid UTF-8 in strings is written as U+FFFD.
    std::string Dump() const;

    Type type() const { return m_Type; }
    bool isNull() const { return m_Type == Type::Null; }
    bool isBool() const { return m_Type == Type::Bool; }
    bool isNumber() const { return m_Type == Type::Number; }
    bool isString() const { return m_Type == Type::String; }
    bool isArray() const { return m_Type == Type::Array; }
    bool isObject() const { return m_Type == Type::Object; }

    // Each reader yields `def` (or the empty string) for a value of another type.
    bool AsBool(bool def = false) const { return isBool() ? m_Bool : def; }
    double AsNumber(double def = 0.0) const { return isNumber() ? m_Number : def; }
    const std::string& AsString() const;

    // Elements of an array or members of an object; 0 for other values.
    size_t size() const;

    // Arrays. Indexing out of range (or a non-array) yields a null value. Append turns a value of
    // another type into an empty array first.
    const JsonValue& operator[](size_t index) const;
    const std::vector<JsonValue>& items() const { return m_Items; }
    JsonValue& Append(JsonValue value);

    // Objects. Find yields nullptr for a missing member or a non-object. Set replaces a member in
    // its place or appends a new one, turning a value of another type into an empty object first.
    const JsonValue* Find(std::string_view name) const;
    const std::vector<Member>& members() const { return m_Members; }
    JsonValue& Set(std::string_view name, JsonValue value);

    // Same type and content; object members compare in order; numbers by value.
    bool operator==(const JsonValue& other) const;

  private:
    friend struct JsonAccess;

    Type m_Type = Type::Null;
    bool m_Bool = false;
    double m_Number = 0.0;
    bool m_Single = false;  // built from a float: written with float precision
    std::string m_String;
    std::vector<JsonValue> m_Items;
    std::vector<Member> m_Members;
};

struct JsonValue::Member {
    std::string name;
    JsonValue value;
    bool operator==(const Member&) const = default;
};

inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(std::nullptr_t) {}
inline JsonValue::JsonValue(bool value) : m_Type(Type::Bool), m_Bool(value) {}
inline JsonValue::JsonValue(int32_t value) : m_Type(Type::Number), m_Number(value) {}
inline JsonValue::JsonValue(int64_t value)
    : m_Type(Type::Number), m_Number(static_cast<double>(value)) {}
inline JsonValue::JsonValue(float value) : m_Type(Type::Number), m_Number(value), m_Single(true) {}
inline JsonValue::JsonValue(double value) : m_Type(Type::Number), m_Number(value) {}
inline JsonValue::JsonValue(const char* value) : m_Type(Type::String), m_String(value) {}
inline JsonValue::JsonValue(std::string_view value) : m_Type(Type::String), m_String(value) {}
inline JsonValue::JsonValue(std::string value) : m_Type(Type::String), m_String(std::move(value)) {}

}  // namespace platform
