/*
 * Describes the text types to reflection and applies gradients. Applying one copies it into
 * colorGradient, so later edits to a preset show only once it is applied again.
 */
#include "platform/render/Text.h"

#include "platform/data/Reflect.h"

namespace platform {

void ColorGradient::Reflect(Registrar<ColorGradient>& r) {
    GATEHOLD_FIELDS(r, name, topLeft, topRight, bottomLeft, bottomRight);
}

void Text::Reflect(Registrar<Text>& r) {
    r.Base<Graphic>();
    GATEHOLD_FIELDS(r, text, fontSize, font, enableVertexGradient, colorGradient, gradientPresets);
    r.Method("SetText", &Text::SetText);
    // SetGradientPreset is overloaded, so the cast is needed to pick the version that takes an
    // index.
    r.Method("SetGradientPreset", static_cast<bool (Text::*)(int)>(&Text::SetGradientPreset));
}

void TextMesh::Reflect(Registrar<TextMesh>& r) {
    r.Base<Text>();
    GATEHOLD_FIELDS(r, characterSize);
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

// The match is exact, and the first of several presets with the same name wins.
bool Text::SetGradientPreset(std::string_view name) {
    for (size_t i = 0; i < gradientPresets.size(); ++i)
        if (gradientPresets[i].name == name) return SetGradientPreset(static_cast<int>(i));
    return false;
}

}  // namespace platform
