// The bow in a player's hands: the left hand grips it through the headset script, the right hand
// draws with its index trigger. Draw value, aim, nocking, release thresholds, the power shot and
// its self-release, the launch strength, soul-loaded arrows, the menu entries, and the nocking
// faults (one pending nock at most; a nock never orphans the arrow already on the string).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/SceneManager.h"
#include "support/BowFixture.h"

namespace gatehold::test {
namespace {

using platform::AudioLogEntry;
using platform::Vector3;
namespace math = platform::math;

int Plays(const std::string& name) {
    int n = 0;
    for (const auto& e : platform::AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play))
        if (e.name == name) ++n;
    return n;
}

class BowTest : public BowWorld {
  protected:
    // Warm-up: the pools fill and the left hand takes the bow. Answers the next script frame.
    int64_t Ready() {
        Frames(6);
        EXPECT_EQ(bow->transform()->parent(), left->transform());
        return 6;
    }
    // The arrow the bow shot last (out of the pool, off the string), or nullptr.
    Weapons::Projectile* Flying(ObjectPool* pool) {
        for (auto& c : pool->pool)
            if (c && c->activeSelf())
                if (auto* p = c->GetComponent<Weapons::Projectile>(); p && !p->m_isStopped)
                    return p;
        return nullptr;
    }
};

TEST_F(BowTest, TheDrawIsTheHandsProjectionOnTheDrawAxisClampedToZeroOne) {
    struct Case {
        float handAt;  // draw the hand's position stands for
        float pull;    // the bow's clamped draw
    };
    const std::vector<Case> cases = {{0.0f, 0},    {0.1f, 0.1f}, {0.5f, 0.5f},
                                     {0.8f, 0.8f}, {1.0f, 1.0f}, {1.4f, 1.0f}};
    int64_t f = Ready();
    Nock(f);
    f += 2;
    for (const Case& c : cases) {
        DrawTo(f, c.handAt);
        Frames(static_cast<int>(f - frame() + 1));
        EXPECT_NEAR(bow->CalculatePull(right->transform()), c.handAt, 1e-4f) << c.handAt;
        EXPECT_NEAR(bow->m_pullValue, c.pull, 1e-4f) << c.handAt;
        EXPECT_NEAR(bow->m_animator->GetFloat("Blend"), c.pull, 1e-4f) << c.handAt;
        f = frame();
    }
}

TEST_F(BowTest, ADrawBeginsOnlyWithinTheGrabThresholdOfTheNockPoint) {
    struct Case {
        float offset;  // metres beside the nock point
        bool draws;
    };
    for (const Case c : {Case{0.14f, true}, Case{0.16f, false}}) {
        SCOPED_TRACE(c.offset);
        Weapons::Bow* b = bow;
        platform::GameObject* hand = Create("Probe");
        hand->transform()->SetPosition(b->m_start->position() + Vector3(c.offset, 0, 0));
        EXPECT_EQ(b->Pull(hand->transform()), c.draws);
        EXPECT_EQ(b->m_pullingHand.Get() != nullptr, c.draws);
        b->Release();
    }
}

TEST_F(BowTest, TheBowAimsFromTheDrawingHandThroughItself) {
    int64_t f = Ready();
    Nock(f);
    const Vector3 beside = kBowAt + Vector3(0.25f, 0.1f, -0.3f);
    HandAt(f + 2, beside);
    Frames(static_cast<int>(f + 3 - frame()));
    const Vector3 expected = math::Normalize(kBowAt - beside);
    EXPECT_NEAR(math::Distance(bow->transform()->forward(), expected), 0, 1e-4f);
    // The nocked arrow points the same way.
    EXPECT_NEAR(math::Distance(bow->m_currentArrow->transform()->forward(), expected), 0, 1e-4f);
}

TEST_F(BowTest, NockingPutsOnePooledArrowOnTheSocketWithItsColliderOff) {
    int64_t f = Ready();
    Nock(f);
    Frames(static_cast<int>(f + 1 - frame()));
    EXPECT_TRUE(driver->pulling);
    EXPECT_FALSE(bow->m_currentArrow);  // the routine waits a frame
    Frame();
    Weapons::Projectile* arrow = bow->m_currentArrow.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->transform()->parent(), bow->m_socket.Get());
    EXPECT_NEAR(math::Distance(arrow->transform()->localPosition(), Vector3(0, 0, 0.457f)), 0,
                1e-5f);
    EXPECT_FALSE(arrow->GetComponent<platform::Collider>()->enabled());
    EXPECT_EQ(Out(arrows), 1);
    EXPECT_EQ(Plays("Load"), 1);
    // Letting go of a shallow draw keeps the arrow on the string for the next one.
    Trigger(frame(), 0);
    Frames(2);
    EXPECT_EQ(bow->m_currentArrow.Get(), arrow);
    EXPECT_FALSE(bow->m_pullingHand);
}

