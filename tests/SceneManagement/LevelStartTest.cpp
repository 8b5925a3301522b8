// How a run reaches its levels: the intro's end and where it leads (by whether "TutorialDone"
// exists, not by its value), and the drop pod's timeline (seated and facing the enemies with the
// holders hidden and the sticks off, the fall, the landing, the release 4 s later).
#include <gtest/gtest.h>

#include <memory>

#include "Enemies/EnemySpawner.h"
#include "SceneManagement/DropPodManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SetSettings.h"
#include "SceneManagement/StartupSceneManagement.h"
#include "Weapons/CallbackHolder.h"
#include "core/HapticFeedback.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/XrInput.h"
#include "support/ContentFixture.h"
#include "support/Expect.h"
#include "support/World.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Plays two start-of-level sequences, the intro and the drop pod, on simulated time, and checks
// the state shortly before and shortly after each moment that matters. In both, the object under
// test is built inactive, given its fields, then activated, and the frames that follow do the
// rest. The intro's outcome is read from the shared scene manager through the switcher, while the
// pod's is read from the rig, its hands, the holders and a landing counter.
RecordRef<SceneDefinition> Def(const std::string& scene) {
    auto def = std::make_shared<SceneDefinition>();
    def->m_Scene = scene;
    return RecordRef<SceneDefinition>(def, "");
}

class IntroTest : public WorldTest {
  protected:
    IntroTest() {
        // Empty scenes are enough, because the tests compare only the name of the scene that ends
        // up active.
        files.Scene("HUB_01", R"({"objects": []})");
        files.Scene("TUTO_01", R"({"objects": []})");
        SceneManager::Get().UseContent(files.content());
        switcher = Create("Scenes")->AddComponent<MainSceneManager>();
        switcher->LoadWorldScene = false;
    }
    // The intro from its first frame to its request; answers the scene it asked for.
    std::string Play() {
        GameObject* intro = Create("Intro");
        // Inactive until the scene definitions and the pivot are assigned, so nothing wakes with
        // half its fields.
        intro->SetActive(false);
        auto* startup = intro->AddComponent<StartupSceneManagement>();
        intro->AddComponent<SetSettings>();
        startup->HubScene = Def("HUB_01");
        startup->TutoScene = Def("TUTO_01");
        startup->deathdropPivot = Create("Pivot")->transform();
        startup->deathdropHead = Create("Head", startup->deathdropPivot.Get())->transform();
        intro->SetActive(true);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        // 14.05 s, then 0.1 s more, puts the checks at 14.05 and 14.15 s, on either side of the
        // request due at 14.1 s.
        RunFor(14.05f);
        EXPECT_FALSE(switcher->isLoadingScene) << "not before 14.1 s";
        RunFor(0.1f);
        EXPECT_TRUE(switcher->isLoadingScene);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "normal quality first";
        // The active scene is read only after the switch has ended; until then it may still be the
        // one from before.
        RunUntil([&] { return !switcher->isLoadingScene; }, 5);
        Scene* active = SceneManager::Get().activeScene();
        return active ? active->name() : "";
    }

    ContentFixture files;
    MainSceneManager* switcher = nullptr;
};

TEST_F(IntroTest, LeadsToTheTutorialUntilTheKeyExistsThenToTheHubWhateverItsValue) {
    EXPECT_EQ(Play(), "TUTO_01");
}

TEST_F(IntroTest, AnyStoredTutorialDoneLeadsToTheHub) {
    // The value is "No" because a check of the value, not of the key's existence, would lead to
    // TUTO_01 here.
    store().SetString("TutorialDone", "No");
    EXPECT_EQ(Play(), "HUB_01");
}

