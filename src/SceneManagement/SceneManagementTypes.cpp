/*
 * Registers the scene-management components, and the SceneDefinition record they share, with the
 * platform's type system through one explicit call.
 */
#include "GameTypes.h"
#include "SceneManagement/DefaultSceneLoader.h"
#include "SceneManagement/DropPodManager.h"
#include "SceneManagement/HidePlayerObjects.h"
#include "SceneManagement/HubLogic.h"
#include "SceneManagement/LoadSceneDelay.h"
#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/PlayerScreenFade.h"
#include "SceneManagement/SceneDefinition.h"
#include "SceneManagement/SceneLoaderObject.h"
#include "SceneManagement/SetSettings.h"
#include "SceneManagement/SimpleSceneLoader.h"
#include "SceneManagement/SimpleSceneLoading.h"
#include "SceneManagement/StartupSceneManagement.h"
#include "SceneManagement/TutorialSpawner.h"
#include "platform/data/Reflect.h"

// A new type of this folder needs both its include above and a line here. That holds for plain
// records such as SceneDefinition, and also for a component whose Reflect binds nothing, such as
// TutorialSpawner.
void RegisterSceneManagementTypes() {
    platform::RegisterType<DefaultSceneLoader>();
    platform::RegisterType<DropPodManager>();
    platform::RegisterType<HidePlayerObjects>();
    platform::RegisterType<HubLogic>();
    platform::RegisterType<LoadSceneDelay>();
    platform::RegisterType<MainSceneManager>();
    platform::RegisterType<PlayerScreenFade>();
    platform::RegisterType<SceneDefinition>();
    platform::RegisterType<SceneLoaderObject>();
    platform::RegisterType<SetSettings>();
    platform::RegisterType<SimpleSceneLoader>();
    platform::RegisterType<SimpleSceneLoading>();
    platform::RegisterType<StartupSceneManagement>();
    platform::RegisterType<TutorialSpawner>();
}
