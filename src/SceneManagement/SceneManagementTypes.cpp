#include "GameTypes.h"
#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SceneDefinition.h"
#include "platform/data/Reflect.h"

void RegisterSceneManagementTypes() {
    platform::RegisterType<MainSceneManager>();
    platform::RegisterType<SceneDefinition>();
}
