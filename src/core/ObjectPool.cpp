#include "core/ObjectPool.h"

#include "core/DynamicPooledObject.h"
#include "core/PoolManager.h"
#include "platform/data/NameCheck.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Instantiate.h"

using platform::GameObject;
using platform::Ref;

void ObjectPool::Reflect(platform::Registrar<ObjectPool>& r) {
    r.Field("baseSize", &ObjectPool::baseSize, {0, ObjectPool::kMaxBaseSize});
    GATEHOLD_FIELDS(r, PoolIndex, PoolCategory, _BaseObject, ParentObjects);
    r.Validate([](ObjectPool& pool, const platform::DataNode&, platform::LoadContext&) {
        platform::NameCheck::Declare(PooledObject::kKind, pool.PoolIndex);
    });
}

int ObjectPool::ActiveObjects() const {
    int n = 0;
    for (const auto& copy : pool)
        if (copy && copy->activeInHierarchy()) ++n;
    return n;
}

void ObjectPool::Start() {
    if (PoolManager* manager = PoolManager::Instance()) manager->RegisterPool(this);
    StartCoroutine(Initialize(baseSize));
}

platform::Routine ObjectPool::Initialize(int size) {
    // The content check reports such sizes; a pool set up otherwise says so and keeps in bounds.
    if (size < 0 || size > kMaxBaseSize) {
        Debug::LogWarning("ObjectPool " + PoolIndex + ": base size " + std::to_string(size) +
                              " is outside 0 to " + std::to_string(kMaxBaseSize),
                          this);
        size = size < 0 ? 0 : kMaxBaseSize;
    }
    baseSize = size;
    pool.assign(static_cast<size_t>(size), Ref<GameObject>());
    for (size_t i = 0; i < static_cast<size_t>(size); ++i) {
        // A request during warm-up may already have filled this slot.
        if (pool[i]) continue;
        if (GameObject* copy = MakeCopyInto(i)) copy->SetActive(false);
        co_await platform::WaitForEndOfFrame();
    }
    isFullyInstanced = true;
    actualSize = static_cast<int>(pool.size());
}

GameObject* ObjectPool::GetObject() {
    // Lowest free index wins. A copy that something else destroyed is never handed out: a
    // fresh copy takes its slot.
    for (size_t i = 0; i < pool.size(); ++i) {
        GameObject* copy = pool[i].Get();
        if (copy && !copy->IsDestroyRequested()) {
            if (copy->activeInHierarchy()) continue;
            copy->SetActive(true);
            return copy;
        }
        if (pool[i].Identity() != nullptr) return MakeCopyInto(i);
    }
    // Every made copy is in use. During warm-up the next empty slot is filled now.
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].Identity() == nullptr) return MakeCopyInto(i);
    return ExpandPool();
}

GameObject* ObjectPool::ExpandPool() {
    // Grows from the array's current length, so slots made during warm-up are kept.
    pool.emplace_back();
    actualSize = static_cast<int>(pool.size());
    return MakeCopyInto(pool.size() - 1);
}

GameObject* ObjectPool::CreateNewObject() {
    if (!_BaseObject) return nullptr;
    const platform::Transform* t = _BaseObject->transform();
    GameObject* copy = platform::Instantiate(_BaseObject, t->position(), t->rotation());
    if (copy) copy->AddComponent<DynamicPooledObject>();
    return copy;
}

GameObject* ObjectPool::MakeCopyInto(size_t slot) {
    GameObject* copy = CreateNewObject();
    if (!copy) return nullptr;
    if (ParentObjects) copy->transform()->SetParent(transform(), true);
    // The copy is handed out active even when the template was authored inactive.
    copy->SetActive(true);
    pool[slot] = copy;
    return copy;
}