TEST_F(BowTest, AReleaseShootsOnlyPastAQuarterDrawWithStrengthDrawTimesRatio) {
    struct Case {
        float draw;
        float ratio;
        bool shoots;
    };
    const std::vector<Case> cases = {
        {0.2f, 1, false}, {0.3f, 1, true}, {0.6f, 1, true}, {0.6f, 1.5f, true}};
    int64_t f = Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.draw << " x " << c.ratio);
        bow->m_ratio = c.ratio;
        Nock(f);
        DrawTo(f + 2, c.draw);
        Trigger(f + 4, 0);
        Frames(static_cast<int>(f + 5 - frame()));
        Weapons::Projectile* shot = Flying(arrows);
        EXPECT_EQ(shot != nullptr, c.shoots);
        EXPECT_EQ(bow->m_currentArrow.Get() == nullptr, c.shoots);
        if (shot) {
            EXPECT_NEAR(shot->m_PulledValue, c.draw, 1e-4f);
            EXPECT_NEAR(shot->m_ArcRatio, c.ratio, 1e-4f);
            EXPECT_TRUE(shot->m_FiredByPlayer);
            EXPECT_EQ(shot->m_FireByObject.Get(), bow->gameObject());
            // The launch impulse is m_speed x draw x ratio on a body of mass 1.
            EXPECT_NEAR(math::Magnitude(shot->rigidBody()->velocity()), 100 * c.draw * c.ratio,
                        0.05f * 100 * c.draw * c.ratio);
            shot->gameObject()->SetActive(false);
        }
        f = frame() + 1;
    }
    EXPECT_EQ(Plays("Shot"), 3);
}

TEST_F(BowTest, DamageFollowsDrawTimesStrength) {
    platform::GameObject* wall = Create("Wall");
    wall->transform()->SetPosition(kBowAt + Vector3(0, 0, 6));
    wall->AddComponent<platform::BoxCollider>()->SetSize({3, 3, 0.3f});
    auto* hits = wall->AddComponent<HitWall>();
    struct Case {
        float draw;
        float holdSeconds;  // at full draw before letting go
        float damage;
    };
    // m_damage 10: a half draw 5; a full draw 10; a full charge (1.1 s) doubles it.
    const std::vector<Case> cases = {{0.5f, 0, 5}, {1.2f, 0, 10}, {1.2f, 1.5f, 20}};
    int64_t f = Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        hits->damages.clear();
        Nock(f);
        DrawTo(f + 2, c.draw);
        const int64_t hold = static_cast<int64_t>(std::ceil(c.holdSeconds * 72));
        Trigger(f + 3 + hold, 0);
        Frames(static_cast<int>(f + 3 + hold - frame()) + 40);
        ASSERT_EQ(hits->damages.size(), 1u);
        EXPECT_NEAR(hits->damages[0], c.damage, 0.01f * c.damage);
        f = frame() + 1;
    }
}

