// The hub's holographic level console on the shipped rig and hub: a hand's touch collider hovers
// a button and the index trigger presses it; the console's radial selector fans out and its
// buttons turn the level ring.
#include <gtest/gtest.h>

#include "hub/LevelCaroussel.h"
#include "hub/Selector.h"
#include "hub/VRSimpleButton.h"
#include "interaction/ShippedRig.h"
#include "platform/scene/SceneManager.h"

namespace gatehold::test {
namespace {

using namespace platform;
using xr::Controller;
using xr::TrackedNode;

class HoloHubTest : public ShippedRigTest {
  protected:
    void SetUp() override {
        ShippedRigTest::SetUp();
        LoadErrors errors;
        hub = SceneManager::Get().LoadSceneNow("HUB_01", &errors);
        ASSERT_NE(hub, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        ring = hub->FindByPath("HoloLevels/Ring")->GetComponent<Selector>();
        carousel = hub->FindByPath("Carousel")->GetComponent<LevelCaroussel>();
        Frames(2);
    }
    VRSimpleButton* Button(const char* path) {
        return hub->FindByPath(path)->GetComponent<VRSimpleButton>();
    }
    // The right hand on a button, from the side the player stands on, then the trigger pulled.
    void Press(VRSimpleButton* button) {
        const Vector3 p = button->transform()->position();
        Point(TrackedNode::RightHand, p, p + Vector3(0, 0, 1));
        Frames(4);
        Trigger(Controller::Right, true);
        Frames(1);
        Trigger(Controller::Right, false);
        Frames(1);
    }

    Scene* hub = nullptr;
    Selector* ring = nullptr;
    LevelCaroussel* carousel = nullptr;
};

TEST_F(HoloHubTest, TheConsoleOpensItsRingAndItsButtonsTurnTheLevels) {
    VRSimpleButton* open = Button("HoloLevels/Open");
    EXPECT_FALSE(ring->IsOpen);
    Press(open);
    EXPECT_TRUE(open->handRightOver);
    EXPECT_TRUE(ring->IsOpen);
    RunFor(0.5f);

    VRSimpleButton* next = Button("HoloLevels/Ring/Next");
    EXPECT_NEAR(math::Distance(next->transform()->localPosition(), Vector3(0)), ring->openRadius,
                1e-3f)
        << "fanned out to the circle";
    const int before = carousel->m_CurrentSelected;
    Press(next);
    EXPECT_FALSE(open->handRightOver) << "the hand left the console's button";
    EXPECT_TRUE(next->handRightOver);
    RunFor(1.5f);
    EXPECT_EQ(carousel->m_CurrentSelected, (before + 1) % carousel->m_ChildCount);

    // The hand goes away: the hover ends.
    Point(TrackedNode::RightHand, Vector3(0, -5, 0), Vector3(0, -5, 1));
    Frames(4);
    EXPECT_FALSE(next->handRightOver);
}

}  // namespace
}  // namespace gatehold::test
