#include "SceneManagement/SceneDefinition.h"

#include "platform/data/Reflect.h"
#include "platform/data/Suggest.h"
#include "platform/scene/ProjectSettings.h"

using namespace platform;

namespace {
// The switcher refuses a definition naming no scene of the content (the current scene stays: a
// won level would never leave), so the content check reports it. Without a scene table (no
// content) there is nothing to check.
void ValidateDefinition(SceneDefinition& def, const DataNode& node, LoadContext& ctx) {
    const auto& scenes = ctx.settings().scenes;
    if (def.m_Scene.empty()) {
        ctx.Tolerated(node.Member("m_Scene").IsMissing() ? node : node.Member("m_Scene"),
                      "m_Scene names no scene");
    } else if (!scenes.empty() && !scenes.ContainsKey(def.m_Scene)) {
        std::vector<std::string> names;
        for (const auto& [name, file] : scenes)
            names.push_back(name);
        ctx.Tolerated(
            node.Member("m_Scene"),
            "no scene \"" + def.m_Scene + "\" in the scene table" + DidYouMean(def.m_Scene, names));
    }
}
}  // namespace

void SceneDefinition::Reflect(platform::Registrar<SceneDefinition>& r) {
    GATEHOLD_FIELDS(r, m_Scene, m_UseLoadingScreen);
    r.Validate(&ValidateDefinition);
}
