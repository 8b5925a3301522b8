// LoadSceneDelay: requests its next scene a fixed time after its first frame, switching to the
// normal quality first (through the SetSettings helper on the same object, when there is one).
#pragma once

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"

class LoadSceneDelay : public platform::Component {
  public:
    static void Reflect(platform::Registrar<LoadSceneDelay>& r);
    float EndTimer = 5;
    platform::RecordRef<SceneDefinition> m_NextScene;

    void Start() override;
    void Finish();

  private:
    void ChangeSettings();
};
