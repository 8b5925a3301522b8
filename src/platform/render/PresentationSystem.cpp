/*
 * Steps the registered effects once per Run, then runs the stop actions the particle walk
 * collected, then packs the lists. Components may join or leave from inside those calls: joining
 * appends and leaving only nulls an entry, so the indices used by the walks stay valid, and each
 * walk tests for null. Erasing waits until the end, when no index is in use.
 */
#include "platform/render/PresentationSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VideoPlayer.h"

namespace platform {

PresentationSystem::PresentationSystem()
    : qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"},
      qualityLevel(QualitySettings::kDefaultLevel) {
    m_Particles.reserve(256);
    m_Trails.reserve(128);
    m_Videos.reserve(8);
    m_Cameras.reserve(8);
    m_StopActions.reserve(64);
}

PresentationSystem* PresentationSystem::Current() {
    return CurrentService<PresentationSystem>();
}

PresentationSystem& PresentationSystem::Get() {
    return Engine::Current().Service<PresentationSystem>();
}

template <class T>
void PresentationSystem::Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void PresentationSystem::Run() {
    const TimeState& t = Engine::Current().time();
    // By index up to the sizes at the start: what joins now advances from the next frame.
    const size_t particles = m_Particles.size();
    for (size_t i = 0; i < particles; ++i)
        if (ParticleSystem* p = m_Particles[i]; p && p->Advance(t.deltaTime, t.unscaledDeltaTime))
            m_StopActions.push_back(p);
    const size_t trails = m_Trails.size();
    for (size_t i = 0; i < trails; ++i)
        if (TrailRenderer* tr = m_Trails[i]) tr->Advance(t.deltaTime);
    const size_t videos = m_Videos.size();
    for (size_t i = 0; i < videos; ++i)
        if (VideoPlayer* v = m_Videos[i]) v->Advance(t.deltaTime);
    // Stop actions change the lists (deactivation, destruction), so they wait for the walks.
    for (size_t i = 0; i < m_StopActions.size(); ++i) {
        ParticleSystem* p = m_StopActions[i];
        // An earlier stop action in this loop may have removed or destroyed p. Leaving nulls its
        // entry, so looking for the address finds out without dereferencing p.
        if (std::find(m_Particles.begin(), m_Particles.end(), p) != m_Particles.end())
            p->RunStopAction();
    }
    m_StopActions.clear();
    // One flag covers the four lists. Cameras are not walked here, but removing one leaves a null
    // too, so they are packed with the rest.
    if (m_Dirty) {
        Compact(m_Particles);
        Compact(m_Trails);
        Compact(m_Videos);
        Compact(m_Cameras);
        m_Dirty = false;
    }
}

}  // namespace platform