TEST_F(BowTest, APowerShotChargesAfterATenthOfASecondAboveNinetyPercent) {
    struct Case {
        float seconds;  // held beyond full draw
        float power;    // at release
        bool laser;     // full charge shown
    };
    const std::vector<Case> cases = {{0.6f, 0.5f, false}, {1.5f, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        int64_t f = static_cast<int64_t>(frame()) == 0 ? Ready() : frame() + 1;
        Nock(f);
        DrawTo(f + 2, 1.2f);  // over-drawn: a still hand reads exactly 1
        const int64_t releaseAt = f + 2 + static_cast<int64_t>(std::lround(c.seconds * 72));
        Frames(static_cast<int>(releaseAt - frame()));
        EXPECT_NEAR(bow->m_PowerLevel, c.power, 0.03f);
        EXPECT_EQ(bow->m_Laser->enabled(), c.laser);
        EXPECT_TRUE(bow->m_PullingFX->isPlaying());
        Trigger(releaseAt, 0);
        Frames(2);
        Weapons::Projectile* shot = Flying(arrows);
        ASSERT_NE(shot, nullptr);
        // Strength r x (1 + power x (m_MaxPowerShotRatio - 1)).
        EXPECT_NEAR(shot->m_ArcRatio, 1 + c.power, 0.03f);
        EXPECT_FALSE(bow->m_Laser->enabled());
        EXPECT_EQ(bow->m_LoadedProjectile, 3);
        shot->gameObject()->SetActive(false);
    }
    EXPECT_EQ(Plays("Charging"), 2);
    EXPECT_EQ(Plays("Charged"), 1);
    EXPECT_EQ(Plays("ChargedIdle"), 1);
    EXPECT_EQ(Plays("ShotCharged"), 1);
    EXPECT_FALSE(platform::SoundEffect("ChargedIdle").IsPlaying());
    EXPECT_GT(GameplayStatistics::GetFloatValue("ChargedArrowTime"), 0.3f);
}

// The charge only builds on frames whose draw changed or is exactly 1: a hand held perfectly still
// short of full draw never charges, so a player (or the autopilot) over-draws.
TEST_F(BowTest, AStillHandShortOfFullDrawNeverCharges) {
    int64_t f = Ready();
    Nock(f);
    DrawTo(f + 2, 0.95f);
    Frames(static_cast<int>(f + 2 + 144 - frame()));
    EXPECT_NEAR(bow->m_pullValue, 0.95f, 1e-4f);
    EXPECT_EQ(bow->m_PowerLevel, 0.0f);
    EXPECT_FALSE(bow->m_PullingFX->isPlaying());
}

TEST_F(BowTest, AChargeHeldFiveSecondsGoesOffByItselfWithoutThePowerBonus) {
    int64_t f = Ready();
    Nock(f);
    DrawTo(f + 2, 1.2f);
    // Above 0.9 from frame f + 2; the shot goes off once 5 s have gathered.
    ASSERT_TRUE(RunUntil([&] { return Flying(arrows) != nullptr; }, 6.0f));
    const float heldFor = static_cast<float>(frame() - (f + 2)) / 72.0f;
    EXPECT_NEAR(heldFor, 5.0f, 0.05f);
    Weapons::Projectile* shot = Flying(arrows);
    EXPECT_NEAR(shot->m_ArcRatio, 1.0f, 1e-5f);
    EXPECT_NEAR(shot->m_PulledValue, 1.0f, 1e-5f);
    EXPECT_FALSE(bow->m_pullingHand);
    // The trigger is still held: the next draw needs it let go first.
    EXPECT_TRUE(driver->pulling);
    Frames(10);
    EXPECT_FALSE(bow->m_currentArrow);
}

TEST_F(BowTest, ReleaseHapticsGoToTheBowHandAndAShortPulseToTheArrowHand) {
    int64_t f = Ready();
    Nock(f);
    DrawTo(f + 2, 0.5f);
    Trigger(f + 8, 0);
    Frames(static_cast<int>(f + 8 - frame()));
    auto& log = platform::xr::XrInput::Get().Haptics();
    const size_t before = log.size();
    Frames(6);
    // Right-handed: the bow in the left hand gets the release curve at the draw's amplitude,
    // the drawing right hand a pulse of draw x 0.7.
    float left = 0, right = 0;
    for (size_t i = before; i < log.size(); ++i) {
        float& hand = log[i].controller == Controller::Left ? left : right;
        hand = std::max(hand, log[i].amplitude);
    }
    EXPECT_NEAR(left, 0.5f, 1e-4f);
    EXPECT_NEAR(right, 0.35f, 1e-4f);
}

TEST_F(BowTest, ASoulLoadsOneSpecialArrowAndTheNextNockIsPlainAgain) {
    int64_t f = Ready();
    Nock(f);
    DrawTo(f + 2, 0.5f);
    Frames(static_cast<int>(f + 3 - frame()));
    ASSERT_EQ(Out(arrows), 1);
    const int storedBefore = Weapons::ArrowStorage::Count(kExplosive);

    bow->OnChangeAmmo(BonusType::explosiveArrow);
    EXPECT_EQ(Out(arrows), 0);  // the plain arrow went back
    EXPECT_EQ(bow->m_LoadedProjectile, kExplosive);
    EXPECT_EQ(Plays("Unlock"), 1);
    EXPECT_EQ(Plays("Equip"), 1);
    Frame();
    ASSERT_TRUE(bow->m_currentArrow);
    EXPECT_EQ(Out(explosives), 1);
    EXPECT_EQ(bow->m_arrowPool.ID, "Arrow");  // loaded once

    Trigger(frame(), 0);
    Frames(2);
    Weapons::Projectile* shot = Flying(explosives);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->trail()->startColor, platform::Color::Red());
    EXPECT_EQ(bow->m_LoadedProjectile, 3);
    // A soul-loaded kind also spends a stored arrow when there is one.
    EXPECT_EQ(Weapons::ArrowStorage::Count(kExplosive), std::max(storedBefore - 1, 0));

    f = frame();
    Trigger(f, 1);
    DrawTo(f, 0);
    Frames(3);
    EXPECT_EQ(Out(arrows), 1);
    EXPECT_EQ(Out(explosives), 1);  // only the one in flight
}

