// The scenery gate that only opens: its delayed bouncing lift, sounds and bumps.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/object/Transform.h"
#include "support/EnemyFixture.h"
#include "waves/PrisonGateBump.h"

using namespace platform;

namespace gatehold::test {
namespace {

using PrisonGateBumpTest = EnemyArena;  // for the shipped sound registry

// With m_Delay at 0.5, the unlock sound falls between 2.9 and 3.1 s and the welcome voice follows
// between 3.1 and 3.6 s, so each RunFor stops just before or just after an expected event.
TEST_F(PrisonGateBumpTest, LiftsAfterItsDelayWithThreeBumpsAtTheGate) {
    GameObject* gate = Create("Gate");
    gate->transform()->SetPosition({3, 1, 7});
    auto* bump = Create("Bump")->AddComponent<PrisonGateBump>();
    bump->m_Gate = gate;
    bump->m_PlaySound = true;
    bump->m_GateUnlockSound.SetName("GateHit");
    bump->m_GateBumpSound.SetName("GateBump");
    bump->m_WelcomeSound.SetName("Voice_Welcome");
    bump->m_Delay = 0.5f;
    RunFor(2.9f);
    EXPECT_FLOAT_EQ(gate->transform()->position().y, 1);
    EXPECT_EQ(Plays("GateHit"), 0);
    RunFor(0.2f);
    EXPECT_EQ(Plays("GateHit"), 1);
    EXPECT_EQ(Plays("Voice_Welcome"), 0);
    RunFor(0.5f);
    EXPECT_EQ(Plays("Voice_Welcome"), 1);
    // Brings the run to 6.6 s. The gate started at y 1 and is now at 17, a rise of 16 units, and
    // the bounce step is back at 0.
    RunFor(3);
    EXPECT_NEAR(gate->transform()->position().y, 17, 1e-3f);
    EXPECT_EQ(bump->m_BounceStep, 0);
    int bumps = 0;
    for (const auto& ev : AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play)) {
        if (ev.name != "GateBump") continue;
        ++bumps;
        ASSERT_TRUE(ev.position.has_value());
        EXPECT_NEAR(ev.position->x, 3, 1e-4f);
    }
    EXPECT_EQ(bumps, 3);
}

TEST_F(PrisonGateBumpTest, WithoutAGateItLogsAndStaysSilent) {
    auto* bump = Create("Bump")->AddComponent<PrisonGateBump>();
    bump->m_PlaySound = true;
    bump->m_GateUnlockSound.SetName("GateHit");
    // Runs past the 3.1 s by which the test above hears the unlock sound, so a count of zero means
    // silence and not a check made too early.
    RunFor(3.2f);
    EXPECT_TRUE(log().Contains("Pls assign m_Gate", LogLevel::Error));
    EXPECT_EQ(Plays("GateHit"), 0);
}

}  // namespace
}  // namespace gatehold::test
