#include "interaction/MenuInfo.h"

#include "platform/data/Reflect.h"

// Entry templates are level data (projectile tables, tower menus, point entries); the action is
// set by the producer.
void MenuInfo::Reflect(platform::Registrar<MenuInfo>& r) {
    GATEHOLD_FIELDS(r, m_Sprite, m_Info, m_Color, isValid, m_FillValue, m_NeedConfirm);
}
