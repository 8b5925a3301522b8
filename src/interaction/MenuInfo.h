// MenuInfo: one radial-menu entry (icon, label, tint, validity, fill, confirm action). Producers
// make fresh entries each time they are asked, usually copies of an entry template from level
// data.
#pragma once

#include <functional>
#include <string>

#include "platform/math/Math.h"

struct MenuInfo {
    // Runs on confirm; true when the action took place.
    using ConfirmDelegate = std::function<bool()>;

    std::string m_Sprite;  // icon; empty for none
    std::string m_Info;    // label (a price, a count...)
    platform::Color m_Color{1, 1, 1, 0};
    bool isValid = true;
    float m_FillValue = 0;  // 0..1, e.g. a cooldown
    ConfirmDelegate m_ConfirmDelegate;
    bool m_NeedConfirm = true;

    MenuInfo() = default;
    // The copy producers start from: the fill and the confirm flag go back to their defaults.
    static MenuInfo CopyOf(const MenuInfo& other) {
        MenuInfo m;
        m.m_Sprite = other.m_Sprite;
        m.m_Info = other.m_Info;
        m.m_Color = other.m_Color;
        m.isValid = other.isValid;
        m.m_ConfirmDelegate = other.m_ConfirmDelegate;
        return m;
    }
};
