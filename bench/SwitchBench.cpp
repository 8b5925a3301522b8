// Heap allocations of the frames of a scene switch, as the game makes it: the hub's switcher
// leaves for nova, then nova's for the hub, each switch timed from the request to the end of its
// fade back. A frame in which the loaded scenes change, or in which no world scene stands beside
// the base scene (the switcher waits for its unload or load), is a loading frame; the others
// are the fade frames before the unload and after the load (goal: no allocation in them, but
// for what the new scene's first frames build: its Starts and its pools' copies, one a frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SceneDefinition.h"
#include "WalkingLevel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

using namespace platform;

namespace {

struct SwitchFrames {
    int fadeOut = 0, loading = 0, fadeIn = 0;
    uint64_t fadeOutAllocs = 0, loadingAllocs = 0, fadeInAllocs = 0;
    uint64_t worstFadeOut = 0, worstFadeIn = 0;
    int fadeInFramesThatAllocate = 0;
};

// The world scenes beside the base scene (a level's or the hub's own sub-scenes included).
size_t WorldScenes(const Engine& engine, const Scene* base) {
    size_t n = 0;
    for (const Scene* s : engine.LoadedScenes())
        n += s != base && !s->isLibrary();
    return n;
}

// Requests `definition` and plays frames until the switch is over, sorting its frames.
void Switch(Engine& engine, const std::string& definition, SwitchFrames& out) {
    SceneManager& scenes = SceneManager::Get();
    MainSceneManager* switcher = MainSceneManager::Instance;
    if (!switcher || !switcher->LoadNewScene(scenes.LoadRecord<SceneDefinition>(definition)))
        return;
    const Scene* base = scenes.baseScene();
    const Scene* old = scenes.activeScene();
    bool oldGone = false;
    std::vector<Scene*> before;
    before.reserve(16);
    while (switcher->isLoadingScene) {
        before.assign(engine.LoadedScenes().begin(), engine.LoadedScenes().end());
        const bool worldBefore = WorldScenes(engine, base) > 0;
        const uint64_t start = gatehold::bench::AllocationCount();
        engine.Frame();
        const uint64_t made = gatehold::bench::AllocationCount() - start;
        const bool changed =
            !std::equal(before.begin(), before.end(), engine.LoadedScenes().begin(),
                        engine.LoadedScenes().end());
        oldGone = oldGone || std::find(engine.LoadedScenes().begin(), engine.LoadedScenes().end(),
                                       old) == engine.LoadedScenes().end();
        if (changed || !worldBefore || WorldScenes(engine, base) == 0) {
            ++out.loading;
            out.loadingAllocs += made;
        } else if (!oldGone) {
            ++out.fadeOut;
            out.fadeOutAllocs += made;
            out.worstFadeOut = std::max(out.worstFadeOut, made);
        } else {
            ++out.fadeIn;
            out.fadeInAllocs += made;
            out.worstFadeIn = std::max(out.worstFadeIn, made);
            out.fadeInFramesThatAllocate += made > 0;
        }
    }
}

void BM_SceneSwitchFrames(benchmark::State& state) {
    LoadErrors errors;
    auto content = Content::Open(gatehold::bench::ContentRoot(), errors);
    const ProjectSettings& settings = content->settings();
    SwitchFrames toLevel, toHub;
    for (auto _ : state) {
        auto store = Store::OpenInMemory();
        Store::SetCurrent(store.get());
        {
            Engine engine(settings.ToEngineSettings());
            engine.random().Seed(1);
            SceneManager& scenes = SceneManager::Get();
            scenes.UseContent(content);
            AudioSystem::Get().LoadRegistry(*content, errors);
            // Both complete in one later frame: the switcher takes the hub as its world scene.
            scenes.LoadSceneAsync(settings.baseScene, 0, {});
            scenes.LoadSceneAsync("HUB_01", 0, [&](SceneOperation& op) {
                if (op.succeeded()) scenes.SetActiveScene(*op.scene());
            });
            // The hub settles: its pools filled, its first fade over.
            while (engine.time().time < 20)
                engine.Frame();
            Switch(engine, "records/scenes/nova_01.json", toLevel);
            while (engine.time().time < 40)
                engine.Frame();
            Switch(engine, "records/scenes/hub_01.json", toHub);
        }
        Store::SetCurrent(nullptr);
    }
    auto report = [&](const char* name, const SwitchFrames& f) {
        const std::string n(name);
        state.counters[n + "_fade_out_frames"] = f.fadeOut;
        state.counters[n + "_fade_out_allocs"] = static_cast<double>(f.fadeOutAllocs);
        state.counters[n + "_max_allocs_fade_out_frame"] = static_cast<double>(f.worstFadeOut);
        state.counters[n + "_loading_frames"] = f.loading;
        state.counters[n + "_loading_allocs"] = static_cast<double>(f.loadingAllocs);
        state.counters[n + "_fade_in_frames"] = f.fadeIn;
        state.counters[n + "_fade_in_allocs"] = static_cast<double>(f.fadeInAllocs);
        state.counters[n + "_fade_in_frames_that_allocate"] = f.fadeInFramesThatAllocate;
        state.counters[n + "_max_allocs_fade_in_frame"] = static_cast<double>(f.worstFadeIn);
    };
    report("to_level", toLevel);
    report("to_hub", toHub);
}
BENCHMARK(BM_SceneSwitchFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
