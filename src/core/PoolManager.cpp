/*
 * Keeps the table from pool ID to pool and answers lookups in both directions: from an ID to an
 * object, and from an object back to its ID. Pools register themselves or are registered first;
 * PooledObject::Get then goes through the static lookup, which finds the manager by Instance().
 */
#include "core/PoolManager.h"

#include "core/ObjectPool.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Log.h"

void PoolManager::Reflect(platform::Registrar<PoolManager>&) {}

void PoolManager::RegisterPool(ObjectPool* pool) {
    if (!pool) return;
    // The first pool under an ID keeps it; a later one is logged and left out.
    if (Pools.ContainsKey(pool->PoolIndex)) {
        Debug::LogError("The Pool ID : " + pool->PoolIndex + " already exist", pool);
        return;
    }
    Pools.Add(pool->PoolIndex, platform::Ref<ObjectPool>(pool));
}

platform::GameObject* PoolManager::GetObjectFromPool(const std::string& id) {
    PoolManager* manager = Instance();
    if (!manager) return nullptr;
    const platform::Ref<ObjectPool>* pool = manager->Pools.Find(id);
    if (!pool || !*pool) return nullptr;
    return (*pool)->GetObject();
}

PooledObject PoolManager::GetPoolFromObject(const platform::GameObject* object) {
    PoolManager* manager = Instance();
    if (!manager || !object) return PooledObject();
    // The match is a substring search, so order matters: with "Arrow" registered before
    // "ArrowFire", an object named "ArrowFire 1" yields "Arrow". Empty IDs are skipped because an
    // empty string occurs in every name.
    for (const auto& [id, pool] : manager->Pools)
        if (!id.empty() && object->name.find(id) != std::string::npos) return PooledObject(id);
    return PooledObject();
}

platform::GameObject* PooledObject::Get() const {
    PoolManager* manager = PoolManager::Instance();
    if (!manager) {
        Debug::LogError(" cant pull from pool : " + ID);
        return nullptr;
    }
    if (!isValid()) return nullptr;
    return PoolManager::GetObjectFromPool(ID);
}
