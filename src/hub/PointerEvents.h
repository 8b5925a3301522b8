// PointerEvents: one button of the settings menu, operated by the laser pointer. The pointer
// hovers it each frame it is aimed at (the hover lasts three real frames, so the order of the
// pointer's and the button's after-update steps does not matter) and clicks it. A click runs
// OnClick, or hands it to the menu's confirmation step; the button then shows "down" until a
// short wait in game time has passed, so it stays down while the game is paused.
#pragma once

#include <string>

#include "platform/data/EventList.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

class PointerEvents : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PointerEvents>& r);
    static constexpr float kHoverFrames = 3.0f;
    static constexpr float kClickResetFrames = 0.2f;

    std::string normalColor;  // sprites: idle, hovered, clicked
    std::string enterColor;
    std::string downColor;
    platform::EventList OnClick;
    platform::Ref<platform::Image> m_RenderImage;
    platform::Ref<platform::GameObject> m_OnHoverDisplay;
    bool m_CloseMenuOnClick = false;
    bool m_NeedComfirm = false;
    bool m_Selectable = false;
    platform::Color m_SelectedColor = platform::Color::White();
    bool m_selected = false;
    float m_OnHoverTimer = 0;
    bool m_HasBeenClicked = false;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnHover();
    void OnClickEvent();

  private:
    platform::Routine ResetClick();
    void ShowHover(bool shown);
};
