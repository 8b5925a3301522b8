/*
 * Runs a level's waves from the countdown to the win. BeginCurrentWave starts Countdown, which
 * leads through BeginSpawning to one SpawnerSpawnRoutine per spawner and pass. Update then watches
 * two numbers: when _runningSpawners reaches 0 it calls OnSpawningFinished, and when no enemy is
 * left it calls OnWaveTrulyEnded, which moves m_CurrentWaveID on, arms the starter and, past the
 * last wave of a level that is not endless, takes the win. The static flags gate these steps.
 */
#include "waves/WavesManagerTwo.h"

#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "core/GameEvents.h"
#include "core/GameplayStatistics.h"
#include "core/GlobalAudio.h"
#include "core/PoolManager.h"
#include "core/SaveSystem.h"
#include "platform/data/Ranges.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTweens.h"
#include "platform/runtime/Log.h"
#include "platform/scene/FindObjects.h"
#include "platform/store/Store.h"
#include "scoring/ScoringLinks.h"
#include "scoring/UIPlayers.h"
#include "waves/WaveDefinitionNXT.h"
#include "waves/WaveStarter.h"

using namespace platform;

void WavesManagerTwo::Reflect(platform::Registrar<WavesManagerTwo>& r) {
    GATEHOLD_FIELDS(r, m_LevelDef, m_CurrentWaveID, m_Starter, m_PortalMaterial, m_OnWaveStart,
                    m_OnWaveEnd, m_OnPlayerWin, m_SoundWaveBegin, m_SoundWaveCountDown,
                    m_SoundEndWave, m_SoundBuyTime, m_TransitionScene, LevelToUnlock, m_LevelID,
                    m_DebugWaveLoop);
    r.Method("BeginCurrentWave", &WavesManagerTwo::BeginCurrentWave);
    r.Method("SetDebugLoop", &WavesManagerTwo::SetDebugLoop);
    // The first wave to run is an index into the record's waves (endless mode counts on past
    // them, but starts inside them).
    r.Validate([](WavesManagerTwo& d, const platform::DataNode& node, platform::LoadContext& ctx) {
        // With 10 waves the index may be 0 to 9. With no record or no waves the range shrinks to 0
        // to 0, since the upper bound is kept from becoming -1.
        const int waves = d.m_LevelDef ? static_cast<int>(d.m_LevelDef->m_Waves.size()) : 0;
        platform::KeepInRange(d.m_CurrentWaveID, 0, std::max(waves - 1, 0), node, "m_CurrentWaveID",
                              ctx);
    });
}

namespace {
constexpr int kCountdownTicks = 3;
constexpr float kPortalFade = 1.0f;
constexpr float kEndlessCopySpacing = 3.0f;
constexpr float kBuyTimeDelay = 3.5f;
constexpr float kSceneChangeDelay = 6.0f;
// 1 is the closed look and 0 the open one: Start sets 1, BeginSpawning fades to 0 and
// OnSpawningFinished fades back to 1.
constexpr const char* kPortalProperty = "_Off";

// Reached through the pointer Awake puts in WaveDirectorLink. It leaves the state untouched and
// answers false when there is no director. In endless mode currentWave can be larger than
// waveCount.
bool DirectorState(WaveDirectorLink::WaveState& state) {
    const WavesManagerTwo* director = WavesManagerTwo::m_Instance;
    if (!director) return false;
    state.currentWave = director->m_CurrentWaveID;
    state.waveCount =
        director->m_LevelDef ? static_cast<int>(director->m_LevelDef->m_Waves.size()) : 0;
    state.endless = director->m_IsEndless;
    return true;
}
}  // namespace

bool WavesManagerTwo::TryEndLevel() {
    if (m_LevelEnded) return false;
    m_LevelEnded = true;
    return true;
}

void WavesManagerTwo::ResetStatics() {
    m_Instance = nullptr;
    WaveIsRunning = false;
    m_IsWaveStarted = false;
    m_LevelEnded = false;
}

void WavesManagerTwo::Awake() {
    m_Instance = this;
    WaveDirectorLink::Current().CurrentWave = &DirectorState;
    if (!m_Starter) m_Starter = FindFirstObjectOfType<WaveStarter>(true);
    WaveIsRunning = false;
    m_IsWaveStarted = false;
    m_LevelEnded = false;
}

