/*
 * Counts particles through a ring of birth times instead of simulating them. Awake sizes the ring
 * and OnEnable joins the PresentationSystem; each Advance then moves the clock, emits what the
 * rate and bursts owe, drops dead particles and reports whether RunStopAction is due. Play, Stop,
 * Pause and Clear reach child systems through ForEach and leave the passing of time to Advance.
 * m_Clock, which times births and deaths, runs on across plays, while m_Elapsed restarts with each
 * one.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

void ParticleBurst::Reflect(Registrar<ParticleBurst>& r) {
    GATEHOLD_FIELDS(r, time, count);
}

void ParticleMainModule::Reflect(Registrar<ParticleMainModule>& r) {
    GATEHOLD_FIELDS(r, duration, loop, playOnAwake, startDelay, startLifetime, simulationSpeed,
                    maxParticles, useUnscaledTime, stopAction);
}

void ParticleEmissionModule::Reflect(Registrar<ParticleEmissionModule>& r) {
    GATEHOLD_FIELDS(r, enabled, rateOverTime, bursts);
}

void ParticleSystem::Reflect(Registrar<ParticleSystem>& r) {
    GATEHOLD_FIELDS(r, main, emission);
    r.Method("Play", &ParticleSystem::Play);
    r.Method("Stop", static_cast<void (ParticleSystem::*)(bool)>(&ParticleSystem::StopWith));
    r.Method("Clear", &ParticleSystem::Clear);
    r.type().SetShownInSnapshots(true);
}

namespace {
constexpr int kMaxParticlesCap = 1 << 16;
// Frame times are floats: within this of a boundary counts as on it, so a 1 s effect at
// 1/72 s frames ends on the 72nd frame whatever the rounding of the sum.
constexpr double kEpsilon = 1e-6;

// A negative count gives an empty ring, and a huge one is cut to 65536.
size_t CapacityOf(int maxParticles) {
    return static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticlesCap));
}
}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& fn) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (!withChildren) {
        fn(*this);
        return;
    }
    // Walks the live hierarchy without collecting it, so polling allocates nothing.
    struct Walker {
        F& fn;
        void Visit(Transform& t) {
            GameObject* g = t.gameObject();
            // activeSelf is enough here: the root was active in the hierarchy, and the walk never
            // descends below an inactive object.
            if (!g->activeSelf()) return;
            for (const auto& c : g->components())
                if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !c->IsDestroyRequested())
                    fn(*p);
            for (Transform* child : t.children())
                Visit(*child);
        }
    } walker{fn};
    walker.Visit(*go->transform());
}

void ParticleSystem::Awake() {
    m_Births.assign(CapacityOf(main.maxParticles), 0.0);
}

void ParticleSystem::OnEnable() {
    PresentationSystem::Get().Add(*this);
    // Passes false so that this setting starts this system alone, not those of its children.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    m_State = State::Stopped;
    m_Emitting = false;
    // Drops a stop action still pending, so deactivation does not set one off later.
    m_StopActionDue = false;
    m_Count = m_Head = 0;
    if (PresentationSystem* p = PresentationSystem::Current()) p->Remove(*this);
}

void ParticleSystem::ResetPlay() {
    if (m_Births.size() != CapacityOf(main.maxParticles)) {
        // Capacity follows maxParticles; the youngest particles are kept.
        std::vector<double> births(CapacityOf(main.maxParticles), 0.0);
        const size_t keep = std::min(m_Count, births.size());
        // With 5 particles and a new capacity of 3, keep is 3 and copying starts at m_Head + 2,
        // past the two oldest. An old ring of size 0 gives keep 0, so the modulo is not reached.
        for (size_t i = 0; i < keep; ++i)
            births[i] = m_Births[(m_Head + m_Count - keep + i) % m_Births.size()];
        m_Births.swap(births);
        m_Head = 0;
        m_Count = keep;
    }
    // Particles left from an earlier play stay alive, as neither m_Count nor m_Clock is reset.
    m_State = State::Playing;
    m_Emitting = true;
    m_StopActionDue = false;
    m_Elapsed = 0;
    m_CycleTime = 0;
    m_Emitted = 0;
    m_RateEmitted = 0;
    m_EmitCursor = 0;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // A system paused while playing picks up where it was, even if it was only winding down;
        // one paused while stopped falls through and starts afresh.
        if (p.m_State == State::Paused) {
            p.m_State = p.m_BeforePause;
            if (p.m_State != State::Stopped) return;
        }
        if (p.m_State == State::Playing && p.m_Emitting) return;
        p.ResetPlay();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& p) {
        const bool wasRunning = p.m_State != State::Stopped;
        // Left paused, the system would return early from Advance, and its remaining particles
        // would never die.
        if (p.m_State == State::Paused) p.m_State = p.m_BeforePause;
        p.m_Emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p.m_Count = p.m_Head = 0;
            if (p.m_State == State::Playing) {
                p.m_State = State::Stopped;
                // Only raises the flag; the next Advance reports it to the caller.
                p.m_StopActionDue = wasRunning;
            }
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // A second Pause would otherwise save Paused as the earlier state, and Play would then
        // restore that and stay paused.
        if (p.m_State == State::Paused) return;
        p.m_BeforePause = p.m_State;
        p.m_State = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.m_Count = p.m_Head = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    // ForEach is not const, but the lambda only reads. On an inactive object it does not run, so
    // the answer is false.
    const_cast<ParticleSystem*>(this)->ForEach(withChildren, [&alive](ParticleSystem& p) {
        if (p.m_Count > 0 || p.isEmitting()) alive = true;
    });
    return alive;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) EmitAt(count, m_Clock);
}

void ParticleSystem::EmitAt(int64_t n, double birth) {
    const size_t cap = m_Births.size();
    // Particles beyond the capacity are lost, not queued, and m_Emitted counts just those stored.
    // With a capacity of 0 the loop ends before the modulo.
    for (int64_t i = 0; i < n && m_Count < cap; ++i) {
        m_Births[(m_Head + m_Count) % cap] = birth;
        ++m_Count;
        ++m_Emitted;
    }
}

void ParticleSystem::DropDead() {
    const double life = main.startLifetime;
    // Births enter in clock order, so the oldest is at the head and the first survivor ends the
    // search. The lifetime is read now, so changing it affects living particles too.
    while (m_Count > 0 && m_Clock - m_Births[m_Head] + kEpsilon >= life) {
        m_Head = (m_Head + 1) % m_Births.size();
        --m_Count;
    }
}

bool ParticleSystem::Advance(float gameDt, float unscaledDt) {
    if (m_State == State::Paused) return false;
    const double dt = static_cast<double>(main.useUnscaledTime ? unscaledDt : gameDt) *
                      std::max(0.0f, main.simulationSpeed);
    m_Clock += dt;
    if (m_State == State::Playing && m_Emitting) {
        const double delay = std::max(0.0f, main.startDelay);
        const double duration = std::max(0.0f, main.duration);
        const double t0 = m_EmitCursor;
        m_Elapsed += dt;
        const double t1 = m_Elapsed - delay;
        if (t1 > 0) {
            const double end = main.loop ? std::numeric_limits<double>::infinity() : duration;
            const double e1 = std::min(t1 + kEpsilon, end);
            if (emission.enabled) {
                const auto total =
                    static_cast<int64_t>(std::floor(std::max(0.0f, emission.rateOverTime) * e1));
                // Emitting the difference from a running total carries fractions over: at 10 per
                // second, steps of 0.03 s give totals 0, 0, 0, then 1.
                if (total > m_RateEmitted) EmitAt(total - m_RateEmitted, m_Clock);
                // If the rate is lowered, total can fall below what was emitted; the maximum holds
                // emission back until it catches up.
                m_RateEmitted = std::max(m_RateEmitted, total);
                // A burst fires once per cycle, in the advance whose span [t0, e1) holds it.
                if (duration > 0) {
                    const auto c0 = static_cast<int64_t>(std::floor(t0 / duration));
                    const auto c1 = static_cast<int64_t>(std::floor(e1 / duration));
                    // A step can cross a cycle's end: with a 2 s loop and a span from 1.9 to 2.1,
                    // c runs from 0 to 1, and a burst at 0 fires at 2.0.
                    for (int64_t c = c0; c <= c1; ++c) {
                        const double start = static_cast<double>(c) * duration;
                        for (const ParticleBurst& b : emission.bursts) {
                            const double at = start + b.time;
                            if (b.time <= duration && at >= t0 && at < e1 && at < end + kEpsilon)
                                EmitAt(b.count, m_Clock);
                        }
                    }
                }
            }
            // Stores e1 with its epsilon, so the next span starts exactly where this one ended and
            // no burst falls in both.
            m_EmitCursor = std::max(m_EmitCursor, e1);
            if (main.loop && duration > 0)
                m_CycleTime = static_cast<float>(std::fmod(t1, duration));
            else
                m_CycleTime = static_cast<float>(std::min(t1, duration));
            if (!main.loop && t1 + kEpsilon >= duration) m_Emitting = false;
        }
    }
    // Must come before the stop check, so the system stops in the same advance in which its last
    // particle dies.
    DropDead();
    if (m_State == State::Playing && !m_Emitting && m_Count == 0) {
        m_State = State::Stopped;
        m_StopActionDue = true;
    }
    // Cleared as it is returned, so each stop is reported once.
    const bool due = m_StopActionDue;
    m_StopActionDue = false;
    return due;
}

void ParticleSystem::RunStopAction() {
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Destroy(gameObject());
            break;
        case ParticleSystemStopAction::Callback:
            // Calling an empty std::function would throw.
            if (onStopped) onStopped();
            break;
    }
}

}  // namespace platform
