// The warning zone before the gate: one warning per cooldown, measured on the ground plane.
#include <gtest/gtest.h>

#include "platform/object/Transform.h"
#include "support/EnemyFixture.h"
#include "waves/DoorWarning.h"

using namespace platform;

namespace gatehold::test {
namespace {

class DoorWarningTest : public EnemyArena {
  protected:
    DoorWarningTest() {
        MakeLine();
        zone = Create("Zone");
        warning = Create("Warning")->AddComponent<DoorWarning>();
        warning->m_SoundWarning.SetName("GateWarning");
        warning->m_ReferencePosition = zone->transform();
        WarmAll();
    }
    GameObject* zone = nullptr;
    DoorWarning* warning = nullptr;
};

TEST_F(DoorWarningTest, TwoEnemiesHalfASecondApartGiveOneWarningPerCooldown) {
    ASSERT_NE(Spawn("Enemy_Small", 20), nullptr);
    Frame();
    EXPECT_EQ(Plays("GateWarning"), 1);
    RunFor(0.5f);
    ASSERT_NE(Spawn("Enemy_CBT2", 20), nullptr);
    RunFor(1.4f);
    EXPECT_EQ(Plays("GateWarning"), 1);
    RunFor(0.2f);  // the 2 s cooldown has run out, both are still close
    EXPECT_EQ(Plays("GateWarning"), 2);
    EXPECT_GT(warning->_cooldown, 1.8f);
}

TEST_F(DoorWarningTest, OnlyTheHorizontalDistanceCounts) {
    struct Row {
        Vector3 reference;
        int warnings;
    };
    // The spawner sits at the origin; the range is 15 m.
    const Row rows[] = {
        {{0, 100, 0}, 1},   // far above: still in range
        {{0, 0, -14}, 1},   // just inside
        {{0, 0, -40}, 0},   // out of range
        {{30, -50, 0}, 0},  // out of range sideways
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reference.z + row.reference.x);
        GameObject* ref = Create("Ref");
        ref->transform()->SetPosition(row.reference);
        auto* w = Create("W")->AddComponent<DoorWarning>();
        w->m_SoundWarning.SetName("GateWarning");
        w->m_ReferencePosition = ref->transform();
        w->SetEnabled(true);
        warning->SetEnabled(false);
        Frame();  // Start takes the flattened reference
        const int before = Plays("GateWarning");
        Enemies::EnemyDefault* e = Spawn("Enemy_Small", 20, 0, BonusType::none, 0.01f);
        ASSERT_NE(e, nullptr);
        Frame();
        EXPECT_EQ(Plays("GateWarning") - before, row.warnings);
        e->OnDamageTaken(100, nullptr, DamageType::Basic, Vector3{0, 0, 1});
        w->SetEnabled(false);
        RunFor(0.1f);
    }
}

}  // namespace
}  // namespace gatehold::test
