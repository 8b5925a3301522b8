// WavesManagerTwo: the wave director of a level. It waits for the wave starter to be shot,
// counts down, opens the portals, runs one spawning routine per spawner of the current wave,
// closes the portals when every routine is done and ends the wave when no enemy is left alive.
// After the last wave it wins the level; in endless mode it never does.
//
// Flags read by other code (process-wide, as the game has them; they start cleared with every
// engine):
//   m_IsWaveStarted  from the first countdown tick until the wave's true end;
//   WaveIsRunning    from the end of the countdown until the wave's true end.
// The director clears both, and m_Instance, when it is created and when it is destroyed, so a
// level left mid-wave leaves nothing set behind it.
//
// The level's end is taken once. m_LevelEnded is set by whichever outcome comes first, the win
// (here) or the defeat (the gate): call TryEndLevel() before running an end sequence and run it
// only when it answers true. Once the level has ended the director begins no new wave, ends
// none (no end sound, no count, no re-armed starter) and takes no win; its spawning routines run
// on until the scene goes. The director clears the flag
// when it is created and destroyed; a scene with a gate and no director should clear it with
// ResetLevelEnded() when the gate is created.
#pragma once

#include <string>
#include <vector>

#include "SceneManagement/SceneDefinition.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "waves/EnemySpawningValues.h"
#include "waves/LevelTagID.h"
#include "waves/SoulSpawnManager.h"

namespace platform {
class Material;
}
struct WaveDefinitionNXT;
class WaveStarter;

class WavesManagerTwo : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WavesManagerTwo>& r);
    static inline platform::Ref<WavesManagerTwo> m_Instance;
    static inline bool WaveIsRunning = false;
    static inline bool m_IsWaveStarted = false;
    static inline bool m_LevelEnded = false;

    static bool m_IsWaveRunning() { return WaveIsRunning; }
    // Takes the level's end: true for the first caller, false once either outcome has it.
    static bool TryEndLevel();
    static void ResetLevelEnded() { m_LevelEnded = false; }
    // The flags and the instance as a new engine has them.
    static void ResetStatics();

    platform::RecordRef<WaveDefinitionNXT> m_LevelDef;
    int m_CurrentWaveID = 0;
    bool m_IsEndless = false;
    bool isWaveOver = false;
    int _runningSpawners = 0;
    platform::Ref<WaveStarter> m_Starter;
    platform::RecordRef<platform::Material> m_PortalMaterial;
    platform::EventList m_OnWaveStart;
    platform::EventList m_OnWaveEnd;
    platform::EventList m_OnPlayerWin;
    platform::SoundEffect m_SoundWaveBegin;
    platform::SoundEffect m_SoundWaveCountDown;
    platform::SoundEffect m_SoundEndWave;
    platform::SoundEffect m_SoundBuyTime;
    platform::RecordRef<SceneDefinition> m_TransitionScene;
    std::string LevelToUnlock;
    LevelTagID m_LevelID = LevelTagID::tuto;
    bool m_DebugWaveLoop = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Begins the countdown when there is a wave to run.
    void BeginCurrentWave();
    void SetDebugLoop(bool value) { m_DebugWaveLoop = value; }

  private:
    // Logs every wave spawner key the loaded scenes have no EnemySpawner for: those rows would
    // only fail one by one at spawn time.
    void CheckSpawners() const;
    // Logs, once, every enemy kind whose pool this level lacks (its rows would spawn nothing,
    // one error a row); done when the first wave spawns, once every pool has registered.
    void CheckPools();
    platform::Routine Countdown(int ticks);
    platform::Routine SpawnerSpawnRoutine(std::string spawner, int wave, int pass, float delay);
    void BeginSpawning();
    void StartSpawningRoutines();
    void OnSpawningFinished();
    void OnWaveTrulyEnded();
    void OnLevelWon();
    void FadePortals(float to);
    int WaveCount() const;

    // One soul bag per pass of the running wave; kept between waves so its storage is reused.
    std::vector<SoulSpawnManager> _bags;
    std::vector<EnemySpawningValues> _rowBuffer;
    bool m_PoolsChecked = false;
};
