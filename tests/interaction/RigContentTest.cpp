// The shipped rig and level, played through the headset the way a player (or the autopilot)
// does: grip the bow at the left hand's rest pose, bring the right hand to the nock point, pull
// the index trigger, draw back, let go.
#include <gtest/gtest.h>

#include "Weapons/Bow.h"
#include "core/GameplayStatistics.h"
#include "interaction/ControllerInput.h"
#include "interaction/PlayerHandInput.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/object/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Content.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabber.h"
#include "support/XrFixture.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;

class RigContentTest : public XrTest {
  protected:
    void SetUp() override {
        ControllerInput::m_ArrowController = Controller::None;
        LoadErrors errors;
        auto content = Content::Open(GATEHOLD_CONTENT_DIR, errors);
        ASSERT_TRUE(content);
        auto& scenes = SceneManager::Get();
        scenes.UseContent(content);
        engine().Service<AudioSystem>().LoadRegistry(*content, errors);
        base = scenes.LoadSceneNow("BASE", &errors);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(scenes.LoadSceneNow("NOVA_01", &errors), nullptr);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        // Taken before the first frame: the level's drop pod seats the rig (and parents it into
        // the level) in its first frame.
        rig = base->FindByPath("PlayerRig")->transform();
        Frame();
        input = ControllerInput::Instance();
        ASSERT_NE(input, nullptr);
        bow = FindFirstObjectOfType<Weapons::Bow>();
        ASSERT_NE(bow, nullptr);
    }

    int64_t Now() { return engine().time().frameCount; }
    // A world point as a pose of the right hand in the rig's space.
    void RightHandAt(const Vector3& world) {
        script.SetPose(When::Frame(Now()), TrackedNode::RightHand,
                       {rig->InverseTransformPoint(world), {}});
    }
    // Grips the bow, nocks with the right hand and draws to the bow's full-draw point.
    void GripNockAndDraw() {
        script.Press(When::Frame(Now()), Controller::Left, Button::HandTrigger);
        Frame();
        ASSERT_TRUE(input->hangingBow);
        RightHandAt(bow->m_start->position());
        script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 1);
        Frame();
        ASSERT_TRUE(input->m_Pulling);
        Frames(3);  // the arrow is nocked the frame after
        ASSERT_TRUE(bow->m_currentArrow);
        RightHandAt(bow->m_end->position());
        Frames(3);
        ASSERT_GT(bow->m_pullValue, 0.9f);
    }
    int ArrowsShot() { return GameplayStatistics::GetIntValue("ArrowsShot"); }

    Scene* base = nullptr;
    Transform* rig = nullptr;
    ControllerInput* input = nullptr;
    Weapons::Bow* bow = nullptr;
};

TEST_F(RigContentTest, TheLevelsInputFindsTheBaseRigAndTheBowHangsAtTheLeftHand) {
    EXPECT_EQ(input->m_leftGrabber->transform()->parent(), rig);
    EXPECT_EQ(input->m_leftGrabber->gameObject()->name, "LeftHand");
    EXPECT_EQ(input->m_rightGrabber->transform()->parent(), rig);
    EXPECT_EQ(input->m_rightGrabber->gameObject()->name, "RightHand");
    EXPECT_EQ(input->m_leftHandAnchor.Get(), input->m_leftGrabber->transform());
    EXPECT_EQ(input->m_righHandAnchor.Get(), input->m_rightGrabber->transform());
    auto* hands = FindFirstObjectOfType<PlayerHandsManager>();
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(hands->m_RightHand->m_HandType, PlayerHandsManager::HandType::Weapons);
    EXPECT_EQ(hands->m_RightHand->m_Grabber.Get(), input->m_rightGrabber.Get());

    script.Press(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    EXPECT_EQ(input->heldBow(), bow);
    EXPECT_EQ(ControllerInput::GetDominantHand(), Controller::Right);
    EXPECT_EQ(GameplayStatistics::GetIntValue("BowGrabbed"), 1);
    Frame();
    EXPECT_FALSE(hands->m_LeftHand->m_HandRenderer->enabled()) << "the bow hand's model hides";
    EXPECT_TRUE(hands->m_RightHand->m_HandRenderer->enabled());
}

TEST_F(RigContentTest, AFullDrawLetGoShootsTheNockedArrow) {
    GripNockAndDraw();
    script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 0.8f);
    Frame();
    EXPECT_FALSE(input->m_Pulling);
    EXPECT_EQ(ArrowsShot(), 1);
    EXPECT_FALSE(bow->m_currentArrow);
}

TEST_F(RigContentTest, DroppingTheBowAtFullDrawStillShoots) {
    GripNockAndDraw();
    script.Release(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    EXPECT_FALSE(input->hangingBow);
    EXPECT_EQ(ArrowsShot(), 1);
    EXPECT_EQ(ControllerInput::m_ArrowController, Controller::None);
}

}  // namespace
}  // namespace gatehold::test
