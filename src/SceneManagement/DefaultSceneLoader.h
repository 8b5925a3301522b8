// DefaultSceneLoader: asks the scene switcher for its scene when an event list calls it.
// Without a switcher it does nothing.
#pragma once

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"

class DefaultSceneLoader : public platform::Component {
  public:
    static void Reflect(platform::Registrar<DefaultSceneLoader>& r);
    platform::RecordRef<SceneDefinition> m_DefaultScene;

    void LoadDefaultScene();
};
