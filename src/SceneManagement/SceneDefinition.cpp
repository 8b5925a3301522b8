#include "SceneManagement/SceneDefinition.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(SceneDefinition) {
    r.Field("m_Scene", &SceneDefinition::m_Scene);
    r.Field("m_UseLoadingScreen", &SceneDefinition::m_UseLoadingScreen);
}