TEST_F(BowTest, ABonusMissingFromTheTableLogsAndKeepsTheNockedArrow) {
    int64_t f = Ready();
    Nock(f);
    Frames(static_cast<int>(f + 2 - frame()));
    Weapons::Projectile* arrow = bow->m_currentArrow.Get();
    ASSERT_NE(arrow, nullptr);
    bow->OnChangeAmmo(BonusType::phaseArrow);
    EXPECT_TRUE(log().Contains(
        "No arrow find for bonus phaseArrow, maybe edit Weapon Projectiles data bonusTypes ",
        platform::LogLevel::Error));
    Frame();
    EXPECT_EQ(bow->m_currentArrow.Get(), arrow);
    EXPECT_EQ(bow->m_LoadedProjectile, 3);
}

// Mended: a soul hit in the same frame as the draw's start used to start a second nocking
// routine, leaving the first arrow on the socket for good.
TEST_F(BowTest, ASoulHitInTheFrameADrawBeginsNocksOneArrowOnly) {
    int64_t f = Ready();
    Nock(f);
    Frames(static_cast<int>(f + 1 - frame()));
    ASSERT_TRUE(driver->pulling);
    ASSERT_TRUE(bow->IsNocking());
    bow->OnChangeAmmo(BonusType::explosiveArrow);
    Frames(3);
    EXPECT_EQ(Out(arrows), 0);
    EXPECT_EQ(Out(explosives), 1);
    EXPECT_EQ(bow->m_currentArrow->gameObject()->transform()->parent(), bow->m_socket.Get());
    EXPECT_FALSE(bow->IsNocking());
}

// Mended: nocking over a nocked arrow returns the old one to its pool instead of orphaning it.
TEST_F(BowTest, NockingOverANockedArrowReturnsTheOldOneToItsPool) {
    int64_t f = Ready();
    Nock(f);
    Frames(static_cast<int>(f + 2 - frame()));
    Weapons::Projectile* first = bow->m_currentArrow.Get();
    ASSERT_NE(first, nullptr);
    platform::GameObject* second = explosives->GetObject();
    ASSERT_NE(second, nullptr);
    bow->UseArrow(second);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_EQ(bow->m_currentArrow->gameObject(), second);
    EXPECT_EQ(Out(arrows), 0);
    // Two kind changes in one frame also end with one arrow on the string.
    bow->ChangeProjectile(3);
    bow->ChangeProjectile(kExplosive);
    Frames(2);
    EXPECT_EQ(Out(arrows) + Out(explosives), 1);
}