// Display and seat hang from the mover and fall with it, while the end point is the mover's
// sibling, so the landing spot stays put during the fall.
class DropPodTest : public WorldTest {
  protected:
    DropPodTest() {
        haptics = Create("Haptics")->AddComponent<HapticFeedback>();
        rig = Create("PlayerRig");
        rig->tag = "Player";
        hands = rig->AddComponent<PlayerHandsManager>();
        bow = Create("Bow", rig->transform());
        auto* bowHolder =
            Create("BowHolder", rig->transform())->AddComponent<Weapons::CallbackHolder>();
        bowHolder->m_ObjectStored = bow;
        // This holder has nothing stored, so hiding and showing the weapons also has to get past
        // an empty one.
        Create("EmptyHolder", rig->transform())->AddComponent<Weapons::CallbackHolder>();

        pod = Create("DropPod");
        pod->SetActive(false);
        mover = Create("Mover", pod->transform())->transform();
        mover->SetPosition(Vector3(0, 100, 0));
        display = Create("Display", mover)->transform();
        seat = Create("Seat", mover)->transform();
        seat->SetLocalPosition(Vector3(0, 0.5f, 0));
        end = Create("End", pod->transform())->transform();
        end->SetPosition(Vector3(0, 0, 10));
        manager = pod->AddComponent<DropPodManager>();
        manager->m_PodMover = mover;
        manager->m_PodDisplay = display;
        manager->m_PodEnd = end;
        manager->m_PlayerHolder = seat;
        // No pool has this name, so the pod must fall without a trail, and _PodPart stays null.
        manager->m_PodParticles = PooledObject("NoSuchPool");
        manager->OnLanded.AddListener([this] { ++landedCalls; });
    }
    float RumbleOf(xr::Controller c) { return xr::XrInput::Get().VibrationOf(c).amplitude; }

    HapticFeedback* haptics = nullptr;
    GameObject* rig = nullptr;
    PlayerHandsManager* hands = nullptr;
    GameObject* bow = nullptr;
    GameObject* pod = nullptr;
    Transform *mover = nullptr, *display = nullptr, *seat = nullptr, *end = nullptr;
    DropPodManager* manager = nullptr;
    int landedCalls = 0;
};

TEST_F(DropPodTest, SeatsFallsLandsAndReleasesThePlayerFourSecondsLater) {
    GameObject* spawner = Create("Spawner");
    spawner->AddComponent<EnemySpawner>();
    // The pod starts at (0, 100, 0), so the spawner lies 20 along x and 20 along z: a yaw of 45
    // degrees. It is also 100 below, yet the pitch must stay 0.
    spawner->transform()->SetPosition(Vector3(20, 0, 20));
    pod->SetActive(true);
    Frame();
    // Seated, facing the enemies about the vertical only, hands empty, sticks off.
    EXPECT_EQ(rig->transform()->parent(), seat);
    ExpectNear(rig->transform()->position(), seat->position());
    EXPECT_NEAR(mover->eulerAngles().y, 45.0f, 0.01f);
    EXPECT_NEAR(mover->eulerAngles().x, 0.0f, 0.01f);
    EXPECT_FALSE(bow->activeSelf());
    EXPECT_FALSE(hands->m_CanUseInputs);
    EXPECT_EQ(manager->_PodPart, nullptr) << "no trail without a copy to take";
    RunFor(0.1f);
    EXPECT_NEAR(RumbleOf(xr::Controller::Left), 0.1f, 1e-4f);

    // About 9.9 s after activation the pod is still in the air; 0.15 s later, past 10 s, it must
    // be down.
    RunFor(9.8f);
    EXPECT_FALSE(manager->landed());
    EXPECT_GT(mover->position().y, 0.5f);
    RunFor(0.15f);
    ASSERT_TRUE(manager->landed());
    ExpectNear(mover->position(), end->position());
    // The rig has to leave the seat before the pod is switched off, or it would go inactive with
    // it.
    EXPECT_EQ(rig->transform()->parent(), nullptr) << "let out of the pod";
    EXPECT_EQ(rig->scene(), &scene());
    EXPECT_FALSE(hands->m_CanUseInputs);

    // This reaches about 13.95 s and the next step 14.1 s, around the release due 4 s after a
    // landing at 10 s.
    RunFor(3.9f);
    EXPECT_TRUE(pod->activeSelf());
    EXPECT_EQ(landedCalls, 0);
    RunFor(0.15f);
    EXPECT_FALSE(pod->activeSelf());
    EXPECT_TRUE(hands->m_CanUseInputs);
    EXPECT_EQ(landedCalls, 1);
    EXPECT_TRUE(bow->activeSelf()) << "the holders show their weapons again";
}

TEST_F(DropPodTest, WithoutASpawnerThePodKeepsItsFacing) {
    // Set before activation, so a pod that turned without a spawner to face would lose the 30
    // degrees.
    mover->SetRotation(math::Euler(0, 30, 0));
    pod->SetActive(true);
    Frame();
    EXPECT_NEAR(mover->eulerAngles().y, 30.0f, 0.01f);
}

}  // namespace
}  // namespace gatehold::test
