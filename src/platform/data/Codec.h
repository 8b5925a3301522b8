// Codecs: how a field of each C++ type is read from data, copied by Instantiate and named in
// messages. Every codec is a specialisation of platform::Codec<T> with three static members:
//
//     static void Load(T& value, const DataNode& node, LoadContext& ctx);  // report, never throw
//     static void Copy(T& dst, const T& src, const CopyContext& ctx);      // remap references
//     static std::string TypeName();                                       // "int", "Vector3"...
//
// Game code adds codecs for its own value types by specialising Codec<T> in the type's header
// (seen by the Reflect of any type with a field of that type). Built in here: bool,
// int32_t, uint32_t, float, double, std::string, registered enums (by name), Vector2/3/4,
// Quaternion (Euler degrees), Color ([r, g, b(, a)] or "#RRGGBB(AA)"), Ref<T> (a path), Template
// (a template path), RecordRef<T> (a record path), std::vector<T>, OrderedMap<K, V>, EventList,
// Curve, and registered structs (an object of their fields; the primary template).
//
// Load keeps the value as it was when the node is wrong (the error is reported). Copy copies by
// value except references, which CopyContext maps to their copies; templates and records are
// shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/Curve.h"
#include "platform/data/DataNode.h"
#include "platform/data/Enum.h"
#include "platform/data/EventList.h"
#include "platform/data/LoadContext.h"
#include "platform/data/OrderedMap.h"
#include "platform/data/RecordRef.h"
#include "platform/data/Template.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"

namespace platform {

namespace detail {
void CopyFields(const TypeInfo& type, void* dst, const void* src, const CopyContext& ctx);
bool LoadInteger(const DataNode& node, LoadContext& ctx, int64_t lo, int64_t hi,
                 const char* typeName, int64_t& out);
bool LoadEnumValue(const EnumInfo& info, const DataNode& node, LoadContext& ctx, int64_t& out);
bool LoadEnumKey(const EnumInfo& info, const std::string& key, const DataNode& at, LoadContext& ctx,
                 int64_t& out);
void LoadEventList(EventList& list, const DataNode& node, LoadContext& ctx);
void CopyEventList(EventList& dst, const EventList& src, const CopyContext& ctx);

// The name data and messages use for T (its registered name, else its class name).
template <class T>
std::string NameOf() {
    return TypeOf<T>().Name();
}

template <class T>
Object* AsObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return p;
    else
        return dynamic_cast<Object*>(p);
}

// What a reference of type T* takes from `target`: the object itself, or the first component
// that is a T (and a `component` when the path names one). "" on success, else the reason.
template <class T>
std::string SelectTarget(GameObject& target, const TypeInfo* component, T*& out) {
    if constexpr (std::is_same_v<T, GameObject>) {
        if (component) return "names a component, but a GameObject is expected";
        out = &target;
        return {};
    } else {
        for (const auto& c : target.components()) {
            if (component && !c->GetType().IsA(*component)) continue;
            if (T* t = dynamic_cast<T*>(c.get())) {
                out = t;
                return {};
            }
            if (component) return "is a " + c->GetType().Name() + ", not a " + NameOf<T>();
        }
        return "has no " + (component ? component->Name() : NameOf<T>()) + " component";
    }
}
}  // namespace detail

// Registered structs: an object whose members are the struct's fields.
template <class T, class = void>
struct Codec {
    static_assert(std::is_class_v<T>, "no codec for this field type");
    static void Load(T& value, const DataNode& node, LoadContext& ctx) {
        ctx.LoadFields(TypeOf<T>(), &value, node);
    }
    static void Copy(T& dst, const T& src, const CopyContext& ctx) {
        if constexpr (std::is_copy_assignable_v<T>) dst = src;
        detail::CopyFields(TypeOf<T>(), &dst, &src, ctx);
    }
    static std::string TypeName() { return TypeOf<T>().Name(); }
};

#define GATEHOLD_VALUE_CODEC_(T, Name)                                            \
    template <>                                                                   \
    struct Codec<T> {                                                             \
        static void Load(T& value, const DataNode& node, LoadContext& ctx);       \
        static void Copy(T& dst, const T& src, const CopyContext&) { dst = src; } \
        static std::string TypeName() { return Name; }                            \
    }

