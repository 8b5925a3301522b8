#include "app/PlayCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "app/AutoPilot.h"
#include "app/FrameTimes.h"
#include "app/IdlePilot.h"
#include "app/LevelReport.h"
#include "app/LevelScenes.h"
#include "app/SpineDemo.h"
#include "core/ObjectPool.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/Enum.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunRecord.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/xr/XrInput.h"
#include "waves/LevelTagID.h"

using platform::Engine;
using platform::Scene;

namespace {

void PrintErrors(const platform::LoadErrors& errors, std::ostream& err) {
    for (const auto& e : errors)
        err << e.ToString() << '\n';
}

}  // namespace

int RunPlay(const PlayOptions& o, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, PlayResult* result) {
    platform::LoadErrors errors;
    auto content =
        platform::Content::Open(o.content.empty() ? GATEHOLD_CONTENT_DIR : o.content, errors);
    if (!content) {
        PrintErrors(errors, err);
        return 1;
    }
    const platform::ProjectSettings& settings = content->settings();
    std::string sceneName = o.scene;
    if (!o.level.empty()) {
        LevelTagID tag{};
        if (!platform::EnumParse(o.level, tag)) {
            err << "play: no level tag '" << o.level
                << "' (levels: tuto, nova, new_era, one, dante)\n";
            return 2;
        }
        std::string found;
        for (const app::LevelScene& l : app::FindLevelScenes(*content))
            if (l.levelID == o.level) {
                found = l.scene;
                break;
            }
        if (found.empty()) {
            err << "play: no scene of the scene table is the level '" << o.level << "'\n";
            return 2;
        }
        if (!sceneName.empty() && sceneName != found) {
            err << "play: --level " << o.level << " is the scene " << found << ", not " << sceneName
                << "\n";
            return 2;
        }
        sceneName = found;
    }
    if (sceneName.empty()) sceneName = "DEMO";
    if (!settings.scenes.ContainsKey(sceneName)) {
        err << "play: no scene named '" << sceneName << "' in the scene table\n";
        return 2;
    }
    const double seconds = o.seconds > 0     ? o.seconds
                           : o.level.empty() ? PlayOptions::kSceneSeconds
                                             : PlayOptions::kLevelSeconds;

    const auto dataDir = platform::Store::ResolveDataDir(o.dataDir);
    auto store = platform::Store::Open(dataDir / platform::Store::kFileName);
    if (!store) {
        err << "play: cannot open the save store in " << dataDir.string() << '\n';
        return 1;
    }
    platform::Store::SetCurrent(store.get());

    std::unique_ptr<platform::RunRecord> record;
    if (!o.record.empty()) {
        record = std::make_unique<platform::RunRecord>(o.record);
        if (!record->ok()) {
            err << "play: cannot write the run record " << o.record << '\n';
            platform::Store::SetCurrent(nullptr);
            return 1;
        }
        platform::RunRecord::SetCurrent(record.get());
        platform::Log::AddSink(record.get());
    }

    int code = 0;
    // Pilots outlive the engine that reads them.
    std::unique_ptr<app::AutoPilot> autopilot;
    std::unique_ptr<app::IdlePilot> idle;
    if (o.pilot == "auto")
        autopilot = app::MakeAutoPilot(app::AutoPilotOptions{o.skill, o.seed});
    else if (o.pilot == "idle")
        idle = std::make_unique<app::IdlePilot>();
    const char* outcome = "timeout";
    int64_t finalScore = 0;
    {
        Engine engine(settings.ToEngineSettings());
        engine.random().Seed(o.seed);
        engine.AddQuitHook([&] { store->Save(); });
        if (record) record->WriteRun(o.seed, settings.version, args);

        bool failed = false;
        platform::SceneManager& scenes = platform::SceneManager::Get();
        scenes.UseContent(content);
        // Sounds first: scene data names them.
        platform::LoadErrors soundErrors;
        if (!platform::AudioSystem::Get().LoadRegistry(*content, soundErrors)) {
            PrintErrors(soundErrors, err);
            failed = true;
        }
        if (record) {
            platform::RunRecord* r = record.get();
            scenes.AddListener([r](platform::SceneEvent event, const std::string& scene) {
                r->WriteScene(platform::SceneEventName(event), scene);
            });
        }

        auto load = [&](const std::string& name, bool makeActive) {
            bool done = false;
            scenes.LoadSceneAsync(name, 0, [&, makeActive](platform::SceneOperation& op) {
                done = true;
                if (!op.succeeded()) {
                    PrintErrors(op.errors(), err);
                    failed = true;
                    return;
                }
                if (makeActive) scenes.SetActiveScene(*op.scene());
            });
            // Loads complete in a later frame; a bound keeps a broken loader from hanging play.
            for (int i = 0; i < 600 && !done; ++i)
                engine.Frame();
            if (!done) failed = true;
        };
        if (autopilot) platform::xr::XrInput::Get().SetSource(autopilot.get());
        if (!failed) load(settings.baseScene, false);
        if (!failed && sceneName != settings.baseScene) load(sceneName, true);

        app::FrameTimes frameTimes;
        app::LevelReport level;
        bool leftLevel = false;
        if (!failed) {
            const double end = engine.time().time + seconds;
            if (o.stats) frameTimes.Reserve(static_cast<size_t>(seconds / settings.frameTime) + 16);
            int64_t frames = 0;
            while (engine.time().time + 1e-6 < end && !engine.IsQuitting()) {
                if (o.stats) {
                    // Only the engine's own work is timed; the clock never reaches the game.
                    const auto t0 = std::chrono::steady_clock::now();
                    engine.Frame();
                    const auto t1 = std::chrono::steady_clock::now();
                    frameTimes.Add(std::chrono::duration<double, std::micro>(t1 - t0).count());
                } else {
                    engine.Frame();
                }
                ++frames;
                if (record && o.snapshotEvery > 0 && frames % o.snapshotEvery == 0)
                    record->WriteSnapshot(engine);
                level.Observe();
                if (idle) idle->Step(engine.time().time);
                // The level is left once its end sequence switched the world scene away from it.
                if (level.outcome() != app::LevelReport::Outcome::None &&
                    !scenes.GetSceneByName(sceneName)) {
                    const Scene* active = scenes.activeScene();
                    if (active && active != scenes.baseScene()) {
                        leftLevel = true;
                        break;
                    }
                }
            }
        }
        if (leftLevel) outcome = level.outcome() == app::LevelReport::Outcome::Won ? "won" : "lost";
        if (level.sawLevel())
            finalScore = static_cast<int64_t>(platform::math::RoundHalfEven(level.score()));

        if (failed) {
            code = 1;
        } else if (!o.quiet) {
            out << "scene " << sceneName << ": " << engine.time().frameCount << " frames, "
                << platform::format::F2(engine.time().time) << " s of game time, "
                << engine.ObjectCount() << " objects alive\n";
            std::vector<ObjectPool*> pools;
            for (Scene* s : engine.LoadedScenes())
                for (auto& go : s->objects())
                    for (ObjectPool* p : go->GetComponents<ObjectPool>())
                        pools.push_back(p);
            for (ObjectPool* p : pools)
                out << "  pool " << p->PoolIndex << ": size " << p->poolSize() << ", in use "
                    << p->ActiveObjects() << (p->isFullyInstanced ? "" : " (warming up)") << '\n';
            if (EnnemyManager* enemies = EnnemyManager::Instance()) {
                out << "  enemies: " << enemies->ActiveEnemies.size() << " alive; spawners";
                for (const auto& [id, spawner] : enemies->ActiveSpawners)
                    out << ' ' << id;
                out << '\n';
            }
            for (Scene* s : engine.LoadedScenes())
                for (auto& go : s->objects())
                    if (auto* demo = go->GetComponent<SpineDemo>())
                        out << "  spine: " << demo->spawned() << " spawned, " << demo->reachedEnd()
                            << " reached the end of the network\n";
            if (level.sawLevel())
                level.Print(out, outcome, autopilot ? &autopilot->Report() : nullptr);
            if (o.stats) {
                const app::FrameTimes::Percentiles pc = frameTimes.Compute();
                char line[160];
                std::snprintf(line, sizeof line,
                              "  frame time (us): p50 %.1f, p90 %.1f, p99 %.1f, max %.1f\n", pc.p50,
                              pc.p90, pc.p99, pc.max);
                out << line;
            }
        }
        if (result) {
            result->outcome = failed ? "quit" : outcome;
            result->frames = engine.time().frameCount;
            result->gameTime = engine.time().time;
            result->level = level;
            if (autopilot) result->pilot = autopilot->Report();
        }
        if (autopilot) platform::xr::XrInput::Get().SetSource(nullptr);
        engine.Quit();
        if (record) {
            // The end line is the last: what the teardown stops or logs is no part of the run.
            platform::Log::RemoveSink(record.get());
            platform::RunRecord::SetCurrent(nullptr);
            record->WriteEnd(failed ? "quit" : outcome, finalScore);
        }
    }
    platform::Store::SetCurrent(nullptr);
    return code;
}

void AddPlayCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                    platform::ConsoleLogSink& console) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = root.add_subcommand("play", "Run the game headless and print a report");
    play->add_option("--level", options->level,
                     "Level to play, by its tag (tuto, nova, new_era, one, dante)");
    play->add_option("--scene", options->scene,
                     "World scene to load on top of the base scene (default: DEMO)");
    play->add_option("--pilot", options->pilot,
                     "Who plays: auto (the autopilot), idle (only starts each wave), none")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "idle", "none"}));
    play->add_option("--skill", options->skill, "Skill of the autopilot, 0 to 1")
        ->capture_default_str()
        ->check(CLI::Range(0.0f, 1.0f));
    play->add_option("--content", options->content, "Content root (default: the built-in content)");
    play->add_option("--seconds", options->seconds,
                     "Bound on game time, in seconds, above 0 and at most 1e7 (default: 20 for a "
                     "scene, 1800 for a level)")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                double value = 0;
                // NaN and infinities pass CLI11's range checks, so the bound is checked here.
                if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) ||
                    !(value > 0) || value > PlayOptions::kMaxSeconds)
                    return "expected a number above 0 and at most 1e7, got " + text;
                return {};
            },
            "(0, 1e7]"));
    play->add_option("--seed", options->seed, "Seed of the global random generator")
        ->capture_default_str();
    play->add_option("--data-dir", options->dataDir, "Folder of the save store");
    play->add_option("--record", options->record, "Write the run record (JSON Lines) to FILE");
    play->add_option("--snapshot-every", options->snapshotEvery,
                     "Frames between snapshots in the run record")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    play->add_flag("--stats", options->stats,
                   "Print percentiles of the engine's per-frame work (p50, p90, p99, max)");
    play->add_flag("--quiet", options->quiet, "Print nothing but errors");
    play->callback([options, &exitCode, args, &console] {
        if (options->quiet) console.SetMinLevel(platform::LogLevel::Error);
        exitCode = RunPlay(*options, args, std::cout, std::cerr);
    });
}
