/*
 * Runs the game headless for the `play` subcommand and turns what happened into a report, an
 * optional record and an exit code. AddPlayCommand binds the options, and its callback hands them
 * to RunPlay, which settles scene and store, builds pilots and collectors, loads the scenes into
 * an Engine and steps it until an outcome, a bound or a stop signal ends the loop. Signal
 * handling, the progress line and the store's mode are scope objects, so leaving by any return
 * undoes them. Declaration order matters throughout: store, record and pilots must outlive the
 * engine that uses them.
 */
#include "app/PlayCommand.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "app/AutoPilot.h"
#include "app/CampaignReport.h"
#include "app/CliSupport.h"
#include "app/DebugActions.h"
#include "app/FrameStats.h"
#include "app/IdlePilot.h"
#include "app/LevelReport.h"
#include "app/LevelScenes.h"
#include "app/RecordEvents.h"
#include "app/RunReport.h"
#include "app/SpineDemo.h"
#include "core/Constant.h"
#include "core/ObjectPool.h"
#include "hub/PauseManager.h"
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
#include "platform/store/StoreLock.h"
#include "platform/xr/XrInput.h"
#include "waves/LevelTagID.h"
#include "waves/WavesManagerTwo.h"

using platform::Engine;
using platform::Scene;

namespace {

// Game seconds a level gets, once it has ended, to leave for its next scene (the win waits 6 s,
// the defeat 5 s, then the switch fades for a second or two).
constexpr float kLeaveGrace = 30.0f;
// A run whose game stands paused longer than this (real seconds) has nobody to resume it.
constexpr float kPauseBound = 120.0f;
// The shell convention of 128 plus the signal number, SIGINT being 2; a run stopped by SIGTERM
// returns it too.
constexpr int kInterruptedExit = 130;

// A signal handler may portably write little more than a volatile sig_atomic_t, so it only raises
// this flag and the frame loop does the rest.
volatile std::sig_atomic_t g_StopRequested = 0;
extern "C" void RequestStop(int) {
    g_StopRequested = 1;
}

// SIGINT and SIGTERM only ask the run to stop after the frame under way, for as long as it runs.
class StopSignals {
  public:
    StopSignals() {
        // Cleared before the handlers go in: a stop left over from an earlier run in this process
        // must not end this one, and a signal arriving right after installation must not be wiped.
        g_StopRequested = 0;
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_Int);
        sigaction(SIGTERM, &action, &m_Term);
    }
    ~StopSignals() {
        // Puts back the dispositions saved by the constructor, so a later signal acts as it did
        // before the run.
        sigaction(SIGINT, &m_Int, nullptr);
        sigaction(SIGTERM, &m_Term, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool requested() const { return g_StopRequested != 0; }
    // Static, so it can be handed to the run hooks as a plain function pointer.
    static bool Requested() { return g_StopRequested != 0; }

  private:
    struct sigaction m_Int {};
    struct sigaction m_Term {};
};

// A line on standard error that shows how a long run goes, rewritten in place; only shown once
// the run has taken a couple of seconds, and wiped at the end.
class ProgressLine {
  public:
    explicit ProgressLine(bool enabled)
        : m_Enabled(enabled), m_Start(Clock::now()), m_Last(m_Start) {}
    ~ProgressLine() { Clear(); }
    void Update(float gameTime, int wave, int64_t frames) {
        // The mask lets every 32nd frame through, so most frames do not even read the clock.
        if (!m_Enabled || (frames & 31) != 0) return;
        const auto now = Clock::now();
        if (now - m_Start < std::chrono::seconds(2) ||
            now - m_Last < std::chrono::milliseconds(250))
            return;
        // The rate covers the time since the last line, not the whole run: 1600 frames in 0.25 s
        // show as 6400 frames/s. For the first line the span starts at construction.
        const double seconds = std::chrono::duration<double>(now - m_Last).count();
        const double rate = static_cast<double>(frames - m_LastFrames) / seconds;
        m_Last = now;
        m_LastFrames = frames;
        // The carriage return goes back to the start of the line, and the escape at the end erases
        // what a longer earlier text would leave behind.
        char line[128];
        if (wave > 0)
            std::snprintf(line, sizeof line,
                          "\r  %.1f s of game time, wave %d, %.0f frames/s\033[K",
                          static_cast<double>(gameTime), wave, rate);
        else
            std::snprintf(line, sizeof line, "\r  %.1f s of game time, %.0f frames/s\033[K",
                          static_cast<double>(gameTime), rate);
        std::fputs(line, stderr);
        std::fflush(stderr);
        m_Shown = true;
    }
    void Clear() {
        // Nothing is written unless a line was shown, so short runs and redirected output get no
        // stray escape codes.
        if (!m_Shown) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_Shown = false;
    }

  private:
    using Clock = std::chrono::steady_clock;
    bool m_Enabled;
    bool m_Shown = false;
    Clock::time_point m_Start, m_Last;
    int64_t m_LastFrames = 0;
};

void PrintErrors(const platform::LoadErrors& errors, std::ostream& err) {
    for (const auto& e : errors)
        err << e.ToString() << '\n';
}

// The store's endless-mode choice, set for one run by --mode and put back as it was afterwards.
class ModeOverride {
  public:
    ModeOverride(platform::Store& store, const std::string& mode) : m_Store(store) {
        const char* key = Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE;
        // No --mode means the store's own choice stands, and the destructor then leaves the store
        // alone.
        if (mode.empty()) return;
        m_Active = true;
        // Whether the key was there is remembered apart from its value, because putting back an
        // absent key means deleting it, not writing a number.
        m_Had = store.GetType(key) == platform::Store::Type::Int;
        m_Previous = store.GetInt(key);
        store.SetInt(key, mode == "endless" ? 1 : 0);
    }
    ~ModeOverride() {
        if (!m_Active) return;
        const char* key = Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE;
        if (m_Had)
            m_Store.SetInt(key, m_Previous);
        else
            m_Store.DeleteKey(key);
        // Saved again here because the engine's quit hook has already saved the store with the
        // override in it.
        m_Store.Save();
    }
    ModeOverride(const ModeOverride&) = delete;
    ModeOverride& operator=(const ModeOverride&) = delete;

  private:
    platform::Store& m_Store;
    bool m_Active = false;
    bool m_Had = false;
    int32_t m_Previous = 0;
};

bool EndlessIn(const platform::Store& store) {
    const char* key = Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE;
    // An absent key, or one of another type, counts as normal mode.
    return store.GetType(key) == platform::Store::Type::Int && store.GetInt(key) == 1;
}

// Counts the waves flagged as cleared rather than those begun, so a wave still under way adds
// nothing.
int ClearedWaves(const app::RunStatistics& stats) {
    int n = 0;
    for (const app::WaveStats& w : stats.waves)
        n += w.cleared ? 1 : 0;
    return n;
}

// Useful only if the caller set errno to 0 before writing: a stream failure need not set it, and a
// stale value would name the wrong cause.
std::string WriteError() {
    return errno != 0 ? std::strerror(errno) : "write failed";
}

}  // namespace

// Splits a command line in two, keeping the order within each part: `args` keeps what shapes the
// run, and the result holds what only concerns output. From {--seed, 7, --record, a.jsonl,
// --quiet}, `args` is left with {--seed, 7} and the other three are returned.
std::vector<std::string> TakeOutputOptions(std::vector<std::string>& args) {
    // Options that take a value, then flags.
    static const std::vector<std::string> valued = {"--record", "--report-json", "--expect"};
    static const std::vector<std::string> flags = {"--quiet", "--stats"};
    std::vector<std::string> run, output;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // With no '=' in the argument, find gives npos and the whole text is the name.
        const std::string name = a.substr(0, a.find('='));
        const bool isValued = std::find(valued.begin(), valued.end(), name) != valued.end();
        if (isValued) {
            output.push_back(a);
            // `--record x` must take its value along or the value would stay among the run's
            // arguments; `--record=x` already holds it. A valued option at the very end is moved
            // alone.
            if (a.find('=') == std::string::npos && i + 1 < args.size())
                output.push_back(args[++i]);
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            output.push_back(a);
        } else {
            run.push_back(a);
        }
    }
    args = std::move(run);
    return output;
}

