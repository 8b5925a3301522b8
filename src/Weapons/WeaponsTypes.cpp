#include "GameTypes.h"
#include "Weapons/AirdropArrow.h"
#include "Weapons/ArrowStorage.h"
#include "Weapons/ArrowsCooldownConfig.h"
#include "Weapons/ArrowsToSpawn.h"
#include "Weapons/AutoStick.h"
#include "Weapons/BonusType.h"
#include "Weapons/BouncingArrow.h"
#include "Weapons/Bow.h"
#include "Weapons/Bow_Upgradable.h"
#include "Weapons/CanonArrow.h"
#include "Weapons/ExplosiveAirdrop.h"
#include "Weapons/ExplosiveArrow.h"
#include "Weapons/ImpactArrow.h"
#include "Weapons/MultiArrow.h"
#include "Weapons/PhasicArrow.h"
#include "Weapons/Projectile.h"
#include "Weapons/RockArrow.h"
#include "Weapons/ShotGunArrow.h"
#include "Weapons/SlowArrow.h"
#include "Weapons/SniperArrow.h"
#include "Weapons/SpecialWeaponProjectiles.h"
#include "Weapons/StickyManager.h"
#include "Weapons/StickyObject.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void RegisterWeaponsTypes() {
    platform::Engine::AddStaticReset(&Weapons::ArrowStorage::ResetStatics);
    platform::RegisterType<Weapons::AirdropArrow>();
    platform::RegisterType<Weapons::ArrowStorage>();
    platform::RegisterType<Weapons::ArrowsCooldownConfig>();
    platform::RegisterType<Weapons::ArrowsToSpawn>();
    platform::RegisterType<Weapons::AutoStick>();
    platform::RegisterType<Weapons::BouncingArrow>();
    platform::RegisterType<Weapons::Bow>();
    platform::RegisterType<Weapons::BowUpgrades>();
    platform::RegisterType<Weapons::Bow_Upgradable>();
    platform::RegisterType<Weapons::CanonArrow>();
    platform::RegisterType<Weapons::ExplosiveAirdrop>();
    platform::RegisterType<Weapons::ExplosiveArrow>();
    platform::RegisterType<Weapons::ImpactArrow>();
    platform::RegisterType<Weapons::MultiArrow>();
    platform::RegisterType<Weapons::PhasicArrow>();
    platform::RegisterType<Weapons::Projectile>();
    platform::RegisterType<Weapons::RockArrow>();
    platform::RegisterType<Weapons::ShotGunArrow>();
    platform::RegisterType<Weapons::SlowArrow>();
    platform::RegisterType<Weapons::SniperArrow>();
    platform::RegisterType<Weapons::ProjectileInfo>();
    platform::RegisterType<Weapons::SpecialWeaponProjectiles>();
    platform::RegisterType<Weapons::StickyManager>();
    platform::RegisterType<Weapons::StickyObject>();
    GATEHOLD_ENUM(BonusType, none, random, sniperArrow, explosiveArrow, multiArrow, phaseArrow,
                  money, ult, slowArrow);
}
