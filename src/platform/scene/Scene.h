// Scene: a loaded set of objects. One base scene stays for the whole run; world scenes are loaded
// on top of it. The template library is a scene of its own that is never part of the world: its
// objects are inactive in the hierarchy and never run any lifecycle hook.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class GameObject;

class Scene {
  public:
    Scene(std::string name, bool isLibrary) : m_Name(std::move(name)), m_IsLibrary(isLibrary) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_Name; }
    // The content file the scene came from ("scenes/nova.json"); empty for built scenes.
    const std::string& path() const { return m_Path; }
    void SetPath(std::string p) { m_Path = std::move(p); }
    bool isLibrary() const { return m_IsLibrary; }
    bool isLoaded() const { return m_Loaded; }
    void SetLoadedInternal(bool v) { m_Loaded = v; }

    // Every object of the scene, in creation order (children included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // A path of names from a root ("Gate/LifeBar"); nullptr when none matches.
    GameObject* FindByPath(const std::string& path) const;

    // Engine use: ownership moves with the object (kept in creation order).
    void AdoptInternal(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> ReleaseInternal(GameObject* object);
    // Moves `object` and its children from `from` into `to`, ownership and scene pointers both.
    static void MoveHierarchyInternal(GameObject& object, Scene& from, Scene& to);

  private:
    std::string m_Name;
    std::string m_Path;
    bool m_IsLibrary;
    bool m_Loaded = true;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
};

}  // namespace platform
