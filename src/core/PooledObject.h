// PooledObject: the handle by which data names a pool. `Get()` answers an activated copy from the
// pool registered under `ID`, or nothing.
#pragma once

#include <string>

#include "platform/data/Codec.h"
#include "platform/data/NameCheck.h"

namespace platform {
class GameObject;
}

struct PooledObject {
    // The kind of name a pool ID is, for the content check's cross-file names.
    static constexpr const char* kKind = "pool ID";

    std::string ID;

    PooledObject() = default;
    PooledObject(std::string id) : ID(std::move(id)) {}

    const std::string& Name() const { return ID; }
    bool isValid() const { return !ID.empty(); }
    platform::GameObject* Get() const;
    PooledObject& SetId(std::string newID) {
        ID = std::move(newID);
        return *this;
    }
    bool operator==(const PooledObject&) const = default;
};

// In data a pooled object is its pool ID string.
template <>
struct platform::Codec<PooledObject> {
    static void Load(PooledObject& value, const DataNode& node, LoadContext& ctx) {
        Codec<std::string>::Load(value.ID, node, ctx);
        // An ID no pool of the content declares names nothing (the check reports it).
        NameCheck::Use(PooledObject::kKind, value.ID, ctx, node);
    }
    static void Copy(PooledObject& dst, const PooledObject& src, const CopyContext&) { dst = src; }
    static std::string TypeName() { return "pool ID"; }
    static JsonValue Schema() {
        JsonValue s = JsonValue::Object();
        s.Set("type", "string");
        s.Set("description", "the ID of an object pool of the level");
        return s;
    }
    static JsonValue Save(const PooledObject& value) { return JsonValue(value.ID); }
};
