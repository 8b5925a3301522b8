// PoolManager: pool IDs to pools, in registration order.
#pragma once

#include <string>

#include "core/PooledObject.h"
#include "core/Singleton.h"
#include "platform/data/OrderedMap.h"

class ObjectPool;

class PoolManager : public Singleton<PoolManager> {
  public:
    static void Reflect(platform::Registrar<PoolManager>& r);
    platform::OrderedMap<std::string, platform::Ref<ObjectPool>> Pools;

    void RegisterPool(ObjectPool* pool);
    static platform::GameObject* GetObjectFromPool(const std::string& id);
    // The first registered ID that occurs in the object's name; no ID when none does.
    static PooledObject GetPoolFromObject(const platform::GameObject* object);
};