TEST_F(BowTest, AnArrowHeldInTheDrawingHandIsNockedItself) {
    Frames(6);
    platform::GameObject* held = arrows->GetObject();
    ASSERT_NE(held, nullptr);
    held->AddComponent<platform::xr::Grabbable>();
    held->transform()->SetPosition(DrawPoint(0));
    // Grip it where the nock point is, then pull the trigger there.
    DrawTo(6, 0);
    script.Press(When::Frame(7), Controller::Right, platform::xr::Button::HandTrigger);
    Trigger(9, 1);
    Frames(4);
    EXPECT_FALSE(right->isHolding());
    EXPECT_EQ(bow->m_currentArrow->gameObject(), held);
    EXPECT_EQ(Out(arrows), 1);
    EXPECT_FALSE(bow->IsNocking());
}

TEST_F(BowTest, ACountedKindWithoutACooldownIsNamedOnceAndNeverRecharges) {
    cooldowns->m_CooldownValues[2] = 0;
    Weapons::ArrowStorage::UnlockArrow(2);
    Weapons::ArrowStorage::SetCount(2, 0);
    RunFor(1.0f);
    int warnings = 0;
    for (const auto& e : log().entries)
        warnings += e.level == platform::LogLevel::Warning &&
                    e.text ==
                        "Bow: arrow kind 2 is counted but has no cooldown above 0; it never "
                        "recharges";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Weapons::ArrowStorage::Count(2), 0);
}

TEST_F(BowTest, MenuEntriesFollowCountsUnlocksAndCooldowns) {
    Frames(2);  // the first stored arrow of each counted kind arrives on the first frame
    Weapons::ArrowStorage::UnlockArrow(kExplosive);
    Weapons::ArrowStorage::SetCount(0, 0);
    Weapons::ArrowStorage::SetCooldown(0, 5);
    Weapons::ArrowStorage::UnlockArrow(0);
    const std::vector<MenuInfo> menu = bow->GetMenuInfo();
    ASSERT_EQ(menu.size(), 4u);
    struct Expect {
        bool valid;
        float fill;
        bool confirm;
    };
    // 0: unlocked, empty, 5 s of 10 left; 1: unlocked, one of two stored, recharging for 2 s
    // (a fill of the entry's 10 s); 2: locked; 3: plain.
    const std::vector<Expect> expected = {{false, 0.5f, true},
                                          {true, (2 - kFrame) / 10, true},
                                          {false, 1.0f, true},
                                          {true, 0.0f, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu[i].isValid, expected[i].valid);
        EXPECT_NEAR(menu[i].m_FillValue, expected[i].fill, 1e-4f);
        EXPECT_EQ(menu[i].m_NeedConfirm, expected[i].confirm);
        EXPECT_TRUE(menu[i].m_Info.empty());
    }
    EXPECT_EQ(menu[0].m_Color, platform::Color::Red());
    ASSERT_TRUE(menu[1].m_ConfirmDelegate);
    EXPECT_TRUE(menu[1].m_ConfirmDelegate());
    EXPECT_EQ(bow->m_LoadedProjectile, kExplosive);
    EXPECT_EQ(bow->m_arrowPool.ID, "Arrow_Explosive");
}

// A bow whose table lists other kinds than the storage's must not recharge or spend the wrong
// kinds: it logs once and leaves the stored arrows alone; souls still load it.
TEST_F(BowTest, ATableThatDiffersFromTheStoragesLeavesStoredArrowsAloneAndLogs) {
    auto other = std::make_shared<Weapons::SpecialWeaponProjectiles>(*table);
    std::swap(other->m_ProjectilesInfo[0], other->m_ProjectilesInfo[1]);
    bow->m_Projectiles =
        platform::RecordRef<Weapons::SpecialWeaponProjectiles>(other, "records/other.json");
    Frames(20);
    EXPECT_EQ(log().Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(
        log().Contains("Bow projectile table records/other.json differs from the arrow "
                       "storage's table: entry 0 is \"Arrow_Explosive\" (explosiveArrow) "
                       "against \"Arrow_Sniper\" (sniperArrow); stored arrows are not used",
                       platform::LogLevel::Error));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Weapons::ArrowStorage::Count(i), 0) << i;
    for (const MenuInfo& m : bow->GetMenuInfo()) {
        if (!m.m_NeedConfirm) {
            EXPECT_TRUE(m.isValid);
        }
    }
    bow->OnChangeAmmo(BonusType::explosiveArrow);
    Frame();
    EXPECT_EQ(Out(explosives), 1);
}