void WavesManagerTwo::OnDestroy() {
    // If another director has already taken m_Instance, the flags and the link belong to that one,
    // and clearing them here would cut off its level.
    if (m_Instance.Get() != this) return;
    m_Instance = nullptr;
    WaveDirectorLink::Current().CurrentWave = nullptr;
    WaveIsRunning = false;
    m_IsWaveStarted = false;
    m_LevelEnded = false;
}

void WavesManagerTwo::Start() {
    m_IsEndless = SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE);
    if (m_PortalMaterial) m_PortalMaterial->SetFloat(kPortalProperty, 1);
    CheckSpawners();
}

void WavesManagerTwo::CheckPools() {
    // Set before the early return, so the check is made once at most, even when there is no record
    // or pool manager to check.
    m_PoolsChecked = true;
    PoolManager* pools = PoolManager::Instance();
    if (!m_LevelDef || !pools) return;
    for (size_t k = 0; k < m_LevelDef->m_AvailableEnemies.size(); ++k) {
        const std::string& id = m_LevelDef->m_AvailableEnemies[k].ID;
        if (!id.empty() && !pools->Pools.ContainsKey(id))
            Debug::LogError("Enemy kind " + std::to_string(k) + " spawns from pool \"" + id +
                                "\", which this level lacks",
                            this);
    }
}

// Goes through every wave at the start, so a misspelled key in a late wave shows in the log long
// before that wave is played. It only reports; the wave data stays as it is.
void WavesManagerTwo::CheckSpawners() const {
    if (!m_LevelDef) return;
    const std::vector<EnemySpawner*> spawners = FindObjectsOfType<EnemySpawner>(true);
    for (size_t w = 0; w < m_LevelDef->m_Waves.size(); ++w)
        for (const auto& [key, grid] : m_LevelDef->m_Waves[w].m_Spawners) {
            bool found = false;
            for (const EnemySpawner* s : spawners)
                found = found || s->SpawnerIdentifier == key;
            if (!found)
                Debug::LogError("Wave " + std::to_string(w) + " names spawner \"" + key +
                                    "\", which this level lacks; its rows will not spawn",
                                this);
        }
}

int WavesManagerTwo::WaveCount() const {
    return m_LevelDef ? static_cast<int>(m_LevelDef->m_Waves.size()) : 0;
}

void WavesManagerTwo::BeginCurrentWave() {
    // No waves at all would make the endless pass divide by zero.
    if (m_LevelEnded || WaveCount() == 0) return;
    // The content check reports a negative index; one set otherwise would read before the list.
    if (m_CurrentWaveID < 0) {
        Debug::LogError(
            "Wave index " + std::to_string(m_CurrentWaveID) + " is negative; no wave begins", this);
        return;
    }
    // With 10 waves, index 10 begins nothing in a normal level but goes on in endless mode.
    // Whether a wave is already under way is for the caller to check, as WaveStarter does.
    if (m_CurrentWaveID < WaveCount() || m_IsEndless) StartCoroutine(Countdown(kCountdownTicks));
}

Routine WavesManagerTwo::Countdown(int ticks) {
    // Set ahead of the first wait, so the starter refuses hits during the countdown, while
    // WaveIsRunning is still false. The ticks sound at 0, 1 and 2 seconds and spawning begins at
    // 3.
    m_IsWaveStarted = true;
    GameEvents::WaveBegin(m_CurrentWaveID, m_IsEndless);
    for (int i = 0; i < ticks; ++i) {
        m_SoundWaveCountDown.Play();
        co_await WaitForSeconds(1.0f);
    }
    BeginSpawning();
}

void WavesManagerTwo::FadePortals(float to) {
    if (m_PortalMaterial) tween::MaterialFloat(*m_PortalMaterial, kPortalProperty, to, kPortalFade);
}

