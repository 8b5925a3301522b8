// EndlessModeSetter: the hub's endless-mode switch. A flap covers its button; it opens only while
// the carousel's selected level has endless mode unlocked (won once: level id + "_EndlessUnlocked"
// holds true), and never for the tutorial. The button becomes pressable when the flap has opened
// (0.75 s). Selecting a level without the unlock closes the flap and switches endless mode off in
// the store ("EndlessActive"); the text shows "ON" or "OFF".
#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"

namespace platform {
class Collider;
class TextMesh;
class Transform;
}  // namespace platform
class LevelCaroussel;

class EndlessModeSetter : public platform::Component {
  public:
    static void Reflect(platform::Registrar<EndlessModeSetter>& r);
    static constexpr float kFlapTime = 0.75f;

    platform::Ref<LevelCaroussel> m_Caroussel;
    platform::Ref<platform::Transform> m_ClapetPivot;
    platform::Ref<platform::Collider> m_BtnTrigger;
    platform::Ref<platform::TextMesh> m_Text;
    std::string _previousLevelName;
    platform::Tween _clapetTween;

    void Awake() override;
    void Update() override;
    void ToggleEndless();

  private:
    void Show(bool on);
};
