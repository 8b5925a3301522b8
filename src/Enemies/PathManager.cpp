#include "Enemies/PathManager.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(PathManager) {
    r.Field("m_Segments", &PathManager::m_Segments);
}
