// A player rig like the base scene's (tracked head and hands, a grabber and a hand driver with a
// hand model on each hand, the hands manager on the root) and the scripted headset, for tests of
// what the player does with the controllers.
#pragma once

#include <string>
#include <string_view>

#include "interaction/PlayerHandInput.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/data/LoadError.h"
#include "platform/object/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabber.h"
#include "support/XrFixture.h"

namespace gatehold::test {

// Nothing is loaded during set-up: a test calls LoadRig itself, after writing to the store
// whatever the rig should read at start. Until that call succeeds the pointers below are null, so
// tests assert on its result before using them.
class RigTest : public XrTest {
  protected:
    // SKIP marks the place, just after the manager's last field, where LoadRig inserts an optional
    // one. The text is not valid JSON until the marker has been replaced. References have the form
    // object path, colon, component type, so renaming an object means changing the paths that
    // point to it and the lookups in LoadRig.
    static constexpr const char* kRig = R"({"objects": [
        {"name": "PlayerRig",
         "components": [{"type": "PlayerHandsManager",
                         "m_RightHand": "PlayerRig/RightHand:PlayerHandInput",
                         "m_LeftHand": "PlayerRig/LeftHand:PlayerHandInput",
                         "WeaponHandCharacteristics": {"m_HandMesh": "HandWeapon"},
                         "UtilityHandCharacteristics": {"m_HandMesh": "HandUtility"}SKIP}],
         "children": [
            {"name": "Head",
             "components": [{"type": "TrackedPoseDriver", "node": "Head"}]},
            {"name": "LeftHand",
             "components": [{"type": "TrackedPoseDriver", "node": "LeftHand"},
                            {"type": "Grabber", "controller": "Left"},
                            {"type": "PlayerHandInput",
                             "m_HandRenderer": "PlayerRig/LeftHand/Model:SkinnedMeshRenderer"}],
             "children": [{"name": "Model",
                           "components": [{"type": "SkinnedMeshRenderer",
                                           "sharedMesh": "HandLeftDefault"}]}]},
            {"name": "RightHand",
             "components": [{"type": "TrackedPoseDriver", "node": "RightHand"},
                            {"type": "Grabber", "controller": "Right"},
                            {"type": "PlayerHandInput",
                             "m_HandRenderer": "PlayerRig/RightHand/Model:SkinnedMeshRenderer"}],
             "children": [{"name": "Model",
                           "components": [{"type": "SkinnedMeshRenderer",
                                           "sharedMesh": "HandRightDefault"}]}]}]}]})";

    // Loads the rig as the scene "BASE"; `skipSetup` sets the manager's m_SkipSetup.
    platform::Scene* LoadRig(bool skipSetup = false) {
        std::string json = kRig;
        // The inserted text brings its own leading comma, since the marker follows a finished
        // field; without the option the marker is simply removed. If the marker were missing, find
        // would return npos and replace would throw.
        json.replace(json.find("SKIP"), 4, skipSetup ? R"(, "m_SkipSetup": true)" : "");
        platform::Scene* s = Load("BASE", json);
        // Load has already recorded the failure, so the null only tells the test to stop.
        if (!s) return nullptr;
        hands = s->FindByPath("PlayerRig")->GetComponent<PlayerHandsManager>();
        leftHand = s->FindByPath("PlayerRig/LeftHand")->GetComponent<PlayerHandInput>();
        rightHand = s->FindByPath("PlayerRig/RightHand")->GetComponent<PlayerHandInput>();
        // Each grabber sits on the same object as its hand input, so no second path lookup is
        // needed.
        leftGrabber = leftHand->GetComponent<platform::xr::Grabber>();
        rightGrabber = rightHand->GetComponent<platform::xr::Grabber>();
        return s;
    }

    platform::Scene* Load(const std::string& name, std::string_view json) {
        platform::LoadErrors errors;
        platform::Scene* s = platform::SceneManager::Get().LoadSceneFromText(
            name, json, &errors, "scenes/" + name + ".json");
        // gtest's ASSERT macros need a function returning void, so this records the failure with
        // the first load error and still returns the null to the caller.
        EXPECT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        return s;
    }

    // Needs a hand whose renderer reference is set; a test that resets it can no longer use this
    // for that hand.
    platform::SkinnedMeshRenderer& Model(PlayerHandInput* hand) { return *hand->m_HandRenderer; }

    // The loaded scene owns these objects; the fixture only points at them.
    PlayerHandsManager* hands = nullptr;
    PlayerHandInput* leftHand = nullptr;
    PlayerHandInput* rightHand = nullptr;
    platform::xr::Grabber* leftGrabber = nullptr;
    platform::xr::Grabber* rightGrabber = nullptr;
};

}  // namespace gatehold::test
