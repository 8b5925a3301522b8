/*
 * Makes the enemy components and two enums known to the platform's type registry through one
 * function. Each type is named by hand, some in the Enemies namespace and some global, so a new
 * reflected type needs its own line here.
 */
#include "Enemies/AcB_Death.h"
#include "Enemies/AnimatorRepair.h"
#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/Base_Enemy.h"
#include "Enemies/EnemyDefault.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/Flying_Enemy.h"
#include "Enemies/GoryManager.h"
#include "Enemies/PathManager.h"
#include "Enemies/Pathfinder.h"
#include "Enemies/Segment.h"
#include "GameTypes.h"
#include "core/DamageType.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

void RegisterEnemiesTypes() {
    platform::RegisterType<Enemies::AcB_Death>();
    platform::RegisterType<Enemies::AnimatorRepair>();
    platform::RegisterType<Enemies::BaseAnimatorControls>();
    platform::RegisterType<Enemies::Base_Enemy>();
    platform::RegisterType<Enemies::EnemyDefault>();
    platform::RegisterType<EnnemyManager>();
    platform::RegisterType<EnemySpawner>();
    platform::RegisterType<Enemies::Flying_Enemy>();
    platform::RegisterType<Enemies::GoryManager>();
    platform::RegisterType<PathManager>();
    platform::RegisterType<Pathfinder>();
    platform::RegisterType<Segment>();
    // The enumerators are spelled out one by one: a value added to either enum must be added here
    // too to be registered.
    GATEHOLD_ENUM(DamageType, Basic, Explosive, Laser, Ulti);
    GATEHOLD_ENUM(PathfindingMode, Erratic, Smooth, Optimized, Straight);
}
