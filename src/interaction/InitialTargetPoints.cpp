/*
 * Appends the level's categories at start-up to the list that PointFilters returns by reference,
 * behind its existing entries, without checking for duplicates.
 */
#include "interaction/InitialTargetPoints.h"

#include "interaction/TargetPointFinder.h"
#include "platform/data/Reflect.h"

void InitialTargetPoints::Reflect(platform::Registrar<InitialTargetPoints>& r) {
    GATEHOLD_FIELDS(r, m_Points);
}

void InitialTargetPoints::Start() {
    TargetPointFilters& filters = TargetPointFinder::PointFilters();
    filters.insert(filters.end(), m_Points.begin(), m_Points.end());
}
