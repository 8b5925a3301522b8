/*
 * Checks which hand gets the weapon look and which the utility look, and when a holding hand's
 * model is hidden. The side is read from the store while the rig loads, so a test writes HandSide
 * before it calls LoadRig, then compares the static IsLeftHanded flag, the hand types and the
 * model meshes. Tests of a swap go on to call SwapHands and look at the models again, the
 * parameterised ones also at the store. The hiding tests script a grip at numbered frames, so the
 * place of a Frame call decides what an expectation sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "RigFixture.h"
#include "platform/data/RecordRef.h"
#include "platform/render/Material.h"
#include "platform/store/Store.h"
#include "platform/xr/Grabbable.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;
using HandType = PlayerHandsManager::HandType;

// --- Handedness from the store -----------------------------------------------------------------

struct StoredSide {
    const char* name;
    void (*write)(Store&);
    bool leftHanded;
};

class HandSideFromStore : public RigTest, public ::testing::WithParamInterface<StoredSide> {};

// Only the integer 1 selects the left hand. A missing key, another integer, or a 1 stored as a
// float or as text leaves the right hand as the weapon hand, so the stored type counts as well as
// the value.
TEST_P(HandSideFromStore, OnlyAStoredOneMakesTheLeftHandTheWeaponHand) {
    GetParam().write(store());
    ASSERT_NE(LoadRig(), nullptr);
    const bool left = GetParam().leftHanded;
    EXPECT_EQ(PlayerHandsManager::IsLeftHanded, left);
    EXPECT_EQ(leftHand->m_HandType, left ? HandType::Weapons : HandType::Utility);
    EXPECT_EQ(rightHand->m_HandType, left ? HandType::Utility : HandType::Weapons);
    EXPECT_EQ(Model(leftHand).sharedMesh, left ? "HandWeapon" : "HandUtility");
    EXPECT_EQ(Model(rightHand).sharedMesh, left ? "HandUtility" : "HandWeapon");
}

// The names become test name suffixes, which gtest requires to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Values, HandSideFromStore,
    ::testing::Values(StoredSide{"Missing", [](Store&) {}, false},
                      StoredSide{"One", [](Store& s) { s.SetInt("HandSide", 1); }, true},
                      StoredSide{"Zero", [](Store& s) { s.SetInt("HandSide", 0); }, false},
                      StoredSide{"Two", [](Store& s) { s.SetInt("HandSide", 2); }, false},
                      StoredSide{"FloatOne", [](Store& s) { s.SetFloat("HandSide", 1); }, false},
                      StoredSide{"TextOne", [](Store& s) { s.SetString("HandSide", "1"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Swapping -----------------------------------------------------------------------------------

struct Swap {
    const char* name;
    bool skipSetup;
    bool toLeft;
};

class HandSwap : public RigTest, public ::testing::WithParamInterface<Swap> {};

// With set-up skipped, a swap still changes the flag and the store but leaves the hands alone: in
// ToLeftSkipped the store goes from 0 to 1 while the left hand keeps its earlier type and mesh.
TEST_P(HandSwap, IsStoredAtOnceAndAppliedUnlessSetupIsSkipped) {
    const Swap& p = GetParam();
    store().SetInt("HandSide", p.toLeft ? 0 : 1);  // start on the other side
    ASSERT_NE(LoadRig(p.skipSetup), nullptr);
    const HandType leftBefore = leftHand->m_HandType;
    const std::string leftMeshBefore = Model(leftHand).sharedMesh;

    hands->SwapHands(p.toLeft);

    EXPECT_EQ(PlayerHandsManager::IsLeftHanded, p.toLeft);
    EXPECT_EQ(store().GetType("HandSide"), Store::Type::Int);
    // The fallback of -1 tells a missing entry from a stored 0, the value expected after a swap to
    // the right.
    EXPECT_EQ(store().GetInt("HandSide", -1), p.toLeft ? 1 : 0);
    EXPECT_FALSE(store().HasPendingChanges()) << "a swap is saved at once";
    if (p.skipSetup) {
        EXPECT_EQ(leftHand->m_HandType, leftBefore);
        EXPECT_EQ(Model(leftHand).sharedMesh, leftMeshBefore);
    } else {
        EXPECT_EQ(leftHand->m_HandType, p.toLeft ? HandType::Weapons : HandType::Utility);
        EXPECT_EQ(rightHand->m_HandType, p.toLeft ? HandType::Utility : HandType::Weapons);
        EXPECT_EQ(Model(leftHand).sharedMesh, p.toLeft ? "HandWeapon" : "HandUtility");
        EXPECT_EQ(Model(rightHand).sharedMesh, p.toLeft ? "HandUtility" : "HandWeapon");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, HandSwap,
                         ::testing::Values(Swap{"ToLeft", false, true},
                                           Swap{"ToRight", false, false},
                                           Swap{"ToLeftSkipped", true, true},
                                           Swap{"ToRightSkipped", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigTest, ASkippedSetupKeepsTheModelsLookFromTheStart) {
    store().SetInt("HandSide", 1);
    ASSERT_NE(LoadRig(true), nullptr);
    EXPECT_TRUE(PlayerHandsManager::IsLeftHanded) << "the side is read all the same";
    EXPECT_EQ(Model(leftHand).sharedMesh, "HandLeftDefault");
    EXPECT_EQ(Model(rightHand).sharedMesh, "HandRightDefault");
}

TEST_F(RigTest, AnEmptyMeshOrMaterialLeavesTheHandsOwn) {
    ASSERT_NE(LoadRig(), nullptr);
    // The models are handed raw pointers, so these locals must keep the materials alive until the
    // last comparison.
    auto original = std::make_shared<Material>();
    auto weapon = std::make_shared<Material>();
    Model(leftHand).SetSharedMaterial(original.get());
    Model(rightHand).SetSharedMaterial(original.get());
    // The weapon look only brings a material, the utility look only a mesh.
    hands->WeaponHandCharacteristics = {
        RecordRef<Material>(weapon, "materials/weapon.json"), "", {}};
    hands->UtilityHandCharacteristics = {{}, "HandUtility", {}};

    // Left takes the weapon look: new material, mesh untouched. Right takes the utility look: new
    // mesh, material untouched.
    hands->SwapHands(true);
    EXPECT_EQ(Model(leftHand).sharedMaterial(), weapon.get());
    EXPECT_EQ(Model(leftHand).sharedMesh, "HandUtility") << "kept from the right-handed setup";
    EXPECT_EQ(Model(rightHand).sharedMaterial(), original.get());
    EXPECT_EQ(Model(rightHand).sharedMesh, "HandUtility");

    // Going back gives the left hand a look without a material, so the weapon material stays on it
    // and both hands end up with the same one.
    hands->SwapHands(false);
    EXPECT_EQ(Model(leftHand).sharedMaterial(), weapon.get()) << "nothing to put back";
    EXPECT_EQ(Model(rightHand).sharedMaterial(), weapon.get());
}

// --- Hiding a hand that holds something ----------------------------------------------------------

TEST_F(RigTest, AHoldingHandsModelHidesOnlyWhileTheHeadsetHasFocus) {
    ASSERT_NE(LoadRig(), nullptr);
    GameObject* cup = Create("Cup");
    cup->transform()->SetPosition(HeadsetState::Neutral().right().pose.position);
    cup->AddComponent<Grabbable>();

    // The first Frame call below plays frame 0, before the grip, and the second plays frame 1,
    // where the cup is taken.
    script.Press(When::Frame(1), Controller::Right, Button::HandTrigger)
        .SetFocus(When::Frame(3), false)
        .Release(When::Frame(4), Controller::Right, Button::HandTrigger)
        .SetFocus(When::Frame(6), true);
    Frame();
    EXPECT_TRUE(Model(rightHand).enabled());
    EXPECT_TRUE(hands->AreBothHandsEmpty());
    Frame();  // grabbed in the input step, hidden after the updates of the same frame
    EXPECT_TRUE(rightGrabber->isHolding());
    EXPECT_FALSE(hands->AreBothHandsEmpty());
    EXPECT_FALSE(Model(rightHand).enabled());
    EXPECT_TRUE(Model(leftHand).enabled());
    // Plays frames 2 to 4. Focus goes at 3, before the release at 4, so the hand is empty while
    // its model is still hidden.
    Frames(3);  // focus lost, then the grip opens
    EXPECT_FALSE(rightGrabber->isHolding());
    EXPECT_FALSE(Model(rightHand).enabled()) << "without focus the models keep their state";
    // Plays frames 5 and 6; the model returns once focus is back at 6.
    Frames(2);
    EXPECT_TRUE(Model(rightHand).enabled());
}

// Hiding needs both renderers: with the left one gone, even the right hand, which has its own,
// stays visible while it holds the cup.
TEST_F(RigTest, HandsStayAsTheyAreWhenOneHasNoModel) {
    ASSERT_NE(LoadRig(), nullptr);
    GameObject* cup = Create("Cup");
    cup->transform()->SetPosition(HeadsetState::Neutral().right().pose.position);
    cup->AddComponent<Grabbable>();
    // Model(leftHand) dereferences this reference, so it must not be called from here on.
    leftHand->m_HandRenderer.Reset();
    script.Press(When::Frame(0), Controller::Right, Button::HandTrigger);
    Frames(2);
    EXPECT_TRUE(rightGrabber->isHolding());
    EXPECT_TRUE(Model(rightHand).enabled());
}

}  // namespace
}  // namespace gatehold::test
