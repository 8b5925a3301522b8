#include "Weapons/ArrowsToSpawn.h"

#include "platform/data/Reflect.h"

namespace Weapons {

GATEHOLD_REFLECT_NAMED(Weapons::ArrowsToSpawn, ArrowsToSpawn) {
    using A = Weapons::ArrowsToSpawn;
    r.Field("arrowPools", &A::arrowPools);
    r.Field("nbOfarroww", &A::nbOfarroww);
    r.Field("m_UpforceMin", &A::m_UpforceMin);
    r.Field("m_UpforceMax", &A::m_UpforceMax);
    r.Field("m_dispersion", &A::m_dispersion);
}

int ArrowsToSpawn::TotalCount(const std::vector<ArrowsToSpawn>& _groups) {
    int n = 0;
    for (const ArrowsToSpawn& g : _groups)
        if (g.nbOfarroww > 0) n += g.nbOfarroww;
    return n;
}

const ArrowsToSpawn* ArrowsToSpawn::GroupOf(const std::vector<ArrowsToSpawn>& _groups, int _index) {
    int end = 0;
    for (const ArrowsToSpawn& g : _groups) {
        if (g.nbOfarroww <= 0) continue;
        end += g.nbOfarroww;
        if (_index < end) return &g;
    }
    return nullptr;
}

}  // namespace Weapons
