#include "SceneManagement/SceneDefinition.h"

#include "platform/data/Reflect.h"

void SceneDefinition::Reflect(platform::Registrar<SceneDefinition>& r) {
    GATEHOLD_FIELDS(r, m_Scene, m_UseLoadingScreen);
}
