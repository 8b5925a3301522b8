/*
 * Exposes the level identity as a field for scene data.
 */
#include "hub/LevelTag.h"

#include "platform/data/Reflect.h"

void LevelTag::Reflect(platform::Registrar<LevelTag>& r) {
    GATEHOLD_FIELDS(r, m_LevelName);
}
