// The nova level played to its end by the autopilot, as `gatehold play --level nova --pilot auto`
// does, in one benchmark run: the whole run's wall time against its game time (goal: at least
// 1,000 times real time), the p99 of a frame (goal: under 50 us), the longest frame outside the
// frames that load a scene, and the heap allocations of the frames in which a wave runs, in all
// waves and from the second wave on, once pools have grown (goal: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "app/AutoPilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/xr/XrInput.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

namespace {

std::string ContentRoot() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

void BM_NovaLevelFrames(benchmark::State& state) {
    LoadErrors errors;
    auto content = Content::Open(ContentRoot(), errors);
    const ProjectSettings& settings = content->settings();
    const auto dir = std::filesystem::temp_directory_path() / "gatehold-bench-level";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto store = Store::Open(dir / Store::kFileName);
        Store::SetCurrent(store.get());
        auto pilot = app::MakeAutoPilot(app::AutoPilotOptions{0.8f, 1});
        std::vector<double> frameMicros;
        frameMicros.reserve(16384);
        uint64_t waveAllocations = 0, waveFrames = 0, worstFrame = 0, framesWithAllocations = 0;
        // From the second wave on, pools and lists have grown to what a wave needs.
        uint64_t waveStarts = 0, steadyAllocations = 0, steadyFrames = 0;
        bool waveBefore = false;
        double longestSteady = 0, wall = 0;
        float gameTime = 0;
        state.ResumeTiming();
        {
            Engine engine(settings.ToEngineSettings());
            engine.random().Seed(1);
            SceneManager& scenes = SceneManager::Get();
            scenes.UseContent(content);
            AudioSystem::Get().LoadRegistry(*content, errors);
            xr::XrInput::Get().SetSource(pilot.get());
            scenes.LoadSceneAsync(settings.baseScene, 0, {});
            scenes.LoadSceneAsync("NOVA_01", 0, [&](SceneOperation& op) {
                if (op.succeeded()) scenes.SetActiveScene(*op.scene());
            });
            const auto start = std::chrono::steady_clock::now();
            // The run ends as nova is unloaded (the director's flags start again with the hub).
            bool levelLeft = false, novaSeen = false;
            while (!levelLeft && engine.time().time < 1800) {
                const size_t loaded = engine.LoadedScenes().size();
                const bool wave = WavesManagerTwo::WaveIsRunning;
                waveStarts += wave && !waveBefore;
                waveBefore = wave;
                const bool steady = wave && waveStarts >= 2;
                gatehold::bench::TraceAllocations(steady);
                const uint64_t before = gatehold::bench::AllocationCount();
                const auto t0 = std::chrono::steady_clock::now();
                engine.Frame();
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
                const uint64_t made = gatehold::bench::AllocationCount() - before;
                gatehold::bench::TraceAllocations(false);
                frameMicros.push_back(us);
                // Frames that load or unload a scene are the loading frames.
                const bool sceneChanged = engine.LoadedScenes().size() != loaded;
                if (!sceneChanged && engine.time().frameCount > 2)
                    longestSteady = std::max(longestSteady, us);
                if (wave && WavesManagerTwo::WaveIsRunning && !sceneChanged) {
                    waveAllocations += made;
                    ++waveFrames;
                    worstFrame = std::max(worstFrame, made);
                    framesWithAllocations += made > 0;
                    if (steady) {
                        steadyAllocations += made;
                        ++steadyFrames;
                    }
                }
                const bool novaLoaded = scenes.GetSceneByName("NOVA_01") != nullptr;
                levelLeft = novaSeen && !novaLoaded;
                novaSeen = novaSeen || novaLoaded;
            }
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gameTime = engine.time().time;
            xr::XrInput::Get().SetSource(nullptr);
            state.PauseTiming();
        }
        Store::SetCurrent(nullptr);
        std::sort(frameMicros.begin(), frameMicros.end());
        const auto at = [&](double q) {
            return frameMicros[static_cast<size_t>(q *
                                                   static_cast<double>(frameMicros.size() - 1))];
        };
        state.counters["realtime_x"] = wall > 0 ? gameTime / wall : 0;
        state.counters["frame_p50_us"] = at(0.5);
        state.counters["frame_p99_us"] = at(0.99);
        state.counters["longest_steady_frame_us"] = longestSteady;
        state.counters["wave_frames"] = static_cast<double>(waveFrames);
        state.counters["allocs_per_wave_frame"] =
            waveFrames ? static_cast<double>(waveAllocations) / static_cast<double>(waveFrames) : 0;
        state.counters["max_allocs_in_a_wave_frame"] = static_cast<double>(worstFrame);
        state.counters["wave_frames_that_allocate"] = static_cast<double>(framesWithAllocations);
        state.counters["allocs_per_later_wave_frame"] =
            steadyFrames
                ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
                : 0;
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NovaLevelFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
