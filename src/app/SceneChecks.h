// SceneChecks: rules `check` applies to its copy of each world scene, which only the scene's
// objects can tell (their places, their children): every teleport point stands on the walkable
// ground the scene's navigation mesh is built from, and every entry of a level carousel carries
// a scene loader. Either fault is otherwise only refused at run time, when the player meets it.
#pragma once

#include <string>

#include "platform/data/LoadError.h"

namespace platform {
class Scene;
}

namespace app {

// Adds one error per fault of `scene` (read from `file`); needs the check's engine.
void CheckSceneObjects(const std::string& file, platform::Scene& scene,
                       platform::LoadErrors& errors);

}  // namespace app
