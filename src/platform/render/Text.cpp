#include "platform/render/Text.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(ColorGradient) {
    r.Field("name", &ColorGradient::name);
    r.Field("topLeft", &ColorGradient::topLeft);
    r.Field("topRight", &ColorGradient::topRight);
    r.Field("bottomLeft", &ColorGradient::bottomLeft);
    r.Field("bottomRight", &ColorGradient::bottomRight);
}

GATEHOLD_REFLECT(Text) {
    r.Base<Graphic>();
    r.Field("text", &Text::text);
    r.Field("fontSize", &Text::fontSize);
    r.Field("font", &Text::font);
    r.Field("enableVertexGradient", &Text::enableVertexGradient);
    r.Field("colorGradient", &Text::colorGradient);
    r.Field("gradientPresets", &Text::gradientPresets);
    r.Method("SetText", &Text::SetText);
    r.Method("SetGradientPreset", static_cast<bool (Text::*)(int)>(&Text::SetGradientPreset));
}

GATEHOLD_REFLECT(TextMesh) {
    r.Base<Text>();
    r.Field("characterSize", &TextMesh::characterSize);
}

void Text::SetColorGradient(const ColorGradient& gradient) {
    colorGradient = gradient;
    enableVertexGradient = true;
    m_PresetIndex = -1;
}

bool Text::SetGradientPreset(int index) {
    if (index < 0 || static_cast<size_t>(index) >= gradientPresets.size()) return false;
    colorGradient = gradientPresets[static_cast<size_t>(index)];
    enableVertexGradient = true;
    m_PresetIndex = index;
    return true;
}

bool Text::SetGradientPreset(std::string_view name) {
    for (size_t i = 0; i < gradientPresets.size(); ++i)
        if (gradientPresets[i].name == name) return SetGradientPreset(static_cast<int>(i));
    return false;
}

}  // namespace platform
