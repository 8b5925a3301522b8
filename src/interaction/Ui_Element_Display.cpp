/*
 * Draws one MenuInfo entry on a radial menu slice. SetDisplayedInfo and Clear change the stored
 * entry, and Refresh copies it into whichever widgets are bound. UpdateSlice and SetBGScale handle
 * geometry alone, so entry and layout can change independently. ApplySelection runs the action of
 * the entry on show.
 */
#include "interaction/Ui_Element_Display.h"

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"

using namespace platform;

void Ui_Element_Display::Reflect(platform::Registrar<Ui_Element_Display>& r) {
    GATEHOLD_FIELDS(r, m_Slice_Text, m_IconDisplay, m_PartDisplay, m_Knob, m_OverlayFill,
                    m_IconsRot, m_IconLocalRotator);
}

void Ui_Element_Display::SetDisplayedInfo(const MenuInfo& info) {
    // Passing DisplayedInfo() back skips the copy and just redraws.
    if (&info != &_Info) _Info = info;
    Refresh();
}

void Ui_Element_Display::Refresh() {
    if (Text* text = m_Slice_Text.Get()) text->text = _Info.m_Info;
    if (Image* icon = m_IconDisplay.Get()) {
        icon->sprite = _Info.m_Sprite;
        // A missing sprite makes the icon fully transparent; an invalid entry with a sprite is
        // greyed instead.
        if (_Info.m_Sprite.empty())
            icon->color = {1, 1, 1, 0};
        else
            icon->color = _Info.isValid ? Color::White() : Color{0.65f, 0.65f, 0.65f, 1};
    }
    if (Image* bg = m_PartDisplay.Get()) bg->color = _Info.m_Color;
    if (Image* knob = m_Knob.Get()) knob->color = _Info.m_Color;
    if (Image* overlay = m_OverlayFill.Get()) {
        // A fill of 0.5 gives 100 + 350 * 0.5 = 275 for both sides.
        const float s = kOverlayMin + kOverlayGain * _Info.m_FillValue;
        overlay->size = {s, s};
    }
}

void Ui_Element_Display::UpdateSlice(float _fillAmount, float _rotationValue, int _amountOfSlices,
                                     int) {
    if (Image* bg = m_PartDisplay.Get()) {
        bg->SetFillAmount(_fillAmount);
        bg->transform()->SetLocalEulerAngles({0, 0, -_rotationValue});
    }
    if (Transform* rot = m_IconsRot.Get()) {
        // `half` holds the whole sector angle and is halved below: 4 slices at rotation 90 give
        // -45 - 90 = -135 degrees.
        const float half = _amountOfSlices > 0 ? 360.0f / static_cast<float>(_amountOfSlices) : 0;
        rot->SetLocalEulerAngles({0, 0, -half * 0.5f - _rotationValue});
    }
    // This comes after the turn above and uses world angles, so that turn cannot leave the icon
    // tilted.
    if (Transform* upright = m_IconLocalRotator.Get()) {
        const Vector3 e = upright->eulerAngles();
        upright->SetEulerAngles({e.x, e.y, 0});
    }
}

void Ui_Element_Display::SetBGScale(float _scale, float _iconsPos) {
    if (Image* bg = m_PartDisplay.Get()) bg->transform()->SetLocalScale({_scale, _scale, _scale});
    if (Transform* upright = m_IconLocalRotator.Get()) upright->SetLocalPosition({0, _iconsPos, 0});
}

bool Ui_Element_Display::ApplySelection() {
    if (!_Info.isValid) return false;
    if (!_Info.m_ConfirmDelegate) return false;
    return _Info.m_ConfirmDelegate();
}

void Ui_Element_Display::Clear() {
    _Info.Reset();
    _Info.isValid = false;
    Refresh();
}
