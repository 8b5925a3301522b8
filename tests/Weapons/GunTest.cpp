// Guns in the hand: the trigger loop (semi-automatic and automatic), magazines and the reload
// cooldown, empty clicks, reload zones, the ray gun's spin-up and ammo text, special kinds drawn
// from the shared stored counts, the aim assist's pick, guns without muzzles, ray hits and the
// stand-alone turret.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GunFixture.h"
#include "ProjectileFixture.h"
#include "Weapons/Gatling.h"
#include "core/StatisticsKeys.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"

namespace gatehold::test {
namespace {

using platform::Vector3;
using Weapons::BulletShooter;
using Weapons::BulletShooterRaycast;

class GunTest : public GunWorld {};

// A plain target the rays and the aim assist see (layer 9).
template <class T>
T* TargetAt(WorldTest& w, const Vector3& pos, const Vector3& size = {0.4f, 0.4f, 0.4f}) {
    platform::GameObject* go = platform::GameObject::Create("Target");
    go->layer = 9;
    go->transform()->SetPosition(pos);
    go->AddComponent<platform::BoxCollider>()->SetSize(size);
    (void)w;
    return go->AddComponent<T>();
}

struct FireLoopCase {
    const char* name;
    bool automatic;
    int holdFrames;
    int presses;
    int shots;
};

class FireLoop : public GunWorld, public ::testing::WithParamInterface<FireLoopCase> {};

// 0.1 s between shots is 8 frames at 72 Hz (7 frames are 0.097 s).
TEST_P(FireLoop, SemiFiresOncePerPressAutoEveryIntervalWhileHeld) {
    const FireLoopCase& c = GetParam();
    auto* gun = Gun<BulletShooter>([&](BulletShooter& s) {
        s.m_MaxAmmo = 100;
        s.m_FiringRate = 0.1f;
        s.m_isAuto = c.automatic;
    });
    for (int p = 0; p < c.presses; ++p) {
        Pull(c.holdFrames);
        Frames(8);  // a full interval between presses
    }
    EXPECT_EQ(100 - gun->_CurrentAmmo, c.shots);
    EXPECT_EQ(Plays("Shoot"), c.shots);
    EXPECT_TRUE(gun->_shotOnce);
}

INSTANTIATE_TEST_SUITE_P(Cases, FireLoop,
                         ::testing::Values(FireLoopCase{"SemiHeldOneSecond", false, 72, 1, 1},
                                           FireLoopCase{"SemiThreePresses", false, 2, 3, 3},
                                           FireLoopCase{"AutoHeldOneSecond", true, 72, 1, 9},
                                           FireLoopCase{"AutoTap", true, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunTest, ADroppedGunFiresAtOnceOnTheNextPressAndKeepsItsMagazine) {
    auto* gun = Gun<BulletShooter>([](BulletShooter& s) {
        s.m_MaxAmmo = 5;
        s.m_FiringRate = 10;  // no second shot for a long while
    });
    Pull(2);
    EXPECT_EQ(gun->_CurrentAmmo, 4);
    Pull(2);  // too soon
    EXPECT_EQ(gun->_CurrentAmmo, 4);
    hand->ForceRelease();
    Frame();
    EXPECT_FALSE(gun->m_IsPressed);
    hand->GrabInternal(*grab);
    Pull(2);
    EXPECT_EQ(gun->_CurrentAmmo, 3);
}

TEST_F(GunTest, TheReloadCooldownSpacesRefillsFromTheLastReload) {
    auto* gun = Gun<BulletShooter>([](BulletShooter& s) {
        s.m_MaxAmmo = 2;
        s.m_FiringRate = 0;
        s.m_ReloadCooldown = 2;
    });
    auto shoot = [&] {
        input.trigger = 1;
        Frame();
        input.trigger = 0;
        Frame();
    };
    // The first emptying refills at once (there was no reload yet): the cooldown runs from here.
    shoot();
    shoot();
    ASSERT_EQ(gun->_CurrentAmmo, 2);
    float reloaded = LastPlay("Reload");
    // Emptied 1.5 s later: it refills when the cooldown ends, 0.5 s after that.
    RunFor(1.5f - (Time::time() - reloaded));
    shoot();
    shoot();
    EXPECT_EQ(gun->_CurrentAmmo, 0);
    ASSERT_TRUE(RunUntil([&] { return gun->_CurrentAmmo == 2; }, 1));
    EXPECT_NEAR(LastPlay("Reload") - reloaded, 2.0f, 1.01f / 72);
    // Emptied 3 s after that reload: it refills in the frame of its last shot.
    reloaded = LastPlay("Reload");
    RunFor(3);
    shoot();
    input.trigger = 1;
    Frame();
    EXPECT_EQ(gun->_CurrentAmmo, 2);
    EXPECT_FLOAT_EQ(LastPlay("Reload"), Time::time());
    EXPECT_EQ(Plays("Reload"), 3);
    EXPECT_TRUE(gun->_reloadedOnce);
}

TEST_F(GunTest, AnEmptyGunClicksEveryQuarterSecondWhileTheTriggerIsHeld) {
    // A zone reloader never reloads here: the magazine stays empty.
    auto* gun = Gun<BulletShooterRaycast, Weapons::TriggerReloader>([](BulletShooterRaycast& s) {
        s.m_MaxAmmo = 1;
        s.isAuto = true;
    });
    Pull(1);
    ASSERT_EQ(gun->_CurrentAmmo, 0);
    input.trigger = 1;
    RunFor(1.0f);
    input.trigger = 0;
    Frame();
    std::vector<float> clicks;
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == "Empty") clicks.push_back(e.time);
    ASSERT_EQ(clicks.size(), 4u);
    for (size_t i = 1; i < clicks.size(); ++i)
        EXPECT_NEAR(clicks[i] - clicks[i - 1], 0.25f, 1.01f / 72) << i;
    EXPECT_EQ(Logged("play empty Sound"), 4);
}

TEST_F(GunTest, AZoneReloaderRefillsOnlyAfterEnteringItsZoneOncePerEntry) {
    auto* gun = Gun<BulletShooter, Weapons::TriggerReloader>([](BulletShooter& s) {
        s.m_MaxAmmo = 1;
        s.m_ReloadCooldown = 1;
    });
    auto* zoneReloader = static_cast<Weapons::TriggerReloader*>(reloader);
    zoneReloader->m_TagToCheckFor = "Reload";
    platform::GameObject* zone = Create("Zone");
    zone->transform()->SetPosition({0, 1, 3});
    auto* box = zone->AddComponent<platform::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    zone->AddComponent<Weapons::TriggerTag>()->m_Tag = "Reload";
    // A zone with another tag does nothing.
    platform::GameObject* other = Create("Other");
    other->transform()->SetPosition({3, 1, 0});
    auto* otherBox = other->AddComponent<platform::BoxCollider>();
    otherBox->SetSize({1, 1, 1});
    otherBox->SetIsTrigger(true);
    other->AddComponent<Weapons::TriggerTag>()->m_Tag = "Elsewhere";

    Pull(1);
    ASSERT_EQ(gun->_CurrentAmmo, 0);
    RunFor(1.5f);
    EXPECT_EQ(gun->_CurrentAmmo, 0);
    auto visit = [&](const Vector3& at) {
        hand->transform()->SetPosition(at);
        RunFor(0.1f);
        hand->transform()->SetPosition(kGunAt);
        RunFor(0.1f);
    };
    visit({3, 1, 0});
    EXPECT_EQ(gun->_CurrentAmmo, 0);
    visit({0, 1, 3});
    EXPECT_EQ(gun->_CurrentAmmo, 1);

    // Emptied and back in the zone while the cooldown runs: the entry is spent on the refused
    // reload, and waiting out the cooldown outside the zone refills nothing.
    Pull(1);
    visit({0, 1, 3});
    EXPECT_EQ(gun->_CurrentAmmo, 0);
    RunFor(1.5f);
    EXPECT_EQ(gun->_CurrentAmmo, 0);
    visit({0, 1, 3});
    EXPECT_EQ(gun->_CurrentAmmo, 1);
}

TEST_F(GunTest, ASpunUpRayGunReachesItsFastestIntervalAtTheTwelfthShot) {
    auto* gun = Gun<BulletShooterRaycast>([](BulletShooterRaycast& s) {
        s.m_MaxAmmo = 40;
        s.m_FiringRate = 0.3f;
        s.m_MaxFiringRate = 0.07f;
        s.m_InertiaWeapon = true;
        s.isAuto = true;
    });
    std::vector<float> intervals;  // the interval each shot sets
    int left = gun->_CurrentAmmo;
    input.trigger = 1;
    while (intervals.size() < 14) {
        Frame();
        if (gun->_CurrentAmmo != left) {
            left = gun->_CurrentAmmo;
            intervals.push_back(gun->fireInterval());
        }
    }
    EXPECT_FLOAT_EQ(intervals[0], 0.3f);
    EXPECT_FLOAT_EQ(intervals[1], 0.3f);
    EXPECT_GT(intervals[10], 0.07f + 1e-4f);
    EXPECT_FLOAT_EQ(intervals[11], 0.07f);
    EXPECT_FLOAT_EQ(intervals[13], 0.07f);
    for (size_t i = 1; i < intervals.size(); ++i)
        EXPECT_LE(intervals[i], intervals[i - 1]);

    // A pause of two initial intervals starts a new burst.
    input.trigger = 0;
    RunFor(0.6f);
    input.trigger = 1;
    ASSERT_TRUE(RunUntil([&] { return gun->_CurrentAmmo != left; }, 1));
    EXPECT_FLOAT_EQ(gun->fireInterval(), 0.3f);
}

TEST_F(GunTest, TheAmmoTextTurnsYellowAtHalfAndRedAtAFifthAndWhiteOnReload) {
    platform::GameObject* label = Create("Ammo");
    auto* text = label->AddComponent<platform::TextMesh>();
    auto* gun = Gun<BulletShooterRaycast>([&](BulletShooterRaycast& s) {
        s.m_MaxAmmo = 40;
        s.m_FiringRate = 0;
        s.m_AmmoText = text;
    });
    auto shootTo = [&](int left) {
        while (gun->_CurrentAmmo > left)
            Pull(1);
    };
    shootTo(21);
    EXPECT_EQ(text->text, "21");
    EXPECT_EQ(text->color, platform::Color::White());
    shootTo(20);
    EXPECT_NE(text->color, platform::Color::White());
    const platform::Color yellow = text->color;
    shootTo(9);
    EXPECT_EQ(text->color, yellow);
    shootTo(8);
    EXPECT_EQ(text->color, (platform::Color{1, 0, 0, 1}));
    shootTo(1);
    Pull(1);  // the last round empties it and it refills in the same frame
    EXPECT_EQ(text->text, "40");
    EXPECT_EQ(text->color, platform::Color::White());
}

TEST_F(GunTest, AProjectileGunsSpecialMagazineSpendsOneStoredUnitAndFallsBackToPlain) {
    Weapons::ArrowStorage::SetCount(kExplosive, 2);
    auto* gun = Gun<BulletShooter>([](BulletShooter& s) {
        s.m_MaxAmmo = 3;
        s.m_FiringRate = 0;
    });
    Frame();
    EXPECT_TRUE(gun->ChangeProjectile(kExplosive));
    EXPECT_EQ(gun->m_LoadedProjectile, kExplosive);
    EXPECT_EQ(gun->m_CurrentBonusArrowAmount, 3);
    EXPECT_EQ(gun->_CurrentAmmo, 3);
    Pull(1);
    Pull(1);
    ASSERT_EQ(Out(explosives).size(), 2u);
    EXPECT_EQ(Weapons::ArrowStorage::Count(kExplosive), 2);  // not spent before the last round
    Pull(1);
    EXPECT_EQ(Out(explosives).size(), 3u);
    EXPECT_EQ(Weapons::ArrowStorage::Count(kExplosive), 1);
    EXPECT_EQ(gun->m_LoadedProjectile, kPlain);
    EXPECT_EQ(gun->m_Projectile.ID, "Bullet");
    // The rounds carry the kind's colour and no launcher, and their blows are the gun's.
    for (Weapons::Projectile* p : Out(explosives)) {
        EXPECT_EQ(p->trail()->endColor, platform::Color::Red());
        EXPECT_EQ(p->m_FireByObject, nullptr);
        EXPECT_TRUE(p->m_FiredByPlayer);
        EXPECT_EQ(p->GetDamageSource().kind, DamageSourceKind::Player);
        EXPECT_EQ(p->GetDamageSource().weapon, "BulletShooter");
    }
    // A special magazine left half used still spends its unit.
    gun->ChangeProjectile(kExplosive);
    Pull(1);
    gun->ChangeProjectile(kPlain);
    EXPECT_EQ(Weapons::ArrowStorage::Count(kExplosive), 0);
    EXPECT_EQ(Plays("Equip"), 4);
    // A round back at rest is nobody's until a gun fires it again.
    Weapons::Projectile* round = Out(explosives).front();
    round->Reset();
    EXPECT_EQ(round->GetDamageSource().weapon, "Projectile");
}

TEST_F(GunTest, ASoulBonusLoadsOneProjectileShotIntoTheRayGunThenRaysAgain) {
    Weapons::ArrowStorage::SetCount(kExplosive, 1);
    auto* gun = Gun<BulletShooterRaycast>([](BulletShooterRaycast& s) {
        s.m_MaxAmmo = 10;
        s.m_FiringRate = 0;
    });
    Frame();
    gun->OnChangeAmmo(BonusType::explosiveArrow);
    EXPECT_EQ(gun->m_CurrentBonusArrowAmount, 1);
    Pull(1);
    EXPECT_EQ(Out(explosives).size(), 1u);
    EXPECT_EQ(Weapons::ArrowStorage::Count(kExplosive), 0);
    EXPECT_EQ(gun->m_LoadedProjectile, kPlain);
    const int shots = GameplayStatistics::GetIntValue("ArrowsShot");
    Pull(1);
    EXPECT_EQ(Out(explosives).size(), 1u);  // a ray this time
    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), shots + 1);

