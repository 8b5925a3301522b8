// The schemas and written values of the built-in codecs (Codec.h), for `describe` and `schema`.
#include <cstdint>
#include <limits>

#include "platform/data/Codec.h"
#include "platform/math/Math.h"

namespace platform {

namespace {

// Returns a fresh object on every call, so a caller can add keywords such as a description to its
// own schema without changing another one.
JsonValue Type(const char* type) {
    JsonValue s = JsonValue::Object();
    s.Set("type", type);
    return s;
}

// Both limits are inclusive, as in JSON Schema, and are passed as int64_t because that type holds
// the whole range of int32_t as well as of uint32_t.
JsonValue Integer(int64_t lo, int64_t hi) {
    JsonValue s = Type("integer");
    s.Set("minimum", lo);
    s.Set("maximum", hi);
    return s;
}

// An array of exactly `n` numbers (from `lo` to `hi` items when they differ).
JsonValue Numbers(size_t lo, size_t hi, const char* description) {
    JsonValue s = Type("array");
    s.Set("items", Type("number"));
    // Both counts are written even when they are equal: Numbers(3, 3, ...) gives minItems 3 and
    // maxItems 3, so a list of two or four numbers does not match.
    s.Set("minItems", static_cast<int64_t>(lo));
    s.Set("maxItems", static_cast<int64_t>(hi));
    s.Set("description", description);
    return s;
}

JsonValue AnyOf(std::initializer_list<JsonValue> choices, const char* description) {
    JsonValue list = JsonValue::Array();
    // The elements of an initializer_list are const, so each choice is copied here; only the
    // finished list can be moved.
    for (const JsonValue& c : choices)
        list.Append(c);
    JsonValue s = JsonValue::Object();
    s.Set("anyOf", std::move(list));
    s.Set("description", description);
    return s;
}

// Keeps the order of the arguments, which has to match the order that the codec's Schema
// describes, since the array carries no names.
JsonValue Floats(std::initializer_list<float> values) {
    JsonValue a = JsonValue::Array();
    for (const float v : values)
        a.Append(v);
    return a;
}

}  // namespace

namespace detail {

JsonValue PathSchema(const std::string& description, const std::string& references) {
    // The type is a list of two names because the path codecs accept null as well as a string:
    // null clears the reference.
    JsonValue types = JsonValue::Array();
    types.Append("string");
    types.Append("null");
    JsonValue s = JsonValue::Object();
    s.Set("type", std::move(types));
    s.Set("description", description);
    // A keyword outside the JSON Schema standard, which validators normally ignore; it carries
    // what the path refers to in a form that tools can read without parsing the description.
    s.Set("x-gatehold-references", references);
    return s;
}

JsonValue ArrayOf(JsonValue items, bool nullable) {
    JsonValue s = JsonValue::Object();
    // With `nullable` the type becomes ["array", "null"], matching codecs such as the one for
    // std::vector, whose Load treats null as an empty list.
    if (nullable) {
        JsonValue types = JsonValue::Array();
        types.Append("array");
        types.Append("null");
        s.Set("type", std::move(types));
    } else {
        s.Set("type", "array");
    }
    s.Set("items", std::move(items));
    return s;
}

// `object` is untyped, so it must really point to an instance described by `type`: each field
// reads its own value through that pointer.
JsonValue FieldsValue(const TypeInfo& type, const void* object) {
    JsonValue o = JsonValue::Object();
    type.ForEachField([&](const FieldBase& f) { o.Set(f.Name(), f.Value(object)); });
    return o;
}

}  // namespace detail

JsonValue Codec<bool>::Schema() {
    return Type("boolean");
}
JsonValue Codec<bool>::Save(const bool& v) {
    return JsonValue(v);
}
JsonValue Codec<int32_t>::Schema() {
    return Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
JsonValue Codec<int32_t>::Save(const int32_t& v) {
    return JsonValue(v);
}
JsonValue Codec<uint32_t>::Schema() {
    return Integer(0, std::numeric_limits<uint32_t>::max());
}
JsonValue Codec<uint32_t>::Save(const uint32_t& v) {
    // Widened to int64_t so that large values stay positive: 4294967295 would turn into -1 in a
    // signed 32-bit integer.
    return JsonValue(static_cast<int64_t>(v));
}
JsonValue Codec<int64_t>::Schema() {
    // No limits are given, unlike in the 32-bit codecs.
    return Type("integer");
}
JsonValue Codec<int64_t>::Save(const int64_t& v) {
    return JsonValue(v);
}
JsonValue Codec<float>::Schema() {
    return Type("number");
}
JsonValue Codec<float>::Save(const float& v) {
    return JsonValue(v);
}
JsonValue Codec<double>::Schema() {
    return Type("number");
}
JsonValue Codec<double>::Save(const double& v) {
    return JsonValue(v);
}
JsonValue Codec<std::string>::Schema() {
    return Type("string");
}
JsonValue Codec<std::string>::Save(const std::string& v) {
    return JsonValue(v);
}
JsonValue Codec<Vector2>::Schema() {
    return Numbers(2, 2, "[x, y]");
}
JsonValue Codec<Vector2>::Save(const Vector2& v) {
    return Floats({v.x, v.y});
}
JsonValue Codec<Vector3>::Schema() {
    return Numbers(3, 3, "[x, y, z]");
}
JsonValue Codec<Vector3>::Save(const Vector3& v) {
    return Floats({v.x, v.y, v.z});
}
JsonValue Codec<Vector4>::Schema() {
    return Numbers(4, 4, "[x, y, z, w]");
}
JsonValue Codec<Vector4>::Save(const Vector4& v) {
    return Floats({v.x, v.y, v.z, v.w});
}
JsonValue Codec<Quaternion>::Schema() {
    return Numbers(3, 3, "a rotation in Euler degrees [x, y, z]");
}
JsonValue Codec<Quaternion>::Save(const Quaternion& q) {
    // The four stored components are converted to three angles, so that the saved value has the
    // form the schema asks for.
    const Vector3 e = math::ToEuler(q);
    return Floats({e.x, e.y, e.z});
}
JsonValue Codec<Color>::Schema() {
    JsonValue hex = Type("string");
    // The anchors and the two fixed lengths admit exactly six or eight hex digits: "#FF8800" and
    // "#FF8800CC" match, while "#F80" and a seven-digit string do not.
    hex.Set("pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$");
    return AnyOf({Numbers(3, 4, "[r, g, b] or [r, g, b, a]"), hex},
                 "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"");
}
JsonValue Codec<Color>::Save(const Color& c) {
    // Alpha is written even when the colour was authored without it, so a saved colour has four
    // numbers, the longer of the two array forms.
    return Floats({c.r, c.g, c.b, c.a});
}
JsonValue Codec<Curve>::Schema() {
    JsonValue members = JsonValue::Object();
    for (const char* m : {"t", "v", "in", "out"})
        members.Set(m, Type("number"));
    JsonValue key = Type("object");
    key.Set("properties", std::move(members));
    // None of the four members is required, but a name other than these is refused, which catches
    // misspelled ones.
    key.Set("additionalProperties", false);
    return AnyOf(
        {Type("number"),
         detail::ArrayOf(AnyOf({Numbers(2, 4, "[t, v] or [t, v, in, out]"), key}, "a key"), false)},
        "a curve: a number, or keys [t, v], [t, v, in, out] or {\"t\", \"v\", \"in\", \"out\"}");
}
JsonValue Codec<Curve>::Save(const Curve& curve) {
    JsonValue keys = JsonValue::Array();
    // Each key is saved in the full four-number form, whichever form it was authored in; a curve
    // without keys gives an empty array.
    for (const Keyframe& k : curve.keys())
        keys.Append(Floats({k.time, k.value, k.inTangent, k.outTangent}));
    return keys;
}

JsonValue Codec<EventList>::Schema() {
    JsonValue members = JsonValue::Object();
    JsonValue target = Type("string");
    target.Set("description", "the path of the object whose component is called");
    members.Set("target", std::move(target));
    members.Set("call", Type("string"));
    JsonValue args = Type("array");
    // With no minimum and no entry in `required`, "args" may be left out, be empty or hold one
    // value. No item type is set, so the schema accepts any JSON value there.
    args.Set("maxItems", 1);
    members.Set("args", std::move(args));
    JsonValue entry = Type("object");
    entry.Set("properties", std::move(members));
    JsonValue required = JsonValue::Array();
    required.Append("target");
    required.Append("call");
    entry.Set("required", std::move(required));
    entry.Set("additionalProperties", false);
    JsonValue s = detail::ArrayOf(std::move(entry));
    s.Set("description", "an event list: {\"target\": path, \"call\": method, \"args\": [...]}");
    return s;
}

}  // namespace platform
