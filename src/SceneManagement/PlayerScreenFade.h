// PlayerScreenFade: the player's full-view fader, on the eye camera. A 4 x 4 quad one unit in
// front of the eye carries a transparent colour; the scene switch fades it to black and back, and
// effects blink or flash it white. A canvas group of the interface fades the other way during
// colour fades, so the HUD goes as the view darkens.
//
// Two kinds of fade share the quad's material:
//   colour fades (DOFadeColor, FadeIn, DoFlash) are tweens that switch the renderer on, and off
//   again at the end unless they end fully opaque;
//   alpha fades (DOFade, FadeOut, SetFadeLevel, SetUIFade) only change the material's alpha, the
//   larger of currentAlpha and uiFadeAlpha, and show nothing while the renderer is off.
#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {
class CanvasGroup;
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace platform

class PlayerScreenFade : public Singleton<PlayerScreenFade> {
  public:
    static void Reflect(platform::Registrar<PlayerScreenFade>& r);
    // Objects whose name starts with this are the headset's mixed-reality-capture copies of the
    // eye camera; they get no fader of their own. Empty: there are none (headless).
    static inline std::string s_CaptureCameraPrefix;
    static constexpr const char* kShader = "Unlit/Transparent Colour";

    platform::Color fadeColor{0.01f, 0.01f, 0.01f, 1.0f};
    float InitialFadeLevel = 0;
    bool fadeOnStart = true;
    int renderQueue = 3000;
    platform::Ref<platform::CanvasGroup> m_FadeGroup;
    float uiFadeAlpha = 0;

    platform::Ref<platform::MeshRenderer> fadeRenderer;
    platform::Ref<platform::MeshFilter> fadeMesh;
    std::unique_ptr<platform::Material> fadeMaterial;

    PlayerScreenFade();
    ~PlayerScreenFade() override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    float currentAlpha() const { return m_CurrentAlpha; }

    // Colour fade from `_FromColor` to `_ToColor` over `_time` s; answers `_time`, the time to
    // wait. `_delay` has no effect.
    float DOFadeColor(const platform::Color& _FromColor, const platform::Color& _ToColor,
                      float _time, float _delay);
    // Alpha fades; both answer `_time`.
    float DOFade(float _FromAlpha, float _ToAlpha, float _time, float _delay);
    float FadeOut(float _time, float _delay) { return DOFade(0, 1, _time, _delay); }
    // A short white blink; the arguments have no effect. Answers 0.
    float FadeIn(const platform::Color& _colorToFaDEto, float _time, float _delay);
    void DoFlash(float _inSpeed, float _outSpeed);
    void SetFadeLevel(float level);
    void SetUIFade(float level);

  private:
    void ApplyAlpha();
    void ApplyColor(const platform::Color& color);
    void ShowRenderer(bool on);
    void KillColourFade();
    platform::Routine Fade(float from, float to, float time, float delay);

    float m_CurrentAlpha = 0;
    platform::Tween m_ColourTween;
    platform::Tween m_GroupTween;
    platform::Sequence m_Flash;
};
