// ObjectPool: pre-built copies of one template, handed out by activation and returned by
// deactivation. Copies are built one per frame from the pool's first frame on.
#pragma once

#include <string>
#include <vector>

#include "platform/data/Template.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Coroutine.h"

class ObjectPool : public platform::Component {
  public:
    // Copies built at start-up, at most: a level's busiest pool needs a few dozen; a size in the
    // millions would build one copy a frame for ever.
    static constexpr int kMaxBaseSize = 4096;

    static void Reflect(platform::Registrar<ObjectPool>& r);
    // Configuration.
    std::string PoolIndex;
    std::string PoolCategory;
    int baseSize = 0;
    platform::Template _BaseObject;
    bool ParentObjects = false;

    // State.
    std::vector<platform::Ref<platform::GameObject>> pool;
    int actualSize = 0;
    bool isFullyInstanced = false;

    int poolSize() const { return static_cast<int>(pool.size()); }
    int ActiveObjects() const;

    void Start() override;

    // An idle copy, activated; or a new one. Nothing only when no copy can be made.
    platform::GameObject* GetObject();
    platform::Routine Initialize(int size);
    platform::GameObject* ExpandPool();
    platform::GameObject* CreateNewObject();

  private:
    platform::GameObject* MakeCopyInto(size_t slot);
};
