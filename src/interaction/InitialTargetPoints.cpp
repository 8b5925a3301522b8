#include "interaction/InitialTargetPoints.h"

#include "interaction/TargetPointFinder.h"
#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(InitialTargetPoints) {
    r.Field("m_Points", &InitialTargetPoints::m_Points);
}

void InitialTargetPoints::Start() {
    TargetPointFilters& filters = TargetPointFinder::PointFilters();
    filters.insert(filters.end(), m_Points.begin(), m_Points.end());
}
