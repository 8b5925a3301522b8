// SimpleSceneLoading: a trigger that asks the scene switcher for one scene unless its lock holds.
// One sits on each level entry of the hub's carousel and on the tutorial's finish target.
//
// The lock is a persistent boolean (true: locked) read when the component is created; the level
// won before this one clears it. A lock key the store does not hold at all is a data fault (the
// first-launch set-up writes every lock): the entry refuses to load, with an error.
#pragma once

#include <string>

#include "SceneManagement/SceneDefinition.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
}

class SimpleSceneLoading : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SimpleSceneLoading>& r);
    platform::RecordRef<SceneDefinition> m_DefaultScene;
    platform::Ref<platform::GameObject> m_LockDisplay;
    platform::Ref<platform::GameObject> m_NameDisplay;
    std::string m_LockKey;
    bool m_IsUnlocked = true;
    bool m_AlwaysUnlocked = false;

    void Awake() override;
    void Update() override;

    // Answers whether the switch started: false without a scene manager, while it is busy, for
    // a locked entry (unless always unlocked) and for a lock key missing from the store.
    bool LoadDefaultScene();

  private:
    bool m_KeyMissing = false;
};
