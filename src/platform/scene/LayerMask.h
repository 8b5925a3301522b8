// LayerMask: a set of the 32 layers as bits, and the layer names of the current content's
// project settings (the default settings when no content is in use: layer 0 "Default").
//
// In data a mask is an array of layer names (["Enemy", "Default"]) or its integer value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/data/Codec.h"

namespace platform {

struct ProjectSettings;

// The settings of the content the current engine uses.
const ProjectSettings& CurrentProjectSettings();

struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer) & 1u;
    }

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
};

template <>
struct Codec<LayerMask> {
    static void Load(LayerMask& value, const DataNode& node, LoadContext& ctx);
    static void Copy(LayerMask& dst, const LayerMask& src, const CopyContext&) { dst = src; }
    static std::string TypeName() { return "LayerMask"; }
    static JsonValue Schema();
    static JsonValue Save(const LayerMask& value) { return JsonValue(value.value); }
};

}  // namespace platform
