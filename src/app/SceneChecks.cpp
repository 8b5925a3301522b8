/*
 * Checks a scene's objects for setup mistakes that would only show in play: carousel entries that
 * load no scene, and teleport points away from walkable ground. CheckSceneObjects runs both
 * checks, and each appends a message with the object's path to the caller's error list, so one
 * pass reports every finding.
 */
#include "app/SceneChecks.h"

#include "SceneManagement/SimpleSceneLoading.h"
#include "hub/LevelCaroussel.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/TeleportationManager.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

namespace app {

namespace {

// "Parent/Child" names of an object, as a designer finds it in the scene.
std::string PathOf(const platform::Transform& t) {
    // Built from the object upwards, putting each parent in front: Point under Room under Hall
    // gives "Hall/Room/Point".
    std::string path = t.gameObject()->name;
    for (const platform::Transform* p = t.parent(); p; p = p->parent())
        path = p->gameObject()->name + "/" + path;
    return path;
}

void CheckCarousels(const std::string& file, platform::Scene& scene, platform::LoadErrors& errors) {
    for (const auto& obj : scene.objects())
        for (const LevelCaroussel* carousel : obj->GetComponents<LevelCaroussel>()) {
            const platform::Transform* root = carousel->m_RootContainer.Get();
            // A carousel without a root container is skipped, not reported.
            if (!root) continue;
            for (int i = 0; i < root->childCount(); ++i) {
                // Only direct children count as entries; the loader itself may sit deeper inside
                // one.
                const platform::Transform* entry = root->GetChild(i);
                if (!entry->gameObject()->GetComponentInChildren<SimpleSceneLoading>(true))
                    errors.push_back(
                        {file, "",
                         "the carousel entry " + PathOf(*entry) +
                             " has no SimpleSceneLoading: selecting it loads nothing"});
            }
        }
}

void CheckTeleportPoints(const std::string& file, platform::Scene& scene,
                         platform::LoadErrors& errors) {
    // Two flags, because a build can fail: built stops a second attempt, mesh tells whether there
    // is anything to sample.
    bool built = false, mesh = false;
    for (const auto& obj : scene.objects()) {
        if (!obj->GetComponent<TeleportPointLogic>()) continue;
        // The mesh the level will walk on, built once the scene has a point to check.
        if (!built) {
            built = true;
            // Needs a current engine, but only for scenes that contain a teleport point.
            mesh =
                platform::Engine::Current().Service<platform::NavigationWorld>().BuildFrom(scene);
        }
        platform::NavMeshHit ground;
        // If the build failed, no position is sampled and every teleport point is reported. The
        // hit itself is not used, only whether one was found.
        if (mesh && platform::NavMesh::SamplePosition(obj->transform()->position(), ground,
                                                      TeleportationManager::kGroundSearch))
            continue;
        errors.push_back({file, "",
                          "the teleport point " + PathOf(*obj->transform()) +
                              " is not on walkable ground (no navigation mesh within " +
                              platform::format::General(TeleportationManager::kGroundSearch) +
                              " m): the player could never be moved there"});
    }
}

}  // namespace

// Errors are added to the list, and entries already in it are kept.
void CheckSceneObjects(const std::string& file, platform::Scene& scene,
                       platform::LoadErrors& errors) {
    CheckCarousels(file, scene, errors);
    CheckTeleportPoints(file, scene, errors);
}

}  // namespace app
