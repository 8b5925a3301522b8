// TargetPointLogic: the behaviour of an interaction point, the base of every point's logic (tower
// build points, weapon swap points, teleport points, level selectors). It has a category
// (m_Type), three display objects (shown as a candidate, hovered, the confirm effect) and the
// operations the hand driver calls: whether it may show, its display state, its menu entries
// and its set-up.
//
// When it is created, each display object that is set is deactivated and scaled to m_FXScale;
// before its first frame it runs Init().
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "interaction/MenuInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class GameObject;
}

class TargetPointLogic : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TargetPointLogic>& r);
    enum class TargetingType : int32_t { Displayed = 0, Hover = 1 };

    platform::Ref<platform::GameObject> m_OnShowDisplay;
    platform::Ref<platform::GameObject> m_OnHoverDisplay;
    platform::Ref<platform::GameObject> m_OnValidateFX;  // carries a particle effect
    platform::Color m_Color{1, 1, 1, 1};                 // for level design views only
    std::string m_Type;
    platform::Vector2 m_JoystickDirection{0, 0};
    platform::xr::Controller m_Controller = platform::xr::Controller::None;
    platform::Vector3 m_FXScale{1, 1, 1};
    float m_RangeDisplay = 5;

    virtual bool CanDisplayFeedback() { return true; }
    // Without feedback allowed both displays are off; otherwise the hover display shows while
    // selected and active, the show display while active and not selected.
    virtual void SetWorldFeedBack(bool _active, bool _selected);
    // The point's entries; valid until the next call on this logic.
    virtual std::span<const MenuInfo> GetMenuInfo() { return {}; }
    virtual void Init() {}

    // Plays the confirm effect.
    void OnConfirmCall();
    const std::string& GetTargetPointLogicType() const { return m_Type; }

    void Awake() override;
    void Start() override;
};

// Switches an object on or off unless it already is (display objects toggle several times a
// frame).
void SetShown(platform::GameObject* object, bool shown);
