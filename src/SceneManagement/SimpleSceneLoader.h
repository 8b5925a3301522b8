// SimpleSceneLoader: a plain load of a scene by name that replaces every loaded scene, the base
// scene with its rig and scene switcher included. Kept for event bindings; the game's own flow
// never uses it (the switcher's LoadNewScene is the way to change world scenes).
#pragma once

#include <string>

#include "platform/object/Component.h"

class SimpleSceneLoader : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SimpleSceneLoader>& r);
    void loadScene(std::string sceneName);
};
