// ProjectSettings: what content/project.json declares for the whole game: the application's
// version, the scene table (name -> file), the base scene, the 32 layers, the tags, the frame
// timing, the layer pairs that never collide and the navigation build settings. Read once when the
// content opens; read-only after.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/OrderedMap.h"
#include "platform/runtime/Engine.h"

namespace platform {

struct NavigationSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
};

struct ProjectSettings {
    static constexpr int kLayerCount = 32;

    std::string version = "0.0.0";
    OrderedMap<std::string, std::string> scenes;  // name -> content path, authored order
    std::string baseScene;
    std::array<std::string, kLayerCount> layers{"Default"};  // "" marks an unnamed slot
    std::vector<std::string> tags{"Untagged"};
    float fixedDeltaTime = 0.02f;
    float frameTime = 1.0f / 72.0f;
    int maxFixedSteps = 8;
    // Layer pairs that never meet in physics (contacts and trigger events; queries still see
    // both). Applied to the physics world when the content is put to use.
    std::vector<std::pair<int, int>> ignoredLayerCollisions;
    NavigationSettings navigation;

    // -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;
    // "" for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    bool HasTag(std::string_view tag) const;
    EngineSettings ToEngineSettings() const;
};

}  // namespace platform
