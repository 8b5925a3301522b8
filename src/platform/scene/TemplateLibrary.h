// TemplateLibrary: the templates (prefabs) loaded so far, by content path. Their objects live in
// the engine's library scene, outside the world: never active, no lifecycle hooks. Each file is
// loaded once per engine; a file that failed keeps its errors, so every later load that needs it
// lists them again without reading it again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/data/OrderedMap.h"
#include "platform/data/Template.h"

namespace platform {

class TemplateLibrary {
  public:
    // The template loaded from `path`; empty when it is not loaded.
    Template Find(const std::string& path) const {
        const Ref<GameObject>* root = m_Roots.Find(path);
        return root && *root ? Template(root->Get(), path) : Template();
    }
    size_t size() const { return m_Roots.size(); }
    // Content paths in load order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& [path, root] : m_Roots)
            out.push_back(path);
        return out;
    }
    const LoadErrors* FindFailure(const std::string& path) const {
        auto it = m_Failures.find(path);
        return it == m_Failures.end() ? nullptr : &it->second;
    }

    // Loader use.
    void Add(const std::string& path, GameObject* root) { m_Roots[path] = root; }
    void AddFailure(const std::string& path, LoadErrors errors) {
        m_Failures[path] = std::move(errors);
    }

  private:
    OrderedMap<std::string, Ref<GameObject>> m_Roots;
    std::map<std::string, LoadErrors> m_Failures;
};

}  // namespace platform
