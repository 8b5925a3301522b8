/*
 * Makes the weapon types known to the platform in one call, so that they can be set up from data.
 * It hooks a reset for ArrowStorage's static state, registers the types one by one and ends with
 * the BonusType enum. No fields are named here: a type such as WeaponSwapPoint describes its own
 * in its static Reflect, so a new field is added there and a new type here.
 */
#include "GameTypes.h"
#include "Weapons/AirdropArrow.h"
#include "Weapons/ArrowStorage.h"
#include "Weapons/ArrowsCooldownConfig.h"
#include "Weapons/ArrowsToSpawn.h"
#include "Weapons/AutoStick.h"
#include "Weapons/BaseShooter.h"
#include "Weapons/BaseWeapon.h"
#include "Weapons/BonusType.h"
#include "Weapons/BouncingArrow.h"
#include "Weapons/Bow.h"
#include "Weapons/Bow_Upgradable.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/CallbackHolder.h"
#include "Weapons/CanonArrow.h"
#include "Weapons/Combinator.h"
#include "Weapons/Distributor.h"
#include "Weapons/ExplosiveAirdrop.h"
#include "Weapons/ExplosiveArrow.h"
#include "Weapons/ExplosiveBox.h"
#include "Weapons/ExplosiveCone.h"
#include "Weapons/FakeBodyPositionner.h"
#include "Weapons/Gatling.h"
#include "Weapons/Grenade.h"
#include "Weapons/ImpactArrow.h"
#include "Weapons/InHolsterGrabZone.h"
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
#include "Weapons/StuffHolder.h"
#include "Weapons/Upgrader.h"
#include "Weapons/WeaponAnimation.h"
#include "Weapons/WeaponCanonSwapper.h"
#include "Weapons/WeaponCreator.h"
#include "Weapons/WeaponReloader.h"
#include "Weapons/WeaponSwapPoint.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

// Has no guard of its own against a second call, unlike RegisterAppTypes: calling it again would
// add the reset hook and go through the registrations once more.
void RegisterWeaponsTypes() {
    // Only the function's address is handed over; the reset itself runs when the engine calls it.
    // It concerns state held by the class, which outlives any single ArrowStorage instance.
    platform::Engine::AddStaticReset(&Weapons::ArrowStorage::ResetStatics);
    // The list runs alphabetically, ignoring case, and not by inheritance: TriggerReloader stands
    // before its base WeaponReloader.
    platform::RegisterType<Weapons::AirdropArrow>();
    platform::RegisterType<Weapons::ArrowsCooldownConfig>();
    platform::RegisterType<Weapons::ArrowStorage>();
    platform::RegisterType<Weapons::ArrowsToSpawn>();
    platform::RegisterType<Weapons::AutoStick>();
    platform::RegisterType<Weapons::BaseShooter>();
    platform::RegisterType<Weapons::BaseWeapon>();
    platform::RegisterType<Weapons::BouncingArrow>();
    platform::RegisterType<Weapons::Bow>();
    platform::RegisterType<Weapons::Bow_Upgradable>();
    platform::RegisterType<Weapons::BowUpgrades>();
    platform::RegisterType<Weapons::BulletShooter>();
    platform::RegisterType<Weapons::BulletShooterRaycast>();
    // WeaponSwapPoint refers to this type through m_WeaponHolder, and without a holder it gives no
    // gun.
    platform::RegisterType<Weapons::CallbackHolder>();
    platform::RegisterType<Weapons::CanonArrow>();
    platform::RegisterType<Weapons::Combinator>();
    platform::RegisterType<Weapons::Distributor>();
    platform::RegisterType<Weapons::ExplosiveAirdrop>();
    platform::RegisterType<Weapons::ExplosiveArrow>();
    platform::RegisterType<Weapons::ExplosiveBox>();
    platform::RegisterType<Weapons::ExplosiveCone>();
    platform::RegisterType<Weapons::FakeBodyPositionner>();
    platform::RegisterType<Weapons::Gatling>();
    platform::RegisterType<Weapons::Grenade>();
    platform::RegisterType<Weapons::GrenadeLauncherAnimation>();
    platform::RegisterType<Weapons::ImpactArrow>();
    platform::RegisterType<Weapons::InHolsterGrabZone>();
    platform::RegisterType<Weapons::MultiArrow>();
    platform::RegisterType<Weapons::PhasicArrow>();
    platform::RegisterType<Weapons::Projectile>();
    platform::RegisterType<Weapons::ProjectileInfo>();
    platform::RegisterType<Weapons::RockArrow>();
    platform::RegisterType<Weapons::ShotGunArrow>();
    platform::RegisterType<Weapons::SlowArrow>();
    platform::RegisterType<Weapons::SniperArrow>();
    platform::RegisterType<Weapons::SpecialWeaponProjectiles>();
    platform::RegisterType<Weapons::StickyManager>();
    platform::RegisterType<Weapons::StickyObject>();
    platform::RegisterType<Weapons::StuffHolder>();
    // Works together with TriggerTag, registered next: a reload zone needs the tag on the volume
    // and a reloader whose m_TagToCheckFor equals it.
    platform::RegisterType<Weapons::TriggerReloader>();
    platform::RegisterType<Weapons::TriggerTag>();
    platform::RegisterType<Weapons::Upgrader>();
    platform::RegisterType<Weapons::WeaponAnimation>();
    platform::RegisterType<Weapons::WeaponAnimatorComp>();
    platform::RegisterType<Weapons::WeaponCanonSwapper>();
    platform::RegisterType<Weapons::WeaponCreator>();
    // Registered in its own right as well as serving as a base, since the plain reloader is a
    // usable component.
    platform::RegisterType<Weapons::WeaponReloader>();
    platform::RegisterType<Weapons::WeaponSwapPoint>();
    // The enumerators are listed by hand, so one added to or renamed in BonusType has to be
    // changed here too.
    GATEHOLD_ENUM(BonusType, none, random, sniperArrow, explosiveArrow, multiArrow, phaseArrow,
                  money, ult, slowArrow);
}
