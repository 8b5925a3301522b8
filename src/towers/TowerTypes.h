// TowerTypes: the kind of tower standing on a build point. Evolution index i (the position in
// TowersMenuInfo) gives the kind i + 1.
#pragma once

#include <cstdint>

enum class TowerTypes : int32_t {
    VoidOne = 0,  // the plain tower, built and not evolved
    TowerSlow = 1,
    TowerPhasique = 2,
    TowerSniper = 3,
    TowerCanon = 4,
};
