/*
 * Puts object pools into the test world from a built object, a content file or a ready template.
 * The first two overloads turn their source into a Template and hand it to the third, which
 * creates the pool object.
 */
#include "support/GameWorld.h"

#include "platform/scene/SceneManager.h"

namespace gatehold::test {

ObjectPool* GameWorldTest::AddPool(const std::string& id, platform::GameObject* tpl, int size) {
    engine().MoveGameObjectToScene(*tpl, engine().Library());
    return AddPool(id, platform::Template(tpl), size);
}

ObjectPool* GameWorldTest::AddPool(const std::string& id, const std::string& file, int size) {
    platform::LoadErrors errors;
    platform::Template tpl = platform::SceneManager::Get().LoadTemplate(file, &errors);
    // Load errors mark the test as failed without stopping it; the pool is still created.
    for (const auto& e : errors)
        ADD_FAILURE() << e.ToString();
    return AddPool(id, tpl, size);
}

ObjectPool* GameWorldTest::AddPool(const std::string& id, const platform::Template& tpl, int size) {
    auto* pool = Create(id + "Pool")->AddComponent<ObjectPool>();
    pool->PoolIndex = id;
    pool->baseSize = size;
    pool->_BaseObject = tpl;
    return pool;
}

}  // namespace gatehold::test
