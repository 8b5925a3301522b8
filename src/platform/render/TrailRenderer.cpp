/*
 * Keeps a trail's points in a ring: m_Head is the oldest, and the m_Count live points follow it,
 * wrapping at the end of the array. While enabled, the trail is stepped by PresentationSystem::Run
 * through Advance.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

void TrailRenderer::Reflect(Registrar<TrailRenderer>& r) {
    r.Base<Renderer>();
    GATEHOLD_FIELDS(r, time, minVertexDistance, emitting, startWidth, endWidth, startColor,
                    endColor);
    r.Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Awake() {
    m_Points.resize(kMaxPoints);
}

void TrailRenderer::OnEnable() {
    Clear();
    PresentationSystem::Get().Add(*this);
}

void TrailRenderer::OnDisable() {
    if (PresentationSystem* p = PresentationSystem::Current()) p->Remove(*this);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Count) return Vector3(0);
    // With 256 points and the head at 250, index 10 is found at 260 % 256 = 4.
    return m_Points[(m_Head + static_cast<size_t>(index)) % m_Points.size()].position;
}

void TrailRenderer::Advance(float dt) {
    m_Clock += dt;
    // Points lie in order of birth, so the first one young enough ends the loop. This comes before
    // the emitting test so that a trail that stopped emitting still fades.
    while (m_Count > 0 && m_Clock - m_Points[m_Head].birth + 1e-6 >= time) {
        m_Head = (m_Head + 1) % m_Points.size();
        --m_Count;
    }
    if (!emitting || m_Points.empty()) return;
    const Vector3 p = transform()->position();
    if (m_Count > 0) {
        const Vector3 last = m_Points[(m_Head + m_Count - 1) % m_Points.size()].position;
        if (math::Distance(p, last) < minVertexDistance) return;
    }
    // In a full ring the next write position is the head itself, so the oldest point is given up
    // first and m_Count stays within the array.
    if (m_Count == m_Points.size()) {
        m_Head = (m_Head + 1) % m_Points.size();
        --m_Count;
    }
    m_Points[(m_Head + m_Count) % m_Points.size()] = {p, m_Clock};
    ++m_Count;
}

}  // namespace platform
