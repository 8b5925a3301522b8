#include "hub/LevelTag.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(LevelTag) {
    r.Field("m_LevelName", &LevelTag::m_LevelName);
}
