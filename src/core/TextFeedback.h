// TextFeedback: a pooled floating text (damage numbers, combo multipliers, bonus names). It pops
// up at a point, grows, waits, shrinks and goes back to its pool; after every update it faces the
// same way as the camera, so it reads flat on the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/render/Text.h"

enum class TextColor { Orange = 0, Blue = 1, Red = 2, Explo = 3, Sniper = 4, Phase = 5, Slow = 6 };

class TextFeedback : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TextFeedback>& r);
    // One colour-gradient preset per TextColor.
    std::vector<platform::ColorGradient> m_gradients;

    void Awake() override;
    void LateUpdate() override;

    // The caller has already taken this text from its pool.
    void BeginFeedback(const std::string& _textToDisplay, const platform::Vector3& _pos,
                       TextColor _color, float _scale, float _delay, float _Yoffset);

  private:
    platform::Ref<platform::Text> m_Text;
    platform::Ref<platform::Transform> m_Camera;
};
