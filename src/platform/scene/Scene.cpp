/*
 * Keeps a scene's objects in one flat vector of owning pointers sorted by instance ID, while
 * parents and children are known only to the Transforms. Adopting and releasing both binary-search
 * that order. Lookups walk it from the front, so among roots of the same name the lowest ID is
 * tried first.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/object/GameObject.h"

namespace platform {

Scene::~Scene() {
    // Objects still here were never destroyed through the engine (engine teardown): children
    // before parents so no Transform outlives its parent's bookkeeping.
    while (!m_Objects.empty()) {
        for (auto& o : m_Objects)
            o->transform()->DetachFromParentInternal();
        m_Objects.pop_back();
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : m_Objects)
        if (!o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

// Roots of the same name are tried in turn: with two roots "Gate", "Gate/LifeBar" goes on to the
// second when the first has no such child.
GameObject* Scene::FindByPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (auto& o : m_Objects) {
        if (o->transform()->parent() || o->name != rootName) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform()->Find(std::string_view(path).substr(slash + 1)))
            return t->gameObject();
    }
    return nullptr;
}

void Scene::AdoptInternal(std::unique_ptr<GameObject> object) {
    // Keep creation order, so lookups across scenes stay deterministic after moves.
    const uint64_t id = object->GetInstanceID();
    // With IDs 3, 7 and 9 held, adopting 8 inserts it before 9.
    auto pos = std::upper_bound(
        m_Objects.begin(), m_Objects.end(), id,
        [](uint64_t v, const std::unique_ptr<GameObject>& o) { return v < o->GetInstanceID(); });
    m_Objects.insert(pos, std::move(object));
}

void Scene::MoveHierarchyInternal(GameObject& object, Scene& from, Scene& to) {
    if (&from != &to) to.AdoptInternal(from.ReleaseInternal(&object));
    object.SetSceneInternal(&to);
    for (Transform* child : object.transform()->children())
        MoveHierarchyInternal(*child->gameObject(), from, to);
}

std::unique_ptr<GameObject> Scene::ReleaseInternal(GameObject* object) {
    auto it = std::lower_bound(
        m_Objects.begin(), m_Objects.end(), object->GetInstanceID(),
        [](const std::unique_ptr<GameObject>& o, uint64_t v) { return o->GetInstanceID() < v; });
    // The search stops at the first ID not below the object's, which may belong to another object,
    // so the pointer is compared as well.
    if (it == m_Objects.end() || it->get() != object) return nullptr;
    auto owned = std::move(*it);
    m_Objects.erase(it);
    return owned;
}

}  // namespace platform