TEST_F(BowTest, DeactivatingTheBowShootsADeepDrawAndZeroesTheString) {
    platform::GameObject* wall = Create("Wall");
    wall->transform()->SetPosition(kBowAt + Vector3(0, 0, 6));
    wall->AddComponent<platform::BoxCollider>()->SetSize({3, 3, 0.3f});
    auto* hits = wall->AddComponent<HitWall>();
    int64_t f = Ready();
    Nock(f);
    DrawTo(f + 2, 0.7f);
    Frames(static_cast<int>(f + 4 - frame()));
    ASSERT_NEAR(bow->m_animator->GetFloat("Blend"), 0.7f, 1e-3f);
    bow->gameObject()->SetActive(false);
    EXPECT_FALSE(bow->m_pullingHand);
    EXPECT_EQ(bow->m_animator->GetFloat("Blend"), 0.0f);
    EXPECT_EQ(Plays("Shot"), 1);
    // The arrow released with the bow flies on with the draw's strength and hits (m_damage 10).
    Weapons::Projectile* shot = Flying(arrows);
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->m_PulledValue, 0.7f, 1e-4f);
    Frames(40);
    ASSERT_EQ(hits->damages.size(), 1u);
    EXPECT_NEAR(hits->damages[0], 7, 0.07f);
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

// The shipped bow: in its holder on the rig's body within reach of the left hand at rest (the bow
// hand of a right-handed player), with its draw nodes, string animation and a table the level's
// storage shares.
class BowContentTest : public GameWorldTest {};

TEST_F(BowContentTest, TheRigsBowIsWithinReachOfTheBowHandAndSharesTheLevelsTable) {
    platform::LoadErrors errors;
    auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
    ASSERT_TRUE(content);
    auto& scenes = platform::SceneManager::Get();
    scenes.UseContent(content);
    engine().Service<platform::AudioSystem>().LoadRegistry(*content, errors);
    platform::Scene* base = scenes.LoadSceneNow("BASE", &errors);
    ASSERT_NE(base, nullptr);
    platform::Scene* level = scenes.LoadSceneNow("NOVA_01", &errors);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.size();
    // No ride in the drop pod: it would hide the bow until it lands.
    level->FindByPath("DropPod")->SetActive(false);
    Frame();

    auto* bow = platform::FindFirstObjectOfType<Weapons::Bow>();
    ASSERT_NE(bow, nullptr);
    ASSERT_TRUE(bow->m_start && bow->m_end && bow->m_socket);
    EXPECT_GT(platform::math::Distance(bow->m_start->position(), bow->m_end->position()), 0.3f);
    EXPECT_TRUE(bow->m_rigidBody && bow->m_rigidBody->isKinematic());
    EXPECT_NE(bow->GetComponent<platform::xr::Grabbable>(), nullptr);
    EXPECT_NE(bow->m_animator->parameterCount(), 0);
    EXPECT_FALSE(bow->m_Laser->enabled());

    EXPECT_EQ(bow->gameObject()->name, "Bow");
    const platform::Transform* rig = base->FindByPath("PlayerRig")->transform();
    const Vector3 leftAtRest =
        rig->TransformPoint(platform::xr::HeadsetState::Neutral().left().pose.position);
    EXPECT_LE(bow->GetComponent<platform::xr::Grabbable>()->DistanceTo(leftAtRest), 0.1f);

    const Weapons::SpecialWeaponProjectiles* table = bow->m_Projectiles.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->At(Weapons::Bow::kPlainArrow)->m_Proj.ID, "Arrow");
    EXPECT_EQ(static_cast<int>(bow->m_ProjectilesCooldowns->m_CooldownValues.size()),
              table->Count());
    auto* storage = Weapons::ArrowStorage::Current();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->Table(), table);  // one shared record
    EXPECT_EQ(Weapons::ArrowStorage::Size(), table->Count());
    // Every kind the table loads has a pool in the level.
    for (int i = 0; i < table->Count(); ++i) {
        PooledObject pool = table->At(i)->m_Proj;
        EXPECT_NE(PoolManager::Instance()->Pools.Find(pool.ID), nullptr) << pool.ID;
    }
}

}  // namespace
}  // namespace gatehold::test
