/*
 * Registers m_Segments, the single field PathManager lists for reflection here.
 */
#include "Enemies/PathManager.h"

#include "platform/data/Reflect.h"

void PathManager::Reflect(platform::Registrar<PathManager>& r) {
    GATEHOLD_FIELDS(r, m_Segments);
}
