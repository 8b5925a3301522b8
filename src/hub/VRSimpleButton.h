// VRSimpleButton: a holographic button pressed by the hands. A hand collider on the layer
// "Hands" that carries a grabber hovers it on entering its trigger (over animation, onOver) and
// un-hovers it when the last hovering hand leaves (onOut, then a release). While hovered, the
// index trigger of a hovering hand going down presses it (press animation, onPress, once per
// press); any other hovered frame releases it. A press also runs the stored action once and
// asks the enclosing selector to close (CloseNextFrame). DoValidate shakes the button in a loop
// (with its saturation, or a red blend when no action is stored) with its trigger off, until it
// is re-initialised by becoming active again.
#pragma once

#include <functional>
#include <string>

#include "platform/data/EventList.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {
namespace xr {
class Grabber;
}
class Collider;
class Material;
class Renderer;
class TextMesh;
}  // namespace platform

class VRSimpleButton : public platform::Component {
  public:
    static void Reflect(platform::Registrar<VRSimpleButton>& r);
    enum class Animation : int32_t { None = 0, Scale = 1, Press = 2 };
    using myActionToPass = std::function<void()>;

    static constexpr const char* STATE_PRESSED = "STATE_PRESSED";
    static constexpr const char* STATE_RELEASED = "STATE_RELEASED";
    static constexpr const char* kHandsLayer = "Hands";
    static constexpr float kAnimationTime = 0.2f;
    static constexpr float kOverScale = 1.2f;

    platform::Ref<platform::TextMesh> m_TextField;
    Animation OverAnimation = Animation::None;
    Animation PressAnimation = Animation::None;
    platform::EventList onOver;
    platform::EventList onPress;
    platform::EventList onRelease;
    platform::EventList onOut;
    platform::Ref<platform::Renderer> m_Visual;

    std::string current_state = STATE_RELEASED;
    bool handLeftOver = false;
    bool handRightOver = false;
    platform::Vector3 initialScale{1, 1, 1};
    platform::Quaternion InitialRot{1, 0, 0, 0};
    myActionToPass storedAction;
    bool CloseNextFrame = false;
    platform::Sequence m_TweenSequ;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void OnOver();
    void OnOut();
    void OnPress();
    void ForceOnPress();
    void OnRelease();
    void OnSelect();
    void SetTxt(const std::string& txt, bool usable);
    void AddAction(myActionToPass action, bool canUse);
    void SetSaturation(float sat);
    void DoValidate(float time);
    void CloseParent();
    void ReInit();

    // Tweens of a hologram material's properties; they follow the renderer's own material and
    // end quietly when the renderer is gone.
    static platform::Tween SaturationTo(platform::Ref<platform::Renderer> visual, float end,
                                        float duration);
    static platform::Tween HologramColorTo(platform::Ref<platform::Renderer> visual,
                                           const platform::Color& end, float duration);
    static platform::Tween HologramAlphaTo(platform::Ref<platform::Renderer> visual, float end,
                                           float duration);
    static void SetHologramColor(platform::Renderer* visual, const platform::Color& color);

  private:
    // The grabber of a hand collider on the layer "Hands": on its object, under it, or above it.
    static const platform::xr::Grabber* HandOf(const platform::Collider& other);
    void Animate(Animation animation, bool on, bool instant);
    platform::Collider* Trigger() const;
    platform::Material* Visual() const;
};