void WavesManagerTwo::BeginSpawning() {
    if (!m_PoolsChecked) CheckPools();
    FadePortals(0);
    m_SoundWaveBegin.Play();
    // Both flags are set before the routines start, and the routines are counted within this same
    // call, so Update does not take the wave for finished too early. A wave without spawners
    // leaves the count at 0 and finishes spawning at the next Update.
    isWaveOver = false;
    WaveIsRunning = true;
    m_OnWaveStart.Invoke();
    StartSpawningRoutines();
}

// In endless mode the index wraps and each full round adds a copy of the last wave. With 10 waves
// and index 23, w is 3 and copies is 2: wave 3 starts at once, and wave 9 runs twice beside it,
// after 0 and 3 seconds. A normal level has one pass only.
void WavesManagerTwo::StartSpawningRoutines() {
    const int L = WaveCount();
    if (L == 0) return;
    const int n = m_CurrentWaveID;
    const int w = m_IsEndless ? n % L : n;
    const int copies = m_IsEndless ? n / L : 0;
    if (w < 0 || w >= L) return;

    // Every bag exists before any routine starts: routines hold their pass by index.
    _bags.resize(static_cast<size_t>(1 + copies));
    // Each pass gets a bag of its own, so the copies of the last wave do not draw on the souls
    // meant for the main wave.
    _bags[0] = m_LevelDef->GetSoulManager(w);
    for (int i = 0; i < copies; ++i)
        _bags[static_cast<size_t>(1 + i)] = m_LevelDef->GetSoulManager(L - 1);

    auto startPass = [this](int wave, int pass, float delay) {
        for (const auto& [key, grid] : m_LevelDef->m_Waves[static_cast<size_t>(wave)].m_Spawners) {
            // Counted before the routine starts, so a routine that ended at once could not bring
            // the count below 0.
            ++_runningSpawners;
            StartCoroutine(SpawnerSpawnRoutine(key, wave, pass, delay));
        }
    };
    startPass(w, 0, 0);
    for (int i = 0; i < copies; ++i)
        startPass(L - 1, 1 + i, kEndlessCopySpacing * static_cast<float>(i));
}

// The spawner name is taken by value because the routine outlives the call that starts it; a
// reference would depend on the caller's string across the waits.
Routine WavesManagerTwo::SpawnerSpawnRoutine(std::string spawner, int wave, int pass, float delay) {
    co_await WaitForSeconds(delay);
    // The queries answer an empty row for anything they cannot read, so every row is served
    // and the routine always reaches its count-out below.
    const auto& grid = m_LevelDef->m_Waves[static_cast<size_t>(wave)].m_Spawners;
    // An unknown spawner gives 0 rows instead of an early exit, so the count at the end still goes
    // down. Were it skipped, Update would wait for this routine for good.
    const SpawnerSubWave* sub = grid.Find(spawner);
    const int rows = sub ? static_cast<int>(sub->m_WavesRows.size()) : 0;
    for (int r = 0; r < rows; ++r) {
        // All routines share _rowBuffer, so this row is spawned in full before the next wait gives
        // another routine the chance to refill it.
        auto records = m_LevelDef->GetSpawnValueFor(wave, spawner, r,
                                                    _bags[static_cast<size_t>(pass)], _rowBuffer);
        if (EnnemyManager* enemies = EnnemyManager::Instance())
            for (const EnemySpawningValues& record : records)
                enemies->SpawnEnemy(record, spawner, wave);
        // The delay also follows the last row, so spawning counts as finished only after that
        // delay has passed.
        co_await WaitForSeconds(m_LevelDef->GetDelayAfterRow(wave, spawner, r));
    }
    --_runningSpawners;
}

void WavesManagerTwo::Update() {
    // Once the level has ended (the gate fell), no wave ends, starts or re-arms the starter.
    if (m_LevelEnded) return;
    // The two checks run in this order so that a wave whose enemies are already dead when its last
    // routine ends can finish in a single Update.
    if (WaveIsRunning && _runningSpawners == 0 && !isWaveOver) OnSpawningFinished();
    if (WaveIsRunning && isWaveOver) {
        const EnnemyManager* enemies = EnnemyManager::Instance();
        // Without an enemy manager nothing can be alive, so the wave ends as soon as its spawning
        // has.
        if (!enemies || enemies->CurrentEnemyAmount() == 0) OnWaveTrulyEnded();
    }
}

