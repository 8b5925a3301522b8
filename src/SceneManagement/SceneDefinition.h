// SceneDefinition: a world scene to switch to, as a shared data record. Handing one to
// MainSceneManager::LoadNewScene is the only way to change world scenes.
#pragma once

#include "platform/data/TypeInfo.h"

#include <string>

struct SceneDefinition {
    static void Reflect(platform::Registrar<SceneDefinition>& r);
    std::string m_Scene;  // the scene's name in the content's scene table
    bool m_UseLoadingScreen = false;
};
