/*
 * Translates between layer names and bits, where layer n is bit n of a 32-bit mask. The static
 * lookups use the current project settings, while Load takes its settings from the LoadContext.
 * Masks are built unsigned and cast to int32_t at the end, so layer 31 gives a negative value that
 * still holds the right bit.
 */
#include "platform/scene/LayerMask.h"

#include "platform/data/Suggest.h"
#include "platform/scene/ProjectSettings.h"

namespace platform {

int LayerMask::NameToLayer(std::string_view name) {
    return CurrentProjectSettings().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    return CurrentProjectSettings().LayerToName(layer);
}

// With "Default" at layer 0 and "Enemy" at layer 3, naming both gives 1 | 8 = 9. A repeated name
// changes nothing.
int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    const ProjectSettings& s = CurrentProjectSettings();
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (const int layer = s.NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int32_t>(mask);
}

JsonValue Codec<LayerMask>::Schema() {
    JsonValue integer = JsonValue::Object();
    integer.Set("type", "integer");
    JsonValue names = JsonValue::Object();
    names.Set("type", "array");
    JsonValue name = JsonValue::Object();
    name.Set("type", "string");
    name.Set("x-gatehold-kind", "layer");
    names.Set("items", std::move(name));
    JsonValue choices = JsonValue::Array();
    choices.Append(std::move(integer));
    choices.Append(std::move(names));
    JsonValue s = JsonValue::Object();
    s.Set("anyOf", std::move(choices));
    s.Set("description", "a LayerMask: an array of layer names or its integer value");
    return s;
}

void Codec<LayerMask>::Load(LayerMask& value, const DataNode& node, LoadContext& ctx) {
    if (node.IsInteger()) {
        int64_t v = 0;
        // Accepts both the signed and the unsigned spelling of a mask: -1 and 4294967295 each set
        // all 32 bits.
        if (!node.GetInt64(v) || v < INT32_MIN || v > UINT32_MAX) {
            ctx.Error(node, "LayerMask out of range");
            return;
        }
        value = static_cast<int32_t>(static_cast<uint32_t>(v & 0xffffffff));
        return;
    }
    if (!node.IsArray()) {
        ctx.ExpectedError(node, "a LayerMask (an array of layer names or a number)");
        return;
    }
    uint32_t mask = 0;
    // A bad entry clears this but the loop goes on, so one load reports every bad name. The value
    // is then left untouched rather than half filled; an empty array is valid and gives 0.
    bool ok = true;
    for (size_t i = 0; i < node.Size(); ++i) {
        const DataNode n = node[i];
        if (!n.IsString()) {
            ctx.ExpectedError(n, "a layer name");
            ok = false;
            continue;
        }
        const int layer = ctx.settings().NameToLayer(n.AsString());
        if (layer < 0) {
            ctx.Error(n, "unknown layer \"" + n.AsString() + "\"" +
                             DidYouMean(n.AsString(), LayerNames(ctx.settings())));
            ok = false;
            continue;
        }
        mask |= 1u << layer;
    }
    if (ok) value = static_cast<int32_t>(mask);
}

}  // namespace platform
