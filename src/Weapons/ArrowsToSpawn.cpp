/*
 * Adds up the children of a list of groups and maps a child's index back to its group.
 */
#include "Weapons/ArrowsToSpawn.h"

#include "platform/data/Reflect.h"

namespace Weapons {

void ArrowsToSpawn::Reflect(platform::Registrar<ArrowsToSpawn>& r) {
    GATEHOLD_FIELDS(r, arrowPools, nbOfarroww, m_UpforceMin, m_UpforceMax, m_dispersion);
}

int ArrowsToSpawn::TotalCount(const std::vector<ArrowsToSpawn>& _groups) {
    int n = 0;
    for (const ArrowsToSpawn& g : _groups)
        if (g.nbOfarroww > 0) n += g.nbOfarroww;
    return n;
}

// With counts 2, 0 and 3 the running end goes 2, 5: index 1 gives the first group, index 4 the
// third, index 5 nullptr.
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
