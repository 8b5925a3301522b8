/*
 * Makes the tower components, the tower data records and the TowerTypes enum known to the
 * platform's type registry. It has one function, which does nothing but register.
 */
#include "GameTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "towers/TowerCanon.h"
#include "towers/TowerDefault.h"
#include "towers/TowerHandler.h"
#include "towers/TowerPhasique.h"
#include "towers/TowerSimpleBase.h"
#include "towers/TowerSlow.h"
#include "towers/TowerSniper.h"
#include "towers/TowerTargetFinder.h"
#include "towers/TowerTypes.h"
#include "towers/TowerUpgradeData.h"
#include "towers/TowersMenuInfo.h"

void RegisterTowersTypes() {
    platform::RegisterType<TowerCanon>();
    platform::RegisterType<TowerDefault>();
    platform::RegisterType<TowerHandler>();
    platform::RegisterType<TowerPhasique>();
    platform::RegisterType<TowerSimpleBase>();
    platform::RegisterType<TowerSlow>();
    platform::RegisterType<TowerSniper>();
    platform::RegisterType<TowerTargetFinder>();
    platform::RegisterType<TowerUpgrade>();
    platform::RegisterType<TowerUpgradeData>();
    platform::RegisterType<TowersMenuInfo>();
    // Some enumerators share their name with a component class registered above; the scoped enum
    // keeps the two apart. A kind added to TowerTypes has to be added to this list too.
    GATEHOLD_ENUM(TowerTypes, VoidOne, TowerSlow, TowerPhasique, TowerSniper, TowerCanon);
}
