// Ui_Element_Display: one slice of a radial menu. It shows one entry: the label, the icon (kept
// upright at the middle of the slice's sector), the background sector and knob tinted by the
// entry's colour, and a square overlay whose size shows the entry's fill.
//
// Slice geometry: the menu gives every slice a half turn about the view axis, and the slice
// template's background is a Radial360 fill from the top, clockwise, so that with the half turn
// a background filled to 1/n at rotation 0 covers the sector from straight down clockwise by
// 360/n degrees. UpdateSlice turns the background clockwise by the slice's bearing, so the
// drawn sector k is the one the thumbstick mapping selects as k.
#pragma once

#include "interaction/MenuInfo.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Image;
class Text;
class Transform;
}  // namespace platform

class Ui_Element_Display : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Ui_Element_Display>& r);
    static constexpr float kOverlayMin = 100;   // overlay size at fill 0
    static constexpr float kOverlayGain = 350;  // added at fill 1

    platform::Ref<platform::Text> m_Slice_Text;
    platform::Ref<platform::Image> m_IconDisplay;
    platform::Ref<platform::Image> m_PartDisplay;
    platform::Ref<platform::Image> m_Knob;
    platform::Ref<platform::Image> m_OverlayFill;
    platform::Ref<platform::Transform> m_IconsRot;
    platform::Ref<platform::Transform> m_IconLocalRotator;

    // The entry shown; setting it refreshes the view.
    const MenuInfo& DisplayedInfo() const { return _Info; }
    void SetDisplayedInfo(const MenuInfo& info);

    // Fill of the background, its turn (degrees clockwise from straight down) and the icon's
    // place at the middle of the sector. `_counter` is not used.
    void UpdateSlice(float _fillAmount, float _rotationValue, int _amountOfSlices, int _counter);
    // Size of the background and distance of the icon from the centre.
    void SetBGScale(float _scale, float _iconsPos);
    // Runs the shown entry's action: false for an invalid entry or one without an action.
    bool ApplySelection();
    // Shows a new entry marked invalid.
    void Clear();

  private:
    void Refresh();

    MenuInfo _Info;
};
