// PooledObject: the handle by which data names a pool. `Get()` answers an activated copy from the
// pool registered under `ID`, or nothing.
#pragma once

#include <string>

#include "platform/data/Codec.h"

namespace platform {
class GameObject;
}

struct PooledObject {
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