// Returns 0 for a completed run, 1 for a failed run or an unmet --expect, 2 for a request that
// makes no sense and 130 for an interrupted run. `summaryOut` and `hooks` may be null; hooks can
// step in before and after each frame, replace the input source and lift the usual time and
// level-end limits.
int RunPlay(const PlayOptions& o, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, PlayResult* summaryOut, RunHooks* hooks) {
    PlayResult local;
    PlayResult& run = summaryOut ? *summaryOut : local;
    // The caller's result may hold an earlier run, so it starts afresh.
    run = PlayResult{};
    // Prints the line, keeps it for the JSON report and hands `code` back. It does not leave
    // RunPlay by itself: the caller has to return or assign the value.
    auto fail = [&](const std::string& line, int code) {
        err << line << '\n';
        run.errors.push_back(line);
        return code;
    };

    platform::LoadErrors errors;
    run.content = o.content.empty() ? GATEHOLD_CONTENT_DIR : o.content;
    auto content = platform::Content::Open(run.content, errors);
    if (!content) {
        PrintErrors(errors, err);
        for (const auto& e : errors)
            run.errors.push_back(e.ToString());
        return 1;
    }
    const platform::ProjectSettings& settings = content->settings();
    std::string sceneName = o.scene;
    if (!o.level.empty()) {
        LevelTagID tag{};
        if (!platform::EnumParse(o.level, tag))
            return fail("play: no level tag '" + o.level +
                            "' (levels: tuto, nova, new_era, one, dante)" +
                            app::DidYouMean(o.level, {"tuto", "nova", "new_era", "one", "dante"}),
                        2);
        std::string found;
        platform::LoadErrors sceneErrors;
        // The level tag is matched against the scene files themselves, so a tag that parses may
        // still have no scene in this content.
        for (const app::LevelScene& l : app::FindLevelScenes(*content, &sceneErrors))
            if (l.levelID == o.level) {
                found = l.scene;
                break;
            }
        if (found.empty()) {
            // A level scene that cannot be read is the likelier cause: its errors come first,
            // and the run failed rather than being asked wrongly.
            for (const platform::LoadError& e : sceneErrors)
                fail(e.ToString(), 1);
            return fail("play: no scene of the scene table is the level '" + o.level + "'",
                        sceneErrors.empty() ? 2 : 1);
        }
        // Giving both --level and --scene is accepted as long as they name the same scene.
        if (!sceneName.empty() && sceneName != found)
            return fail(
                "play: --level " + o.level + " is the scene " + found + ", not " + sceneName, 2);
        sceneName = found;
    }
    // Decided only after --level has been turned into a scene name; with neither option the name
    // is still empty and the whole game is played.
    const bool game = sceneName.empty();
    if (o.campaign && !game)
        return fail("play: --campaign plays the whole game; it takes no --level or --scene", 2);
    if (o.waves > 0 && (o.mode != "endless" || o.level.empty()))
        return fail("play: --waves bounds an endless level run; give --level and --mode endless",
                    2);
    if (!game && !settings.scenes.ContainsKey(sceneName)) {
        std::vector<std::string> names;
        for (const auto& [name, file] : settings.scenes)
            names.push_back(name);
        return fail("play: no scene named '" + sceneName + "' in the scene table" +
                        app::DidYouMean(sceneName, names),
                    2);
    }
    // An explicit --seconds wins; otherwise the default depends on whether the whole game, a bare
    // scene or a level is run.
    const double seconds = o.seconds > 0     ? o.seconds
                           : game            ? PlayOptions::kGameSeconds
                           : o.level.empty() ? PlayOptions::kSceneSeconds
                                             : PlayOptions::kLevelSeconds;
    // The levels a campaign must win: every level of the scene table but the tutorial.
    std::vector<std::string> campaignLevels;
    if (o.campaign)
        for (const app::LevelScene& l : app::FindLevelScenes(*content))
            if (l.levelID != "tuto") campaignLevels.push_back(l.levelID);
    run.level = o.level;
    run.scene = game ? "(the whole game)" : sceneName;
    run.pilot = o.pilot;
    run.skill = o.skill;
    run.seed = o.seed;
    run.secondsBound = seconds;

    // The store: a throw-away one, or the data dir's, held by this run alone.
    std::unique_ptr<platform::StoreLock> lock;
    // Declared after `lock`, so it is destroyed first and the file stays locked until the store is
    // gone.
    std::unique_ptr<platform::Store> store;
    if (o.freshStore) {
        store = platform::Store::OpenInMemory();
        run.store = "(in memory)";
    } else {
        const auto file = platform::Store::ResolveDataDir(o.dataDir) / platform::Store::kFileName;
        run.store = file.string();
        std::string why;
        // Taken before the store is opened, so that no other holder of the lock can change the
        // file between the reading and the saving.
        lock = platform::StoreLock::Acquire(file, why);
        if (!lock) return fail("play: cannot use the store " + file.string() + ": " + why, 1);
        store = platform::Store::Open(file);
        if (!store) return fail("play: cannot open the store " + file.string(), 1);
    }
    platform::Store::SetCurrent(store.get());
    // Clears the global pointer on every way out. It is declared after `store`, so the pointer is
    // reset before the store it refers to is destroyed.
    struct StoreReset {
        ~StoreReset() { platform::Store::SetCurrent(nullptr); }
    } storeReset;
    // Declared last of the store objects and so undone first, while the store is open, current and
    // still locked.
    ModeOverride mode(*store, o.mode);
    // Read back from the store after the override, so it is right with or without --mode.
    run.mode = EndlessIn(*store) ? "endless" : "normal";
    // Asks the store rather than this run's statistics, so levels already unlocked in a kept store
    // count as won.
    auto campaignWon = [&] {
        for (const std::string& id : campaignLevels)
            if (store->GetInt(id + Constant::SAVESYSTEMKEY_ENDLESSUNLOCK) != 1) return false;
        return true;
    };

    std::unique_ptr<platform::RunRecord> record;
    if (!o.record.empty()) {
        record = std::make_unique<platform::RunRecord>(o.record);
        if (!record->ok())
            return fail("play: cannot write the run record " + o.record + ": " + record->error(),
                        1);
        platform::RunRecord::SetCurrent(record.get());
        platform::Log::AddSink(record.get());
    }

    if (!o.quiet) {
        // The header is written and flushed before the engine starts, so an output that cannot be
        // written to is noticed now and not after a long run.
        errno = 0;
        app::PrintRunHeader(out, run);
        out.flush();
        if (!out)
            return fail("play: cannot write the report to standard output: " + WriteError(), 1);
    }

    int code = 0;
    // Pilots outlive the engine that reads them.
    std::unique_ptr<app::AutoPilot> autopilot;
    // With the pilot "none" both pointers stay null and nobody plays.
    std::unique_ptr<app::IdlePilot> idle;
    if (o.pilot == "auto")
        autopilot = app::MakeAutoPilot(
            app::AutoPilotOptions{o.skill, o.seed, o.headsetOffAt, o.headsetOffFor, o.campaign});
    else if (o.pilot == "idle")
        idle = std::make_unique<app::IdlePilot>();
    // Development actions ride on whatever writes the headset state.
    std::unique_ptr<app::DebugActionSource> actions;
    if (!o.debugActions.empty()) {
        std::vector<app::DebugAction> parsed;
        // Texts that do not parse are dropped without a word; on the command line the option's own
        // check has refused them earlier.
        for (const std::string& text : o.debugActions)
            if (std::optional<app::DebugAction> a = app::DebugAction::Parse(text))
                parsed.push_back(std::move(*a));
        actions = std::make_unique<app::DebugActionSource>(autopilot.get(), std::move(parsed));
    }
    // Only one source can be installed, so the actions are given the autopilot and stand in for
    // it. The cast gives both branches a common pointer type; the result is null when there are
    // neither actions nor an autopilot.
    platform::xr::InputSource* source =
        actions ? static_cast<platform::xr::InputSource*>(actions.get()) : autopilot.get();
    // A level run counts one level; a run of the whole game counts each level it visits.
    app::RunStatisticsCollector collector;
    if (!game) collector.Attach();
    app::CampaignReport campaign;
    std::unique_ptr<app::RecordEvents> recordEvents;
    if (record) {
        recordEvents = std::make_unique<app::RecordEvents>(*record);
        recordEvents->Attach();
    }
    // From here a stop signal lets the run finish its frame and still write its report; during the
    // setup above it acts as usual.
    StopSignals signals;
    {
        // The engine lives in a block of its own, so it is destroyed before the record, the pilots
        // and the store declared outside.
        Engine engine(settings.ToEngineSettings());
        // Seeded before anything is loaded, so that random draws made while loading repeat with
        // the same seed too.
        engine.random().Seed(o.seed);
        engine.AddQuitHook([&] { store->Save(); });
        if (record) {
            // Works on a copy, because TakeOutputOptions strips the vector it is given.
            std::vector<std::string> runArgs = args;
            const std::vector<std::string> output = TakeOutputOptions(runArgs);
            record->WriteRun(o.seed, settings.version, runArgs, output);
        }

        // A failure from here on does not return: it skips the loading and the frame loop, while
        // the detaching, the record's end line and the JSON report still take place.
        bool failed = hooks && !hooks->Begin(engine, err);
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
            // The listener keeps a raw pointer, which is valid because `record` is declared
            // outside the engine's block.
            scenes.AddListener([r](platform::SceneEvent event, const std::string& scene) {
                r->WriteScene(platform::SceneEventName(event), scene);
            });
        }

        // Both loads complete in the same later frame, the world scene's after the base's, so
        // the base's scene switcher finds the world scene there when it starts and takes it as
        // its current one. Without a world scene it loads its own default (the intro).
        int pending = 0;
        auto load = [&](const std::string& name, bool makeActive) {
            // Raised before the request is made, so the count stays right even if the completion
            // were to run at once.
            ++pending;
            // The callback writes to `pending` and `failed` by reference, so the loads have to
            // complete while this block is alive; `makeActive` is copied because it is gone once
            // load returns.
            scenes.LoadSceneAsync(name, 0, [&, makeActive](platform::SceneOperation& op) {
                --pending;
                if (!op.succeeded()) {
                    PrintErrors(op.errors(), err);
                    failed = true;
                    return;
                }
                if (makeActive) scenes.SetActiveScene(*op.scene());
            });
        };
        // Hooks are given the source the run would have used and decide what is installed in its
        // place.
        if (hooks)
            platform::xr::XrInput::Get().SetSource(hooks->Input(source));
        else if (source)
            platform::xr::XrInput::Get().SetSource(source);
        if (!failed) load(settings.baseScene, false);
        // When the requested scene is the base scene itself, a second load would duplicate it.
        if (!failed && !game && sceneName != settings.baseScene) load(sceneName, true);
        // Loads complete in a later frame; a bound keeps a broken loader from hanging play.
        for (int i = 0; i < 600 && pending > 0; ++i)
            engine.Frame();
        if (pending > 0) failed = true;

        std::optional<app::FrameStats> frameStats;
        bool leftLevel = false, interrupted = false, stuck = false, campaignDone = false;
        // Time spent paused (the settings menu open): real seconds, and the game time that
        // passed meanwhile, which must be none. The record marks each pause with
        // {"type":"pause","event":"on"} and {"type":"pause","event":"off","real":<seconds>}.
        struct {
            int count = 0;
            float real = 0, game = 0, since = 0;
        } pause;
        bool pausedBefore = false, stalled = false;
        // A live reference: the loop below sees each change the collector makes. In a whole-game
        // run the collector is never attached, and the campaign report does the counting.
        const app::RunStatistics& stats = collector.stats();
        if (!failed) {
            ProgressLine progress(o.progress);
            // Counted from the time reached after loading, so the loading frames do not use up the
            // bound.
            const double end = engine.time().time + seconds;
            if (o.stats)
                frameStats.emplace(engine, static_cast<size_t>(seconds / settings.frameTime) + 16);
            int64_t frames = 0;
            // The small margin absorbs rounding: a clock that falls a hair short of `end` does not
            // buy one more frame. With hooks the time bound is off, and BeforeFrame decides when
            // to stop.
            while ((hooks || engine.time().time + 1e-6 < end) && !engine.IsQuitting()) {
                // A refusal ends the run either way, but it counts as an interruption only when a
                // signal was behind it.
                if (hooks && !hooks->BeforeFrame(engine, &StopSignals::Requested)) {
                    interrupted = signals.requested();
                    break;
                }
                // Only the engine's own work is timed; the clock never reaches the game.
                const auto t0 = std::chrono::steady_clock::now();
                engine.Frame();
                const auto t1 = std::chrono::steady_clock::now();
                if (frameStats)
                    frameStats->Record(std::chrono::duration<double, std::micro>(t1 - t0).count());
                ++frames;
                // Frames are counted from the start of this loop: with 60 the snapshots follow
                // frames 60, 120 and so on, and 0 turns them off.
                if (record && o.snapshotEvery > 0 && frames % o.snapshotEvery == 0)
                    record->WriteSnapshot(engine);
                if (hooks) hooks->AfterFrame(engine);
                if (PauseManager::m_GameIsPaused) {
                    // The frame that paused ran its own time before the pause: only frames that
                    // began paused count.
                    if (!pausedBefore) {
                        ++pause.count;
                        if (record)
                            record->WriteEvent("pause", {{"event", std::string_view("on")}});
                    } else {
                        pause.real += engine.time().unscaledDeltaTime;
                        pause.game += engine.time().deltaTime;
                    }
                    // `since` holds the paused total at the last running frame, so the difference
                    // is the length of the present pause. After earlier pauses of 5 s in all, a
                    // total of 9 means 4 s now, and the run stalls once the total passes 125.
                    if (pause.real - pause.since > kPauseBound) {
                        stalled = true;
                        break;
                    }
                } else {
                    if (pausedBefore && record)
                        record->WriteEvent("pause", {{"event", std::string_view("off")},
                                                     {"real", pause.real - pause.since}});
                    // Moved up only after the "off" event has used the old value to work out the
                    // length of the pause.
                    pause.since = pause.real;
                }
                pausedBefore = PauseManager::m_GameIsPaused;
                if (!game) collector.Observe(engine.time().time);
                // With hooks the idle pilot acts only while they leave the playing to it.
                if (idle && (!hooks || hooks->PilotPlays())) idle->Step(engine.time().time);
                progress.Update(engine.time().time,
                                stats.waves.empty() ? 0 : stats.waves.back().index + 1, frames);
                if (signals.requested()) {
                    interrupted = true;
                    break;
                }
                // A record that can no longer be written ends the loop early; the check after the
                // engine's block turns that into exit code 1.
                if (record && !record->ok()) break;
                if (game) {
                    campaign.Observe(engine.time().time);
                    // Done once every level is won and the switch has brought the hub back.
                    const MainSceneManager* switcher = MainSceneManager::Instance;
                    const Scene* active = scenes.activeScene();
                    if (o.campaign && switcher && !switcher->isLoadingScene && active &&
                        active->name() == Constant::MAPNAME_HUB && campaignWon()) {
                        campaignDone = true;
                        break;
                    }
                    // The tests below are about a single level, so a whole-game run never reaches
                    // them.
                    continue;
                }
                // A bound like --seconds: the outcome stays "timeout".
                if (o.waves > 0 && ClearedWaves(stats) >= o.waves) break;
                // With hooks the run goes on after the level's end; otherwise the tests below wait
                // for the end sequence to leave it.
                if (hooks || stats.end == app::RunStatistics::End::None) continue;
                // The level is left once its end sequence switched the world scene away from it.
                if (!scenes.GetSceneByName(sceneName)) {
                    // The level's scene being gone is not enough: during the switch the base scene
                    // may be the active one, and the run waits for a real successor.
                    const Scene* active = scenes.activeScene();
                    if (active && active != scenes.baseScene()) {
                        leftLevel = true;
                        break;
                    }
                }
                // The way out if the switch never comes: a level that ended at 153.6 s is given up
                // after 183.6 s.
                if (engine.time().time > stats.endTime + kLeaveGrace) {
                    stuck = true;
                    break;
                }
            }
        }
        (void)leftLevel;
        run.frames = engine.time().frameCount;
        run.gameTime = engine.time().time;
        // The order decides: a stop signal makes the outcome "quit" even if the level had already
        // been won, and a run that failed to load is "quit" rather than "timeout".
        if (interrupted)
            run.outcome = "quit";
        else if (game)
            run.outcome = campaignDone ? "won" : failed ? "quit" : "timeout";
        else if (stats.end == app::RunStatistics::End::Won)
            run.outcome = "won";
        else if (stats.end == app::RunStatistics::End::Lost)
            run.outcome = "lost";
        else
            run.outcome = failed ? "quit" : "timeout";
        // Here fail() only prints and keeps the message; its return value is unused, and the exit
        // code is set after the report.
        if (stuck)
            fail("play: the level was " + run.outcome + " at " +
                     platform::format::F2(static_cast<float>(stats.endTime)) +
                     " s, but its end sequence did not leave it within " +
                     platform::format::General(kLeaveGrace) + " s",
                 1);
        if (stalled)
            fail("play: the game stayed paused for more than " +
                     platform::format::General(kPauseBound) + " s",
                 1);
        if (autopilot) run.autopilot = autopilot->Report();

        if (failed) {
            code = 1;
        } else if (!o.quiet) {
            out << "scene " << run.scene << ": " << engine.time().frameCount << " frames, "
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
            if (stats.level)
                app::PrintLevelReport(out, stats, run.outcome.c_str(),
                                      run.autopilot ? &*run.autopilot : nullptr);
            if (stats.level && run.mode == "endless") {
                out << "  endless: " << ClearedWaves(stats) << " waves cleared";
                // `index` counts from zero, so an index of 11 is printed as wave 12.
                if (stats.end == app::RunStatistics::End::Lost && !stats.waves.empty())
                    out << ", lost in wave " << stats.waves.back().index + 1;
                out << '\n';
            }
            if (game) {
                campaign.ReadBoards();
                campaign.Print(out);
                out << "game " << run.outcome << ": " << campaign.visits().size()
                    << " levels played, " << campaign.wins() << " won";
                if (o.campaign) out << " (" << campaignLevels.size() << " to win)";
                out << ", score " << platform::format::General(campaign.totalScore()) << '\n';
            }
            if (pause.count > 0)
                out << "  paused " << pause.count << " times for "
                    << platform::format::F2(pause.real) << " s; game time meanwhile +"
                    << platform::format::F2(pause.game) << " s; settings clicks "
                    << (run.autopilot ? run.autopilot->settingsClicks : 0) << '\n';
            if (frameStats) frameStats->Print(out);
        }
        // Later lines override earlier ones: an interruption replaces the code of a failed load,
        // and a stuck or stalled run replaces both with 1.
        if (interrupted) code = kInterruptedExit;
        if (stuck || stalled) code = 1;
        // The input system is reached through a global accessor, while the source belongs to this
        // function or to the hooks, so the pointer is taken back before its owner can go away.
        if (source || hooks) platform::xr::XrInput::Get().SetSource(nullptr);
        // Quitting triggers the hook that saves the store. The observers are detached only
        // afterwards, so they are still listening while the engine quits.
        engine.Quit();
        collector.Detach();
        campaign.Detach();
        if (recordEvents) recordEvents->Detach();
        if (record) {
            // The end line is the last: what the teardown stops or logs is no part of the run.
            platform::Log::RemoveSink(record.get());
            platform::RunRecord::SetCurrent(nullptr);
            record->WriteEnd(run.outcome.c_str(), game ? campaign.totalScore() : stats.score);
        }
    }
    // Copied out because the collector is local, while the JSON report and the caller read the
    // statistics from `run`.
    run.stats = collector.stats();

    // Checked this late because writing the end line can fail as well; the failure replaces
    // whatever code the run had.
    if (record && !record->ok())
        code = fail("play: cannot write the run record " + o.record + ": " + record->error(), 1);
    if (!o.reportJson.empty()) {
        errno = 0;
        std::ofstream json(o.reportJson, std::ios::out | std::ios::trunc);
        if (json) json << app::RunReportJson(run).Dump() << '\n';
        // Flushed by hand so that an error such as a full disk shows in the test below, not unseen
        // in the destructor.
        json.flush();
        if (!json)
            code = fail("play: cannot write the report " + o.reportJson + ": " + WriteError(), 1);
    }
    // Only a run that went well so far is held to the expectation, so an earlier failure keeps its
    // own code. The JSON report is already written by then and is there for an unexpected outcome
    // too.
    if (code == 0 && !o.expect.empty() && o.expect != run.outcome)
        code = fail("play: expected the outcome " + o.expect + ", got " + run.outcome, 1);
    // Report lines may still sit in the buffer, so a failed output may not show before this last
    // flush.
    errno = 0;
    out.flush();
    if (!out) code = fail("play: cannot write the report to standard output: " + WriteError(), 1);
    return code;
}

