#include "interaction/MenuInfo.h"

#include "platform/data/Reflect.h"

// Entry templates are level data (projectile tables, tower menus, point entries); the action is
// set by the producer.
GATEHOLD_REFLECT(MenuInfo) {
    r.Field("m_Sprite", &MenuInfo::m_Sprite);
    r.Field("m_Info", &MenuInfo::m_Info);
    r.Field("m_Color", &MenuInfo::m_Color);
    r.Field("isValid", &MenuInfo::isValid);
    r.Field("m_FillValue", &MenuInfo::m_FillValue);
    r.Field("m_NeedConfirm", &MenuInfo::m_NeedConfirm);
}
