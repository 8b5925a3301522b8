// Text: a line of text on an interface (a HUD counter) or, as TextMesh, in the world (floating
// damage numbers, wave boards). Headless, the text is state: its string, colour, size and the
// colour gradient it is drawn with.
//
// Gradients. A ColorGradient gives the four corner colours of the glyphs; when
// enableVertexGradient is set they multiply the text colour. A text carries its own list of
// named presets (authored with the text, so a floating-text template holds one per colour it
// can show); SetGradientPreset picks one by index or by name, turns the gradient on and returns
// true. A preset that does not exist keeps the current gradient and returns false.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/TypeInfo.h"
#include "platform/render/Graphic.h"

namespace platform {

struct ColorGradient {
    static void Reflect(Registrar<ColorGradient>& r);
    std::string name;
    Color topLeft = Color::White();
    Color topRight = Color::White();
    Color bottomLeft = Color::White();
    Color bottomRight = Color::White();

    static ColorGradient Vertical(const Color& top, const Color& bottom) {
        return {{}, top, top, bottom, bottom};
    }
    bool SameColors(const ColorGradient& o) const {
        return topLeft == o.topLeft && topRight == o.topRight && bottomLeft == o.bottomLeft &&
               bottomRight == o.bottomRight;
    }
};

class Text : public Graphic {
  public:
    static void Reflect(Registrar<Text>& r);
    std::string text;
    float fontSize = 36;
    std::string font;
    bool enableVertexGradient = false;
    ColorGradient colorGradient;
    std::vector<ColorGradient> gradientPresets;

    void SetText(const std::string& value) { text = value; }
    void SetColorGradient(const ColorGradient& gradient);
    bool SetGradientPreset(int index);
    bool SetGradientPreset(std::string_view name);
    // The index of the preset last applied (-1 when none or after SetColorGradient).
    int gradientPresetIndex() const { return m_PresetIndex; }

  private:
    int m_PresetIndex = -1;
};

// A text placed in the world; characterSize scales its glyphs (metres per font unit).
class TextMesh : public Text {
  public:
    static void Reflect(Registrar<TextMesh>& r);
    float characterSize = 1;
};

}  // namespace platform
