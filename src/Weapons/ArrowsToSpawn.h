// ArrowsToSpawn: one group of child arrows of a multi-arrow or a shotgun arrow.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

struct ArrowsToSpawn {
    static void Reflect(platform::Registrar<ArrowsToSpawn>& r);
    PooledObject arrowPools;
    int nbOfarroww = 1;
    float m_UpforceMin = 0.5f;  // draw range of a multi-arrow's children
    float m_UpforceMax = 0.5f;
    float m_dispersion = 1.5f;  // side of the square the children aim into

    // Children of all groups together.
    static int TotalCount(const std::vector<ArrowsToSpawn>& _groups);
    // The group the `_index`-th child belongs to (groups in list order, each covering
    // nbOfarroww consecutive children); nullptr past the end.
    static const ArrowsToSpawn* GroupOf(const std::vector<ArrowsToSpawn>& _groups, int _index);
};

}  // namespace Weapons
