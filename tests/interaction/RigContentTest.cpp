// The shipped rig and level, played through the headset the way a player (or the autopilot)
// does: grip the bow at the left hand's rest pose, bring the right hand to the nock point, pull
// the index trigger, draw back, let go. The bow and a pistol hang in holders on the body.
#include <gtest/gtest.h>

#include "Weapons/Bow.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/CallbackHolder.h"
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
        LoadErrors errors;
        auto content = Content::Open(GATEHOLD_CONTENT_DIR, errors);
        ASSERT_TRUE(content);
        auto& scenes = SceneManager::Get();
        scenes.UseContent(content);
        engine().Service<AudioSystem>().LoadRegistry(*content, errors);
        base = scenes.LoadSceneNow("BASE", &errors);
        ASSERT_NE(base, nullptr);
        Scene* level = scenes.LoadSceneNow("NOVA_01", &errors);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        // No ride in the drop pod: it would hide the weapons on the body until it lands.
        level->FindByPath("DropPod")->SetActive(false);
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

TEST_F(RigContentTest, TheBodyKeepsTheBowAndAPistolAndCallsADroppedBowBack) {
    auto* bowHolder =
        base->FindByPath("PlayerRig/Body/BowHolder")->GetComponent<Weapons::CallbackHolder>();
    auto* gunHolder =
        base->FindByPath("PlayerRig/Body/GunHolder")->GetComponent<Weapons::CallbackHolder>();
    ASSERT_NE(bowHolder, nullptr);
    ASSERT_NE(gunHolder, nullptr);
    EXPECT_EQ(bowHolder->m_ObjectStored.Get(), bow->gameObject());
    GameObject* gun = gunHolder->m_ObjectStored.Get();
    ASSERT_NE(gun, nullptr);
    EXPECT_NE(gun->GetComponent<Weapons::BulletShooterRaycast>(), nullptr);
    EXPECT_NE(gun->name.find("Gun"), std::string::npos) << gun->name;
    // Out of reach of the right hand at rest, so gripping there takes nothing.
    EXPECT_GT(math::Distance(gun->transform()->position(),
                             input->m_rightGrabber->transform()->position()),
              input->m_rightGrabber->grabRadius);

    script.Press(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    ASSERT_EQ(input->heldBow(), bow);
    EXPECT_FALSE(bowHolder->m_ObjectStored);
    script.Release(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    RunFor(0.8f);
    EXPECT_FALSE(bowHolder->m_ObjectStored) << "called back only a second after the drop";
    RunFor(0.3f);
    EXPECT_EQ(bowHolder->m_ObjectStored.Get(), bow->gameObject());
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