void AddPlayCommand(CLI::App& root, int& exitCode, const std::vector<std::string>& args,
                    platform::ConsoleLogSink& console) {
    // Shared because parsing happens after this function has returned: CLI11 keeps references to
    // the fields, and the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = root.add_subcommand("play", "Run the game headless and print a report");
    play->add_option("--level", options->level,
                     "Level to play, by its tag (tuto, nova, new_era, one, dante)");
    play->add_option("--scene", options->scene,
                     "World scene to load on top of the base scene (default: the whole game)");
    play->add_flag("--campaign", options->campaign,
                   "Play the whole game until every level is won (or --seconds)");
    play->add_option("--waves", options->waves,
                     "Endless level runs: end the run once this many waves are cleared")
        ->check(app::WholeNumber(1, 1000000));
    play->add_option("--pilot", options->pilot,
                     "Who plays: auto (the autopilot), idle (only starts each wave), none")
        ->capture_default_str()
        ->check(app::OneOf({"auto", "idle", "none"}));
    CLI::Option* skill =
        play->add_option("--skill", options->skill, "Skill of the autopilot, from 0 to 1")
            ->capture_default_str()
            ->check(app::Decimal(0, false, 1));
    play->add_option("--mode", options->mode,
                     "Game mode: normal or endless (default: the store's choice, normal)")
        ->check(app::OneOf({"normal", "endless"}));
    play->add_option("--content", options->content, "Content root (default: the built-in content)");
    play->add_option("--seconds", options->seconds,
                     "Bound on game time, in seconds (default: 20 for a scene, 1800 for a level, "
                     "7200 for the whole game)")
        ->check(app::Decimal(0, true, PlayOptions::kMaxSeconds));
    play->add_option("--seed", options->seed, "Seed of the global random generator")
        ->capture_default_str()
        ->check(app::WholeNumber(0, 4294967295LL));
    CLI::Option* dataDir =
        play->add_option("--data-dir", options->dataDir, "Folder of the save store");
    play->add_flag("--fresh-store", options->freshStore,
                   "Play on a store in memory: nothing is read from or kept in the save store")
        ->excludes(dataDir);
    CLI::Option* record =
        play->add_option("--record", options->record, "Write the run record (JSON Lines) to FILE");
    CLI::Option* every = play->add_option("--snapshot-every", options->snapshotEvery,
                                          "Frames between snapshots in the run record")
                             ->capture_default_str()
                             ->check(app::WholeNumber(0, 1000000));
    play->add_option("--report-json", options->reportJson, "Write the report as JSON to FILE");
    play->add_option("--expect", options->expect,
                     "Exit 1 unless the outcome is this one: won, lost or timeout")
        ->check(app::OneOf({"won", "lost", "timeout"}));
    CLI::Option* stats =
        play->add_flag("--stats", options->stats,
                       "Print percentiles of the engine's per-frame work (p50, p90, p99, max)");
    CLI::Option* quiet = play->add_flag("--quiet", options->quiet, "Print nothing but errors");
    play->add_option("--debug-action", options->debugActions,
                     "Fire a development action at a game time, NAME@SECONDS (repeatable), "
                     "e.g. explode_cones@30")
        ->check(
            [](const std::string& v) {
                // CLI11 takes an empty string from a check as acceptance and any other text as the
                // error message.
                return app::DebugAction::Parse(v) ? std::string()
                                                  : "expected NAME@SECONDS, got '" + v + "'";
            },
            "NAME@SECONDS");
    CLI::Option* headsetOff =
        play->add_option_function<std::string>(
                "--headset-off",
                [options](const std::string& v) {
                    // CLI11 runs the check below before this function, so the colon and both
                    // numbers are known to be there. "30:2" sets the start to 30 and the duration
                    // to 2.
                    const size_t colon = v.find(':');
                    options->headsetOffAt = std::stof(v.substr(0, colon));
                    options->headsetOffFor = std::stof(v.substr(colon + 1));
                },
                "The autopilot takes the headset off at AT seconds of game time for FOR "
                "seconds (AT:FOR; the game pauses meanwhile)")
            ->check(
                [](const std::string& v) -> std::string {
                    const size_t colon = v.find(':');
                    if (colon == std::string::npos) return "expected AT:FOR, e.g. 30:2";
                    for (const std::string& part : {v.substr(0, colon), v.substr(colon + 1)}) {
                        // stof stops at the first character it cannot use, so the count of
                        // characters read has to match the length: "30x" reads 2 of 3 and is
                        // refused, and so is the "2:3" left over from "1:2:3".
                        size_t used = 0;
                        float f = -1;
                        try {
                            f = std::stof(part, &used);
                        } catch (const std::exception&) {
                            used = 0;
                        }
                        // Written as a negated comparison so that NaN fails too; the upper limit
                        // shuts out infinity.
                        if (part.empty() || used != part.size() || !(f >= 0) || f > 1e7f)
                            return "expected AT:FOR with two numbers from 0, e.g. 30:2";
                    }
                    return "";
                },
                "AT:FOR");
    // Runs once the subcommand has been parsed. `args` and the options pointer are copied, but
    // `exitCode` and `console` are references and must outlive the parsing.
    play->callback(
        [options, &exitCode, args, &console, skill, record, every, stats, quiet, headsetOff] {
            // Options that would do nothing in this run are worth a word.
            if (skill->count() > 0 && options->pilot != "auto")
                std::cerr << "play: warning: --skill does nothing without --pilot auto\n";
            if (every->count() > 0 && record->count() == 0)
                std::cerr << "play: warning: --snapshot-every does nothing without --record\n";
            if (stats->count() > 0 && quiet->count() > 0)
                std::cerr << "play: warning: --stats does nothing with --quiet\n";
            if (headsetOff->count() > 0 && options->pilot != "auto")
                std::cerr << "play: warning: --headset-off does nothing without --pilot auto\n";
            // Done before the run starts, so that log lines below the error level from loading are
            // held back as well.
            if (options->quiet) console.SetMinLevel(platform::LogLevel::Error);
            // The progress line rewrites itself with escape codes, which belong on a terminal and
            // not in a redirected file.
            options->progress = !options->quiet && ::isatty(STDERR_FILENO) == 1;
            // The callback returns nothing, so the result reaches the caller through the
            // reference.
            exitCode = RunPlay(*options, args, std::cout, std::cerr);
        });
}
