#include "SceneManagement/SceneDefinition.h"

#include "platform/data/Reflect.h"
#include "platform/data/Suggest.h"
#include "platform/scene/ProjectSettings.h"

void SceneDefinition::Reflect(platform::Registrar<SceneDefinition>& r) {
    GATEHOLD_FIELDS(r, m_Scene, m_UseLoadingScreen);
    // A switch to a scene the table lacks would leave the player where they are for good (a won
    // level that never leaves).
    r.Validate(
        [](SceneDefinition& def, const platform::DataNode& node, platform::LoadContext& ctx) {
            const auto& scenes = ctx.settings().scenes;
            if (def.m_Scene.empty() || scenes.ContainsKey(def.m_Scene)) return;
            std::vector<std::string> names;
            for (const auto& [name, file] : scenes)
                names.push_back(name);
            ctx.Tolerated(node.Member("m_Scene").IsMissing() ? node : node.Member("m_Scene"),
                          "no scene \"" + def.m_Scene + "\" in the scene table" +
                              platform::DidYouMean(def.m_Scene, names));
        });
}
