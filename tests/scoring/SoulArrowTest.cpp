// A real arrow through a real soul: the soul grants its bonus to the weapon that launched the
// arrow, and the arrow flies on, unslowed, into what lies behind.
#include <vector>

#include "SoulWorld.h"
#include "Weapons/Projectile.h"
#include "Weapons/StickyManager.h"
#include "core/DynamicPooledObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/LayerMask.h"

using namespace platform;

namespace {

// The arrow and the wall are built by hand on top of the soul world, so the hit comes from the
// projectile's own flight and layer mask.
class SoulArrowTest : public gatehold::test::SoulWorld {
  protected:
    SoulArrowTest() {
        Create("Sticky")->AddComponent<Weapons::StickyManager>();
        WarmUp();
    }

    // A straight-flying arrow (no gravity, 100 m/s at full draw) at `pos` looking along +z.
    Weapons::Projectile* Arrow(const Vector3& pos) {
        GameObject* go = Create("Arrow");
        // Kept inactive until speed, mask, tip and position are set, so that activation at the end
        // finds a complete arrow.
        go->SetActive(false);
        go->layer = LayerMask::NameToLayer("Projectile");
        go->AddComponent<BoxCollider>()->SetSize({0.02f, 0.02f, 0.8f});
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* p = go->AddComponent<Weapons::Projectile>();
        p->m_speed = 100;
        p->useGravity = false;
        p->m_LayerMask = LayerMask::GetMask({"Ground", "Enemy", "Soul"});
        GameObject* tip = GameObject::Create("Tip", go->transform());
        // Half of the 0.8 box length, which puts the tip at the arrow's front end; the last
        // position check measures this point.
        tip->transform()->SetLocalPosition({0, 0, 0.4f});
        p->m_tip = tip->transform();
        go->AddComponent<DynamicPooledObject>();
        go->transform()->SetPosition(pos);
        go->SetActive(true);
        return p;
    }

    GameObject* Wall(const Vector3& pos) {
        GameObject* go = Create("Wall");
        go->layer = LayerMask::NameToLayer("Ground");
        go->isStatic = true;
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
        return go;
    }
};

TEST_F(SoulArrowTest, AnArrowThroughASoulLoadsItsWeaponAndFliesOnIntoTheWallBehind) {
    Enemy_Soul* soul = GrownSoul(10, BonusType::sniperArrow);
    const Vector3 at = soul->transform()->position();
    // The wall's near face is at 4.9 past the soul (5 minus half of 0.2). The arrow starts 3
    // before the soul, so at 100 m/s the whole flight takes about 0.08 s, well inside both 0.5 s
    // limits.
    Wall(at + Vector3(0, 0, 5));
    Weapons::Projectile* arrow = Arrow(at - Vector3(0, 0, 3));
    Frame();
    arrow->Fire(1, 1, true, bow);

    // The wait ends on the first frame with a loaded bonus. At 72 frames a second the arrow covers
    // about 1.4 m per frame, so it is still short of the wall when the next checks read its
    // velocity.
    ASSERT_TRUE(RunUntil([&] { return !ammo->loaded.empty(); }, 0.5f));
    EXPECT_EQ(ammo->loaded, std::vector<BonusType>{BonusType::sniperArrow});
    EXPECT_FALSE(arrow->m_isStopped) << "it flies on";
    EXPECT_NEAR(math::Magnitude(arrow->rigidBody()->velocity()), 100, 0.01f) << "unslowed";
    EXPECT_EQ(GameplayStatistics::GetIntValue("SoulsShot"), 1);

    ASSERT_TRUE(RunUntil([&] { return arrow->m_isStopped; }, 0.5f));
    EXPECT_NEAR(arrow->m_tip->position().z, at.z + 5, 0.5f) << "stopped by the wall behind";
    EXPECT_FALSE(soul->gameObject()->activeSelf()) << "the soul popped";
    // Counted again after the flight has ended, so a second grant on the way to the wall would
    // show here.
    EXPECT_EQ(ammo->loaded.size(), 1u) << "one bonus per soul";
}

}  // namespace
