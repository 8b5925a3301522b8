// The player's own shot: a drawn and released bow arrow passes through a soul, the bow nocks the
// soul's special arrow, and the first arrow flies on into the wall behind.
#include <vector>

#include "platform/object/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Tweens.h"
#include "scoring/Enemy_Soul.h"
#include "support/BowFixture.h"

using namespace platform;

namespace {

class SoulBowTest : public gatehold::test::BowWorld {
  protected:
    // A grown soul of `bonus` hanging still at `at` (its rise is stopped so the shot can be aimed
    // straight ahead).
    Enemy_Soul* HangingSoul(const Vector3& at, BonusType bonus) {
        GameObject* go = Create("Soul");
        go->SetActive(false);
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* soul = go->AddComponent<Enemy_Soul>();
        BonusSoul entry;
        entry.m_bonusType = bonus;
        entry.m_NbArrow = 1;
        entry.m_ArrowName = "EXPLOSIVE";
        soul->m_SoulTab = {entry};
        go->SetActive(true);
        Transform* source = Create("Source")->transform();
        source->SetPosition(at);
        soul->Initialize(10, source, bonus);
        RunFor(Enemy_Soul::kGrowTime + 0.05f);
        tween::KillAll(*go->transform());
        go->transform()->SetPosition(at);
        return soul;
    }
};

TEST_F(SoulBowTest, ADrawnArrowThroughASoulLoadsItsArrowOnTheBowAndHitsTheWallBehind) {
    Enemy_Soul* soul = HangingSoul(kBowAt + Vector3(0, 0, 6), BonusType::explosiveArrow);
    GameObject* wall = Create("Wall");
    wall->transform()->SetPosition(kBowAt + Vector3(0, 0, 12));
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
    auto* target = wall->AddComponent<gatehold::test::HitWall>();

    const int64_t f = frame();
    Nock(f + 1);
    DrawTo(f + 10, 1);
    Trigger(f + 13, 0);  // before a power shot starts charging
    ASSERT_TRUE(RunUntil([&] { return !soul->gameObject()->activeSelf(); }, 2));

    EXPECT_EQ(bow->m_LoadedProjectile, kExplosive);
    EXPECT_EQ(Out(explosives), 1) << "the soul's arrow is nocked";
    ASSERT_TRUE(RunUntil([&] { return !target->damages.empty(); }, 1)) << "the shot flew on";
    EXPECT_EQ(target->damages, std::vector<float>{10}) << "a full draw, unslowed by the soul";
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 1);
}

}  // namespace
