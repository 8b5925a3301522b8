// Template: a reference to a scene-object template (a prefab), such as a pool's `_BaseObject`.
//
// In data it is a content path ("prefabs/enemy_small.json"); the file is loaded once into the
// template library, which lives outside every scene: templates are never active and never run a
// lifecycle hook. Instantiate makes live copies. Copying a Template value shares the template.
#pragma once

#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace platform {

class Template {
  public:
    Template() = default;
    // Any object can serve as a template in code (a live object is copied as it is).
    Template(GameObject* root, std::string path = {}) : m_Root(root), m_Path(std::move(path)) {}

    GameObject* get() const { return m_Root.Get(); }
    GameObject* operator->() const { return m_Root.Get(); }
    explicit operator bool() const { return m_Root.Get() != nullptr; }
    bool operator==(const Template& other) const { return m_Root == other.m_Root; }
    // The content path it was loaded from; empty for templates made in code.
    const std::string& path() const { return m_Path; }

  private:
    Ref<GameObject> m_Root;
    std::string m_Path;
};

}  // namespace platform
