/*
 * Keeps a static list of snappers, filled in Awake and emptied in OnDestroy, which
 * GetSnappedPosition searches for a position.
 */
#include "interaction/NavMeshSnap.h"

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"

using namespace platform;

void NavMeshSnap::Reflect(platform::Registrar<NavMeshSnap>& r) {
    GATEHOLD_FIELDS(r, m_snapRange, m_SnapLocation);
}

void NavMeshSnap::Awake() {
    m_Snappers.emplace_back(this);
}

void NavMeshSnap::OnDestroy() {
    // Also drops references whose snapper is already gone.
    std::erase_if(m_Snappers, [this](const Ref<NavMeshSnap>& r) { return !r || r.Get() == this; });
}

Vector3 NavMeshSnap::SnapLocation() const {
    const Transform* at = m_SnapLocation ? m_SnapLocation.Get() : transform();
    return at->position();
}

Vector3 NavMeshSnap::GetSnappedPosition(const Vector3& _basePos) {
    for (const auto& ref : m_Snappers) {
        const NavMeshSnap* snap = ref.Get();
        // The range is inclusive and list order decides, not nearness: with range 1.5, an earlier
        // snapper at 1.5 beats a later one at 0.2.
        if (snap && math::Distance(snap->transform()->position(), _basePos) <= snap->m_snapRange)
            return snap->SnapLocation();
    }
    return _basePos;
}

void NavMeshSnap::ResetStatics() {
    m_Snappers.clear();
}
