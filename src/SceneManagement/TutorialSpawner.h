// TutorialSpawner: before its first frame, starts loading the tutorial's content scene "TUTO_01"
// beside the current world scene and keeps the operation. The content belongs to that world
// scene: the scene switcher unloads it with it.
#pragma once

#include <memory>

#include "platform/object/Component.h"

namespace platform {
class SceneOperation;
}

class TutorialSpawner : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutorialSpawner>& r);
    static constexpr const char* kTutorialScene = "TUTO_01";

    std::shared_ptr<platform::SceneOperation> m_Operation;

    void Start() override;
};
