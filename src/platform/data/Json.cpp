/*
 * Converts JsonValue to and from text with the JSON library. Parsing feeds the library's events to
 * Builder, which grows the tree in place; writing goes the other way, copying the value into a
 * library tree that is then printed. The remaining methods accept a value of any type: readers
 * fall back to a shared empty result, and Append and Set turn the value into the container they
 * need.
 */
#include "platform/data/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace platform {

using OrderedJson = nlohmann::ordered_json;

namespace {

// Builds the value straight from the parser's events, so a member given twice is caught (the
// library's own tree would silently keep one of them) and no intermediate tree is made.
class Builder final : public nlohmann::json_sax<OrderedJson> {
  public:
    JsonValue root;
    std::string error;

    // Add returns a pointer that is never null, so as a bool it tells the parser to go on.
    bool null() override { return Add(JsonValue()); }
    bool boolean(bool v) override { return Add(JsonValue(v)); }
    bool number_integer(number_integer_t v) override { return Add(JsonValue(int64_t{v})); }
    // The parser reports whole numbers without a minus sign here, so 7 arrives as unsigned and -7
    // through number_integer. Values above 2^53 may be rounded by the double.
    bool number_unsigned(number_unsigned_t v) override {
        return Add(JsonValue(static_cast<double>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return Add(JsonValue(v)); }
    bool string(string_t& v) override { return Add(JsonValue(std::move(v))); }
    bool binary(binary_t&) override { return false; }  // never produced by the text parser
    bool start_object(std::size_t) override { return Open(JsonValue::Object()); }
    bool key(string_t& k) override {
        if (m_Stack.back()->Find(k)) {
            error = "member \"" + k + "\" given twice in one object";
            return false;
        }
        // One key is enough for all depths, because the value that follows uses it before another
        // key can arrive: in {"a":{"b":1}} the inner object is stored under "a" before "b"
        // replaces it.
        m_Key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::Array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at ..." without the bracketed prefix.
        const std::string what = e.what();
        const auto close = what.find("] ");
        error = close == std::string::npos ? what : what.substr(close + 2);
        return false;
    }

  private:
    // Stores a finished scalar or a still empty container and returns its final address, which
    // Open keeps on the stack. An empty stack means this is the top-level value.
    JsonValue* Add(JsonValue v) {
        if (m_Stack.empty()) {
            root = std::move(v);
            return &root;
        }
        JsonValue& parent = *m_Stack.back();
        return parent.isArray() ? &parent.Append(std::move(v)) : &parent.Set(m_Key, std::move(v));
    }
    bool Open(JsonValue container) {
        // Children are added to the innermost container only, so the pointers on the stack stay
        // valid: a container's own vector never grows while one of its children is open.
        m_Stack.push_back(Add(std::move(container)));
        return true;
    }
    // Nothing needs attaching here, as Open already placed the container in its parent.
    bool Close() {
        m_Stack.pop_back();
        return true;
    }

    std::vector<JsonValue*> m_Stack;
    std::string m_Key;
};

OrderedJson NumberToLibrary(double n, bool single) {
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    // The range test also protects the cast: 1e300 equals its own truncation but does not fit an
    // int64_t.
    if (std::isfinite(n) && std::trunc(n) == n && std::fabs(n) <= kExactIntegers)
        return OrderedJson(static_cast<int64_t>(n));
    // For example, 0.1f widened to double would print as 0.10000000149011612; its shortest float
    // text is "0.1", and the double read back from that prints as 0.1.
    if (single && std::isfinite(n)) {
        // The double nearest to the float's shortest text prints as that text.
        char text[64];
        // to_chars writes no terminator but strtod needs one, so one byte is held back for it.
        const auto result = std::to_chars(text, text + sizeof text - 1, static_cast<float>(n));
        *result.ptr = '\0';
        return OrderedJson(std::strtod(text, nullptr));
    }
    return OrderedJson(n);  // the library writes non-finite numbers as null
}

}  // namespace

// The friend that reads the private fields here, which keeps library types out of the header.
struct JsonAccess {
    static OrderedJson ToLibrary(const JsonValue& v) {
        switch (v.m_Type) {
            case JsonValue::Type::Null:
                return OrderedJson(nullptr);
            case JsonValue::Type::Bool:
                return OrderedJson(v.m_Bool);
            case JsonValue::Type::Number:
                return NumberToLibrary(v.m_Number, v.m_Single);
            case JsonValue::Type::String:
                return OrderedJson(v.m_String);
            case JsonValue::Type::Array: {
                OrderedJson out = OrderedJson::array();
                for (const JsonValue& item : v.m_Items)
                    out.push_back(ToLibrary(item));
                return out;
            }
            case JsonValue::Type::Object: {
                OrderedJson out = OrderedJson::object();
                // Indexing an ordered object appends a new name at the end, so members keep their
                // order; Set keeps names unique, so none overwrites another.
                for (const JsonValue::Member& m : v.m_Members)
                    out[m.name] = ToLibrary(m.value);
                return out;
            }
        }
        return OrderedJson(nullptr);
    }
};

JsonValue JsonValue::Array() {
    JsonValue v;
    v.m_Type = Type::Array;
    return v;
}

JsonValue JsonValue::Object() {
    JsonValue v;
    v.m_Type = Type::Object;
    return v;
}

// On failure the partly built root is dropped with the builder. The error string is written only
// then, so a successful parse leaves it as it was. Strict mode also refuses text after the value,
// as in "1 2".
std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    Builder builder;
    const bool ok = OrderedJson::sax_parse(text, &builder, nlohmann::detail::input_format_t::json,
                                           /*strict=*/true, /*ignore_comments=*/false);
    if (!ok) {
        if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::string JsonValue::Dump() const {
    // An indent of -1 gives a single line. The replace handler matters because the default one
    // throws on invalid UTF-8.
    return JsonAccess::ToLibrary(*this).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

const std::string& JsonValue::AsString() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string kEmpty;
    return isString() ? m_String : kEmpty;
}

size_t JsonValue::size() const {
    if (isArray()) return m_Items.size();
    if (isObject()) return m_Members.size();
    return 0;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    static const JsonValue kNull;
    return isArray() && index < m_Items.size() ? m_Items[index] : kNull;
}

// The returned reference holds until the next Append, which may reallocate the items. Turning
// another type into an array discards its old content.
JsonValue& JsonValue::Append(JsonValue value) {
    if (!isArray()) *this = Array();
    return m_Items.emplace_back(std::move(value));
}

const JsonValue* JsonValue::Find(std::string_view name) const {
    if (!isObject()) return nullptr;
    for (const Member& m : m_Members)
        if (m.name == name) return &m.value;
    return nullptr;
}

// Replacing keeps the member's position: setting "a" to 3 in {"a":1,"b":2} gives {"a":3,"b":2}.
// Adding a new member may move the others, so references and Find results taken earlier must not
// be used afterwards.
JsonValue& JsonValue::Set(std::string_view name, JsonValue value) {
    if (!isObject()) *this = Object();
    for (Member& m : m_Members)
        if (m.name == name) return m.value = std::move(value);
    return m_Members.emplace_back(Member{std::string(name), std::move(value)}).value;
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (m_Type != other.m_Type) return false;
    switch (m_Type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return m_Bool == other.m_Bool;
        case Type::Number:
            // m_Single is left out, so 0.5f equals 0.5, but 0.1f differs from 0.1 because the
            // widened doubles differ. NaN is unequal even to itself.
            return m_Number == other.m_Number;
        case Type::String:
            return m_String == other.m_String;
        case Type::Array:
            return m_Items == other.m_Items;
        case Type::Object:
            return m_Members == other.m_Members;
    }
    return false;
}

}  // namespace platform