GATEHOLD_VALUE_CODEC_(bool, "bool");
GATEHOLD_VALUE_CODEC_(int32_t, "int");
GATEHOLD_VALUE_CODEC_(uint32_t, "uint");
GATEHOLD_VALUE_CODEC_(int64_t, "long");
GATEHOLD_VALUE_CODEC_(float, "float");
GATEHOLD_VALUE_CODEC_(double, "double");
GATEHOLD_VALUE_CODEC_(std::string, "string");
GATEHOLD_VALUE_CODEC_(Vector2, "Vector2");
GATEHOLD_VALUE_CODEC_(Vector3, "Vector3");
GATEHOLD_VALUE_CODEC_(Vector4, "Vector4");
GATEHOLD_VALUE_CODEC_(Quaternion, "rotation");
GATEHOLD_VALUE_CODEC_(Color, "Color");
GATEHOLD_VALUE_CODEC_(Curve, "curve");
#undef GATEHOLD_VALUE_CODEC_

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& value, const DataNode& node, LoadContext& ctx) {
        int64_t raw = 0;
        if (detail::LoadEnumValue(EnumOf<E>(), node, ctx, raw)) value = static_cast<E>(raw);
    }
    static void Copy(E& dst, const E& src, const CopyContext&) { dst = src; }
    static std::string TypeName() { return EnumOf<E>().Name(); }
};

// An object or component reference: a path, resolved once the whole file exists.
template <class T>
struct Codec<Ref<T>> {
    static void Load(Ref<T>& value, const DataNode& node, LoadContext& ctx) {
        if (node.IsNull()) {
            value = nullptr;
            return;
        }
        if (!node.IsString()) {
            ctx.ExpectedError(node, TypeName());
            return;
        }
        Ref<T>* slot = &value;
        ctx.RequestObject(node, node.AsString(),
                          [slot](GameObject& target, const TypeInfo* component) {
                              T* found = nullptr;
                              std::string why = detail::SelectTarget(target, component, found);
                              if (why.empty()) *slot = found;
                              return why;
                          });
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
        T* p = src.Get();
        if (!p) {
            dst = nullptr;
            return;
        }
        Object* original = detail::AsObject(p);
        Object* mapped = ctx.Map(original);
        if (mapped == original)
            dst = src;
        else
            dst = dynamic_cast<T*>(mapped);
    }
    static std::string TypeName() { return "a path to a " + detail::NameOf<T>(); }
};

template <>
struct Codec<Template> {
    static void Load(Template& value, const DataNode& node, LoadContext& ctx) {
        if (node.IsNull()) {
            value = Template();
            return;
        }
        if (!node.IsString()) {
            ctx.ExpectedError(node, TypeName());
            return;
        }
        const std::string path = node.AsString();
        if (GameObject* root = ctx.LoadTemplate(node, path)) value = Template(root, path);
    }
    static void Copy(Template& dst, const Template& src, const CopyContext&) { dst = src; }
    static std::string TypeName() { return "a template path"; }
};

template <class T>
struct Codec<RecordRef<T>> {
    static void Load(RecordRef<T>& value, const DataNode& node, LoadContext& ctx) {
        if (node.IsNull()) {
            value = RecordRef<T>();
            return;
        }
        if (!node.IsString()) {
            ctx.ExpectedError(node, TypeName());
            return;
        }
        const std::string path = node.AsString();
        if (auto record = ctx.LoadRecord(node, path, TypeOf<T>()))
            value = RecordRef<T>(std::static_pointer_cast<T>(record), path);
    }
    static void Copy(RecordRef<T>& dst, const RecordRef<T>& src, const CopyContext&) { dst = src; }
    static std::string TypeName() { return "a path to a " + detail::NameOf<T>() + " record"; }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static void Load(std::vector<T, A>& value, const DataNode& node, LoadContext& ctx) {
        if (node.IsNull()) {
            value.clear();
            return;
        }
        if (!node.IsArray()) {
            ctx.ExpectedError(node, TypeName());
            return;
        }
        // Sized once, then filled in place: references requested for elements keep their slots.
        value.clear();
        value.resize(node.Size());
        for (size_t i = 0; i < value.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                Codec<bool>::Load(b, node[i], ctx);
                value[i] = b;
            } else {
                Codec<T>::Load(value[i], node[i], ctx);
            }
        }
    }
    static void Copy(std::vector<T, A>& dst, const std::vector<T, A>& src, const CopyContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            dst = src;
        } else {
            dst.clear();
            dst.resize(src.size());
            for (size_t i = 0; i < src.size(); ++i)
                Codec<T>::Copy(dst[i], src[i], ctx);
        }
    }
    static std::string TypeName() { return "a list of " + Codec<T>::TypeName(); }
};

