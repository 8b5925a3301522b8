// ParticleSystem: an effect that emits particles over time. Headless, particles are counted,
// not simulated: each has a birth time and lives main.startLifetime seconds, so particleCount()
// is exact and the same for the same frames.
//
// Time. A system advances at frame step 6 (PresentationSystem) by the frame's game time, or the
// unscaled time with main.useUnscaledTime, times main.simulationSpeed. After main.startDelay,
// a cycle of main.duration seconds runs; emission.rateOverTime particles per second are emitted
// so that floor(rate * t) particles have been emitted t seconds into the play, and each burst
// emits its count when the cycle passes its time (a burst at 0 fires on the first advance).
// A looping system starts a new cycle at the end of each one; a non-looping one stops emitting.
//
// States. Play starts a stopped system (a playing one carries on, a paused one resumes). Stop
// with StopEmitting ends emission: isPlaying() stays true while particles are alive and the
// system becomes stopped when the last one dies; StopEmittingAndClear stops at once. A system
// that becomes stopped after playing runs main.stopAction (Disable deactivates its object,
// Destroy destroys it, Callback calls onStopped); the action runs after the pass over all
// systems, never inside Play or Stop. Deactivating the object stops and clears it; becoming
// active plays it when main.playOnAwake. Play, Stop, Pause and Clear act on the systems of the
// child objects too unless withChildren is false; systems below inactive objects are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/object/Component.h"

namespace platform {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };

struct ParticleBurst {
    static void Reflect(Registrar<ParticleBurst>& r);
    float time = 0;  // seconds into the cycle
    int count = 30;
};

struct ParticleMainModule {
    static void Reflect(Registrar<ParticleMainModule>& r);
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetime = 5;
    float simulationSpeed = 1;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
};

struct ParticleEmissionModule {
    static void Reflect(Registrar<ParticleEmissionModule>& r);
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
};

class ParticleSystem : public Component {
  public:
    static void Reflect(Registrar<ParticleSystem>& r);
    ParticleMainModule main;
    ParticleEmissionModule emission;
    // Called when the system stops with stopAction Callback.
    std::function<void()> onStopped;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Stop with the default behaviour (event lists in data call this one as "Stop").
    void StopWith(bool withChildren) { Stop(withChildren); }
    // Emits `count` particles now (also while stopped), up to maxParticles.
    void Emit(int count);

    bool isPlaying() const { return m_State == State::Playing; }
    bool isEmitting() const { return m_State == State::Playing && m_Emitting; }
    bool isPaused() const { return m_State == State::Paused; }
    bool isStopped() const { return m_State == State::Stopped; }
    // Has live particles, or is still emitting (this system and, withChildren, its children).
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle (0 before the start delay has passed).
    float time() const { return m_CycleTime; }
    int particleCount() const { return static_cast<int>(m_Count); }
    // Total particles emitted since the last Play.
    int64_t emittedCount() const { return m_Emitted; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // PresentationSystem use: advances by the frame; true when the system just became stopped.
    bool Advance(float gameDt, float unscaledDt);
    void RunStopAction();

  private:
    enum class State : uint8_t { Stopped, Playing, Paused };
    template <class F>
    void ForEach(bool withChildren, F&& fn);
    void EmitAt(int64_t n, double birth);
    void DropDead();
    void ResetPlay();

    State m_State = State::Stopped;
    State m_BeforePause = State::Stopped;
    bool m_Emitting = false;
    bool m_StopActionDue = false;
    double m_Elapsed = 0;  // seconds since Play, start delay included
    double m_Clock = 0;    // the clock particles are born and die on
    float m_CycleTime = 0;
    int64_t m_Emitted = 0;
    int64_t m_RateEmitted = 0;     // from the rate, since Play
    double m_EmitCursor = 0;       // play time up to which emission is done
    std::vector<double> m_Births;  // ring of birth times, oldest at m_Head
    size_t m_Head = 0;
    size_t m_Count = 0;
};

}  // namespace platform