void WavesManagerTwo::OnSpawningFinished() {
    const int L = WaveCount();
    // A looping wave starts its routines again without waiting for its enemies to die, and without
    // a new countdown or start event. Setting m_DebugWaveLoop to true releases it; the flag is
    // cleared below, so one release serves one wave. The index is checked before it is used on the
    // list.
    if (!m_IsEndless && m_CurrentWaveID >= 0 && m_CurrentWaveID < L &&
        m_LevelDef->m_Waves[static_cast<size_t>(m_CurrentWaveID)].m_DebugLooping &&
        !m_DebugWaveLoop) {
        isWaveOver = false;
        WaveIsRunning = true;
        StartSpawningRoutines();
        return;
    }
    m_DebugWaveLoop = false;
    isWaveOver = true;
    FadePortals(1);
    if (WaveStarter* starter = m_Starter.Get()) {
        // Activation comes first because OnEnable turns the colliders back on and queues the
        // hiding of the closing effects. The starter is then disarmed, and stays so until the
        // wave's true end.
        starter->gameObject()->SetActive(true);
        starter->SetLockMeshActive(false);
    }
}

void WavesManagerTwo::OnWaveTrulyEnded() {
    m_IsWaveStarted = false;
    WaveIsRunning = false;
    m_OnWaveEnd.Invoke();
    // Listeners get the index of the wave that has just ended, so the increment must come after
    // this call. Ending wave 9 of 10 reports 9 and moves on to 10, which equals the wave count and
    // leads to the win.
    GameEvents::WaveEnd(m_CurrentWaveID);
    ++m_CurrentWaveID;
    if (WaveStarter* starter = m_Starter.Get()) starter->SetLockMeshActive(true);
    m_SoundEndWave.Play();
    if (m_CurrentWaveID < WaveCount() || m_IsEndless) {
        // Update has checked this flag already, but a listener called above may have ended the
        // level since.
        if (!m_LevelEnded) GlobalAudio::PlayAsVoiceClip(m_SoundBuyTime, kBuyTimeDelay);
    } else if (TryEndLevel()) {
        OnLevelWon();
    }
}

namespace {
// Writes a flag of the level's end and tells the listeners when its value changed.
void SaveFlag(const std::string& key, bool value) {
    const Store* store = Store::Current();
    // Compared before the write, as afterwards the values would always agree. A key that is not
    // stored yet counts as changed, even when the new value is false. Without a store the write is
    // still attempted, but nobody is told.
    const bool changed = store && (!store->HasKey(key) || SaveSystem::RequestBoolean(key) != value);
    SaveSystem::SetBoolean(key, value);
    if (changed) GameEvents::FlagSaved(key, value);
}
}  // namespace

// Called only after TryEndLevel has answered true, so the counter goes up once per win.
// ApplyChanges follows the counter, both flags and the statistics, so that it covers them all.
void WavesManagerTwo::OnLevelWon() {
    GameEvents::LevelEnded(true);
    if (UIPlayers* jingles = UIPlayers::Instance()) jingles->PlaySystem(1);
    if (Store* store = Store::Current()) {
        const char* key = Constant::PLAYERPREFKEY_PRISONNERCOUNTER;
        store->SetInt(key, store->GetInt(key, 0) + 1);
    }
    std::string endlessKey(LevelTagName(m_LevelID));
    endlessKey += Constant::SAVESYSTEMKEY_ENDLESSUNLOCK;
    SaveFlag(endlessKey, true);
    if (GameplayStatistics* stats = GameplayStatistics::Instance()) stats->SaveData(false);
    m_OnPlayerWin.Invoke();
    // This flag is written as false, unlike the endless one; listeners still hear of it the first
    // time, because the key was absent.
    if (!LevelToUnlock.empty()) SaveFlag(LevelToUnlock, false);
    SaveSystem::ApplyChanges();
    Invoke(kSceneChangeDelay, [this] {
        // A level run on its own (tests, tools) has no scene switcher: it stays where it is.
        if (MainSceneManager* scenes = MainSceneManager::Instance.Get())
            scenes->LoadNewScene(m_TransitionScene);
    });
}
