// Services run at fixed places in the frame, whichever was created first: audio runs after
// everything that moves nodes, so a sound following a node starts where the node is after the
// frame's moves.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundEffect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

class FrameOrderTest : public WorldTest, public ::testing::WithParamInterface<bool> {
  protected:
    void MakeAudio() {
        LoadErrors errors;
        ASSERT_TRUE(AudioSystem::Get().LoadRegistryFromText(R"({"Step": {"length": 5}})",
                                                            "sounds.json", errors));
    }
};

TEST_P(FrameOrderTest, AFollowedNodeIsHeardAtItsPoseAfterThisFramesMoves) {
    const bool audioFirst = GetParam();
    if (audioFirst) MakeAudio();
    GameObject* ground = Create("Ground");
    auto* walkable = ground->AddComponent<NavWalkable>();
    walkable->size = {20, 1, 20};
    walkable->center = {0, -0.5f, 0};
    ASSERT_TRUE(NavigationWorld::Current().Rebuild());
    auto* agent = Create("Walker")->AddComponent<NavMeshAgent>();
    Transform* floater = Create("Floater")->transform();
    tween::Move(*floater, {0, 5, 0}, 2.0f);
    if (!audioFirst) MakeAudio();
    ASSERT_NE(engine().FindService<AudioSystem>(), nullptr);
    agent->SetDestination({8, 0, 8});
    Frames(20);  // the walker is under way

    for (Transform* node : {agent->transform(), floater}) {
        SoundEffect step("Step");
        step.AttachTo(node);
        step.PlayDelayed(0.5f * kFrame);  // it starts, and is logged, in the next audio update
        const Vector3 before = node->position();
        Frame();
        const AudioLogEntry& play = AudioSystem::Get().Log().back();
        ASSERT_EQ(play.frame, engine().time().frameCount);
        ASSERT_NE(before, node->position()) << node->gameObject()->name << " moved this frame";
        ASSERT_TRUE(play.position.has_value());
        EXPECT_EQ(*play.position, node->position()) << node->gameObject()->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Creation, FrameOrderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AudioFirst" : "AudioLast"; });

}  // namespace
}  // namespace gatehold::test
