/*
 * Gives the BonusType values their names for lookups such as EnumName.
 */
#include "Weapons/BonusType.h"

#include "platform/data/Enum.h"

GATEHOLD_ENUM(BonusType, none, random, sniperArrow, explosiveArrow, multiArrow, phaseArrow, money,
              ult, slowArrow);
