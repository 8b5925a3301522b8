// The shipped content's rig (BASE) with a small world scene of a test's own on top, played
// through the scripted headset: where the hands are, where they point, the sticks and triggers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interaction/GenericMenuRadial.h"
#include "interaction/PlayerHandInput.h"
#include "interaction/TargetPoint.h"
#include "interaction/TeleportationManager.h"
#include "interaction/Ui_Element_Display.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/object/Transform.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "support/XrFixture.h"

namespace gatehold::test {

class ShippedRigTest : public XrTest {
  protected:
    void SetUp() override {
        platform::LoadErrors errors;
        auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
        ASSERT_TRUE(content);
        platform::SceneManager::Get().UseContent(content);
        engine().Service<platform::AudioSystem>().LoadRegistry(*content, errors);
        base = platform::SceneManager::Get().LoadSceneNow("BASE", &errors);
        ASSERT_NE(base, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        rig = base->FindByPath("PlayerRig")->transform();
        right = base->FindByPath("PlayerRig/RightHand")->GetComponent<PlayerHandInput>();
        left = base->FindByPath("PlayerRig/LeftHand")->GetComponent<PlayerHandInput>();
    }

    platform::Scene* LoadWorld(std::string_view json) {
        platform::LoadErrors errors;
        platform::Scene* s = platform::SceneManager::Get().LoadSceneFromText(
            "NOVA_01", json, &errors, "scenes/TEST.json");
        EXPECT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        return s;
    }

    int64_t Now() { return engine().time().frameCount; }
    // Puts a hand at a world point, pointing at another, from the next frame on.
    void Point(platform::xr::TrackedNode hand, const platform::Vector3& from,
               const platform::Vector3& at) {
        const platform::Vector3 local = rig->InverseTransformPoint(from);
        const platform::Quaternion look =
            platform::math::LookRotation(rig->InverseTransformDirection(at - from));
        script.SetPose(When::Frame(Now()), hand, {local, look});
    }
    void Stick(platform::xr::Controller c, platform::Vector2 value) {
        script.SetThumbstick(When::Frame(Now()), c, value);
    }
    void Trigger(platform::xr::Controller c, bool down) {
        if (down)
            script.Press(When::Frame(Now()), c, platform::xr::Button::IndexTrigger);
        else
            script.Release(When::Frame(Now()), c, platform::xr::Button::IndexTrigger);
    }
    GenericMenuRadial& Menu(PlayerHandInput* hand) { return *hand->m_GenericMenu; }
    // The labels of the slices shown, in slice order.
    std::vector<std::string> Shown(PlayerHandInput* hand) {
        std::vector<std::string> labels;
        for (const auto& s : Menu(hand).m_Slices)
            if (s && s->gameObject()->activeInHierarchy())
                labels.push_back(s->DisplayedInfo().m_Info);
        return labels;
    }
    int Plays(std::string_view sound) {
        int n = 0;
        for (const auto& e :
             platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
            if (e.name == sound) ++n;
        return n;
    }

    platform::Scene* base = nullptr;
    platform::Transform* rig = nullptr;
    PlayerHandInput* right = nullptr;  // the weapon hand of a right-handed player
    PlayerHandInput* left = nullptr;
};

}  // namespace gatehold::test