// An object when keys are strings or enums ({"Enemy_Small": 8}), else a list of
// {"key": .., "value": ..}. Authored order is kept.
template <class K, class V>
struct Codec<OrderedMap<K, V>> {
    static constexpr bool kObjectForm = std::is_same_v<K, std::string> || std::is_enum_v<K>;
    static constexpr bool kComparableKey =
        std::is_arithmetic_v<K> || std::is_enum_v<K> || std::is_same_v<K, std::string>;

    static void Load(OrderedMap<K, V>& map, const DataNode& node, LoadContext& ctx) {
        if (node.IsNull()) {
            map.Clear();
            return;
        }
        if (kObjectForm ? !node.IsObject() : !node.IsArray()) {
            ctx.ExpectedError(node, TypeName());
            return;
        }
        map.Clear();
        map.Reserve(node.Size());  // values are filled in place; no slot moves afterwards
        if constexpr (kObjectForm) {
            for (const std::string& key : node.Keys()) {
                const DataNode child = node.Member(key);
                K k{};
                if constexpr (std::is_enum_v<K>) {
                    int64_t raw = 0;
                    if (!detail::LoadEnumKey(EnumOf<K>(), key, child, ctx, raw)) continue;
                    k = static_cast<K>(raw);
                    if (map.ContainsKey(k)) {
                        ctx.Error(child, "duplicate key \"" + key + "\"");
                        continue;
                    }
                } else {
                    k = key;
                }
                auto& item = map.AppendUnchecked();
                item.first = k;
                Codec<V>::Load(item.second, child, ctx);
            }
        } else {
            for (size_t i = 0; i < node.Size(); ++i) {
                const DataNode entry = node[i];
                if (!entry.IsObject() || !entry.Has("key") || !entry.Has("value") ||
                    entry.Size() != 2) {
                    ctx.ExpectedError(entry, "an object with \"key\" and \"value\"");
                    continue;
                }
                auto& item = map.AppendUnchecked();
                Codec<K>::Load(item.first, entry.Member("key"), ctx);
                if constexpr (kComparableKey) {
                    for (size_t j = 0; j + 1 < map.size(); ++j)
                        if (map.At(j).first == item.first) {
                            ctx.Error(entry.Member("key"), "duplicate key");
                            break;
                        }
                }
                Codec<V>::Load(item.second, entry.Member("value"), ctx);
            }
        }
    }
    static void Copy(OrderedMap<K, V>& dst, const OrderedMap<K, V>& src, const CopyContext& ctx) {
        dst.Clear();
        dst.Reserve(src.size());
        for (const auto& [k, v] : src) {
            auto& item = dst.AppendUnchecked();
            Codec<K>::Copy(item.first, k, ctx);
            Codec<V>::Copy(item.second, v, ctx);
        }
    }
    static std::string TypeName() {
        return "a map of " + Codec<K>::TypeName() + " to " + Codec<V>::TypeName();
    }
};

template <>
struct Codec<EventList> {
    static void Load(EventList& value, const DataNode& node, LoadContext& ctx) {
        detail::LoadEventList(value, node, ctx);
    }
    static void Copy(EventList& dst, const EventList& src, const CopyContext& ctx) {
        detail::CopyEventList(dst, src, ctx);
    }
    static std::string TypeName() { return "an event list"; }
};

}  // namespace platform
