// The bonus a soul grants, and the key of a projectile-table entry.
#pragma once

enum class BonusType {
    none = 0,
    random = 1,
    sniperArrow = 2,
    explosiveArrow = 3,
    multiArrow = 4,
    phaseArrow = 5,
    money = 6,
    ult = 7,
    slowArrow = 8,
};