    gun->OnChangeAmmo(BonusType::slowArrow);  // not in the table
    EXPECT_EQ(Logged("No arrow find for bonus slowArrow, maybe edit Weapon Projectiles data "
                     "bonusTypes "),
              1);
}

TEST_F(GunTest, TheMenuListsStoredKindsLikeTheBowsRayGunsUnlimitedAsInf) {
    Weapons::ArrowStorage::SetCount(kExplosive, 1);
    Weapons::ArrowStorage::UnlockArrow(kExplosive);
    auto* ray = Gun<BulletShooterRaycast>();
    const std::vector<MenuInfo> entries = ray->GetMenuInfo();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[kExplosive].isValid);
    EXPECT_FALSE(entries[0].isValid);  // nothing stored, locked
    EXPECT_EQ(entries[kPlain].m_Info, "Inf");
    EXPECT_TRUE(entries[kExplosive].m_ConfirmDelegate());
    EXPECT_EQ(ray->m_LoadedProjectile, kExplosive);
}

struct AimCase {
    const char* name;
    Vector3 target;
    bool damageable;
    bool pulls;
};

class AimAssist : public GunWorld, public ::testing::WithParamInterface<AimCase> {};

// Width 1 from a muzzle at (0, 1, 0.3) along +z: at distance d a hit may lie 0.065 d off line.
TEST_P(AimAssist, AimsAtADamageableCloseEnoughToTheMuzzlesLine) {
    const AimCase& c = GetParam();
    platform::GameObject* go = Create("Target");
    go->layer = 9;
    go->transform()->SetPosition(c.target);
    go->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    if (c.damageable) go->AddComponent<DummyTarget>();
    auto* gun = Gun<BulletShooter>([](BulletShooter& s) {
        s.m_UseAimAssist = true;
        s.m_AimAssistWidth = 1;
        s._EnemyMask = platform::LayerMask(1 << 9);
        s.m_FiringRate = 0;
    });
    const Vector3 muzzle = gun->FirstMuzzle()->position();
    const Vector3 aim = gun->AimAssistDirection();
    const Vector3 toTarget = platform::math::Normalize(c.target - muzzle);
    if (c.pulls)
        EXPECT_NEAR(platform::math::Distance(aim, toTarget), 0, 1e-4f);
    else
        EXPECT_NEAR(platform::math::Distance(aim, Vector3(0, 0, 1)), 0, 1e-4f);
    // The round leaves along that line.
    Pull(1);
    ASSERT_EQ(Out(rounds).size(), 1u);
    EXPECT_NEAR(platform::math::Distance(Out(rounds)[0]->transform()->forward(), aim), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimAssist,
                         ::testing::Values(AimCase{"NearTheLineFarAway", {0.3f, 1, 20}, true, true},
                                           AimCase{"WideOfTheLineClose", {0.8f, 1, 3}, true, false},
                                           AimCase{"NotDamageable", {0.3f, 1, 20}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunTest, GunsWithoutMuzzlesFireFromTheirOwnNode) {
    auto* plain = Gun<BulletShooter>([](BulletShooter& s) { s.m_UseAimAssist = true; }, 0);
    EXPECT_TRUE(log().Contains("Gun without a muzzle, firing from its own node: Gun",
                               platform::LogLevel::Warning));
    Pull(1);
    ASSERT_EQ(Out(rounds).size(), 1u);
    // It left from the gun's node along the gun's forward.
    const Vector3 at = Out(rounds)[0]->transform()->position();
    EXPECT_NEAR(at.x, kGunAt.x, 1e-3f);
    EXPECT_NEAR(at.y, kGunAt.y, 1e-3f);
    EXPECT_GT(at.z, kGunAt.z);
    plain->gameObject()->SetActive(false);

    // The ray gun fires its plain round as a projectile.
    auto* ray = Gun<BulletShooterRaycast>([](BulletShooterRaycast&) {}, 0);
    Pull(1);
    EXPECT_TRUE(ray->_shotOnce);
    EXPECT_EQ(Out(rounds).size(), 2u);
}

TEST_F(GunTest, RaysHitFromEveryMuzzleAndPassThroughTargetsSeeTheGun) {
    auto* target = TargetAt<DummyTarget>(*this, {0, 1, 6}, {2, 2, 0.2f});
    auto* gun = Gun<BulletShooterRaycast>(
        [](BulletShooterRaycast& s) {
            s.m_MaxAmmo = 10;
            s.m_NormalDamage = 3;
            s.m_RayMask = platform::LayerMask(1 << 9);
        },
        2);
    Pull(1);
    ASSERT_EQ(target->taken.size(), 2u);
    EXPECT_FLOAT_EQ(target->taken[0].amount, 3);
    EXPECT_EQ(target->taken[0].type, DamageType::Basic);
    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), 2);
    EXPECT_EQ(gun->_CurrentAmmo, 9);  // one round for both rays

    gun->m_IsUlt = true;
    Frames(80);
    Pull(1);
    EXPECT_EQ(target->taken.back().type, DamageType::Ulti);

    auto* soul = TargetAt<DummySoul>(*this, {0, 1, 3}, {2, 2, 0.2f});
    Frames(80);
    Pull(1);
    EXPECT_EQ(soul->passes, 2);
    EXPECT_EQ(soul->launcher, gun->gameObject());
    EXPECT_EQ(soul->projectile, nullptr);
    EXPECT_EQ(target->taken.size(), 4u);  // the rays stop at the soul
}

TEST_F(GunTest, TheStickMakesTheTriggerNoShot) {
    auto* gun = Gun<BulletShooter>([](BulletShooter& s) { s.m_MaxAmmo = 5; });
    input.stick = {0, 0.2f};
    Pull(2);
    EXPECT_EQ(gun->_CurrentAmmo, 5);
    input.stick = {0, 0.1f};
    Pull(2);
    EXPECT_EQ(gun->_CurrentAmmo, 4);
}

TEST_F(GunTest, TheTurretFiresEveryPointSevenSecondsWhileAnEnemyWasSeenLastSecond) {
    platform::GameObject* turret = Create("Turret");
    turret->transform()->SetPosition({10, 0, 0});
    auto* volume = turret->AddComponent<platform::SphereCollider>();
    volume->SetRadius(3);
    volume->SetIsTrigger(true);
    auto* gatling = turret->AddComponent<Weapons::Gatling>();
    gatling->m_arrowPools = PooledObject("Bullet");
    platform::GameObject* canon = Create("Canon", turret->transform());
    gatling->m_Canon = canon->transform();
    auto shots = [] { return GameplayStatistics::GetIntValue("ArrowsShot"); };

    RunFor(2);
    EXPECT_EQ(shots(), 0);  // nothing seen, nothing fired, also in the level's first second

    auto* enemy = TargetAt<DummyEnemy>(*this, {10, 0, 2});
    enemy->health = 5;
    enemy->gameObject()->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
    // At once (the turret has waited long enough), then every 51 frames (0.708 s).
    RunFor(2.05f);
    EXPECT_EQ(shots(), 3);
    EXPECT_FALSE(Out(rounds).front()->m_FiredByPlayer);
    EXPECT_GT(canon->transform()->forward().z, 0.5f);

    // Gone: at most one more shot within the second it is remembered.
    enemy->gameObject()->SetActive(false);
    RunFor(1.1f);
    const int fired = shots();
    EXPECT_LE(fired, 5);
    RunFor(2);
    EXPECT_EQ(shots(), fired);
}

}  // namespace
}  // namespace gatehold::test
