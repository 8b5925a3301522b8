// The scene switcher: the switch sequence (fades, loading settings, unload before load, priority,
// active scene, dropped requests, the loading screen), reloads, refused scenes, sub-scenes that go
// with their world scene, the rig kept through unloads, and the level entries' load results.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneManagement/HubLogic.h"
#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/PlayerScreenFade.h"
#include "SceneManagement/SimpleSceneLoading.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/GameWorld.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Runs the scene switcher over a few tiny scenes and checks both the order of its steps and what
// it leaves behind. A listener on the scene manager copies the loading settings, the fader and the
// camera at each scene event, since these are back to normal by the time a switch ends. Tests
// request a scene, call Finish to run until isLoadingScene drops, then compare the copies and the
// loaded scenes. The event list keeps growing, so a test that looks at a later switch clears it
// first.
class SceneSwitchTest : public GameWorldTest {
  protected:
    SceneSwitchTest() {
        files.Scene("LEVEL_A", R"({"objects": [{"name": "A"}]})");
        files.Scene("HUB_01", R"({"objects": [{"name": "Hub"}]})");
        files.Scene("POD_01", R"({"objects": [{"name": "Pod"}]})");
        // The HubLogic in this scene brings in POD_01 beside it, which gives the sub-scene test a
        // second scene to follow.
        files.Scene("WITH_POD", R"({"objects": [{"name": "Logic",
            "components": [{"type": "HubLogic"}]}]})");
        SceneManager::Get().UseContent(files.content());
        GameObject* eye = Create("Eye");
        group = eye->AddComponent<CanvasGroup>();
        fader = eye->AddComponent<PlayerScreenFade>();
        fader->m_FadeGroup = group;
        rig = Create("PlayerRig");
        rig->tag = "Player";
        camera = Create("LoadingCamera");
        camera->SetActive(false);
        switcher = Create("Scenes")->AddComponent<MainSceneManager>();
        switcher->LoadWorldScene = false;
        switcher->m_Fader = fader;
        switcher->m_LoadingCamera = camera;
        switcher->m_LoadingCube = Create("Cube")->transform();
        SceneManager::Get().AddListener([this](SceneEvent e, const std::string& scene) {
            const LoadingSettings& s = SceneManager::Get().loading();
            events.push_back({e, scene, engine().time().time, s.backgroundLoadingPriority,
                              s.asyncUploadTimeSlice, s.asyncUploadBufferSize, FaderShown(),
                              FaderAlpha(), camera->activeSelf()});
        });
        // One frame passes before the first request, so the fader and the switcher have started
        // when a test uses them.
        Frame();
    }
    // The path is made up from the scene name and needs no file behind it; the error for a refused
    // scene quotes it.
    static RecordRef<SceneDefinition> Def(const std::string& scene, bool loadingScreen = false) {
        auto def = std::make_shared<SceneDefinition>();
        def->m_Scene = scene;
        def->m_UseLoadingScreen = loadingScreen;
        return RecordRef<SceneDefinition>(def, "records/scenes/" + scene + ".json");
    }
    std::string Active() {
        Scene* s = SceneManager::Get().activeScene();
        return s ? s->name() : "";
    }
    bool FaderShown() const { return fader->fadeRenderer->enabled(); }
    float FaderAlpha() const { return fader->fadeMaterial->GetColor("_Color").a; }
    // Runs the switch to its end; answers the time it took.
    float Finish() {
        // Counted from this call, not from the request, so time a test ran in between is left out.
        const float start = engine().time().time;
        // A switch still running after 10 s fails the test. When no switch runs the condition
        // already holds, so calling this after a refused request is fine.
        EXPECT_TRUE(RunUntil([&] { return !switcher->isLoadingScene; }, 10));
        return engine().time().time - start;
    }
    // The events of the world scenes, as "loaded LEVEL_A" (the base turning active between an
    // unload and a load is left out).
    std::vector<std::string> WorldEvents() const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.scene != "TEST") out.push_back(SceneEventName(e.event) + (" " + e.scene));
        return out;
    }
    // Leaves out the base scene by identity, not by name. Tests compare the whole list, so a scene
    // loaded twice shows up as an extra entry.
    const std::vector<std::string> WorldScenes() {
        std::vector<std::string> names;
        for (Scene* s : engine().LoadedScenes())
            if (s != SceneManager::Get().baseScene()) names.push_back(s->name());
        return names;
    }

    // The fields are filled by position from the braces in the fixture's constructor, so a change
    // of order here must be made there too.
    struct Event {
        SceneEvent event;
        std::string scene;
        double time;
        ThreadPriority priority;
        int slice, buffer;
        bool faderShown;
        float faderAlpha;
        bool camera;
    };

    ContentFixture files;
    CanvasGroup* group = nullptr;
    PlayerScreenFade* fader = nullptr;
    GameObject* rig = nullptr;
    GameObject* camera = nullptr;
    MainSceneManager* switcher = nullptr;
    std::vector<Event> events;
};

TEST_F(SceneSwitchTest, ASwitchFadesOutUnloadsThenLoadsAtPriority100AndFadesBack) {
    EXPECT_EQ(MainSceneManager::Instance.Get(), switcher);
    ASSERT_TRUE(switcher->LoadNewScene(Def("LEVEL_A")));
    const float t0 = engine().time().time;
    EXPECT_TRUE(switcher->isLoadingScene);
    EXPECT_TRUE(FaderShown());
    EXPECT_FALSE(switcher->LoadNewScene(Def("HUB_01"))) << "dropped, not queued";
    const float first = Finish();
    // At least one second passes before the load event, as checked below, and the whole switch may
    // take at most 0.2 s beyond two seconds.
    EXPECT_GE(first, 2.0f);
    EXPECT_LT(first, 2.2f);
    // An ASSERT, because the checks below index events[0] and an empty list must stop the test
    // here.
    ASSERT_EQ(WorldEvents(), (std::vector<std::string>{"loaded LEVEL_A", "active LEVEL_A"}));
    EXPECT_GE(events[0].time - t0, 1.0f) << "the view is black first";
    // Loaded with the loading settings raised, behind an opaque fader.
    EXPECT_EQ(events[0].priority, ThreadPriority::High);
    EXPECT_EQ(events[0].slice, 16);
    EXPECT_EQ(events[0].buffer, 32);
    EXPECT_TRUE(events[0].faderShown);
    EXPECT_FLOAT_EQ(events[0].faderAlpha, 1.0f);
    // This definition does not ask for the loading screen, so the camera stays off and the opaque
    // fader hides the load.
    EXPECT_FALSE(events[0].camera);
    EXPECT_TRUE(log().Contains("LEVEL_A succesfully loaded ! ", LogLevel::Info));
    EXPECT_EQ(switcher->m_CurrentSceneHandle->priority, MainSceneManager::kLoadPriority);
    EXPECT_EQ(switcher->m_LoadedWorldScene, "LEVEL_A");
    EXPECT_EQ(Active(), "LEVEL_A");
    // Back to normal, clear, and the interface shown again.
    const LoadingSettings& s = SceneManager::Get().loading();
    // The same settings read High, 16 and 32 at the load event, so they were raised for the switch
    // only.
    EXPECT_EQ(s.backgroundLoadingPriority, ThreadPriority::Normal);
    EXPECT_EQ(s.asyncUploadTimeSlice, 2);
    EXPECT_EQ(s.asyncUploadBufferSize, 4);
    EXPECT_FALSE(FaderShown());
    EXPECT_FLOAT_EQ(FaderAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // The request refused during the switch left no trace: had it been queued, HUB_01 would be
    // loading or loaded by now.
    EXPECT_EQ(engine().FindScene("HUB_01"), nullptr);

    events.clear();
    ASSERT_TRUE(switcher->LoadNewScene(Def("HUB_01")));
    Finish();
    ASSERT_EQ(WorldEvents(),
              (std::vector<std::string>{"unloaded LEVEL_A", "loaded HUB_01", "active HUB_01"}));
    // Strictly earlier, so the old scene's unload and the new scene's activation cannot fall at
    // the same engine time.
    EXPECT_LT(events.front().time, events.back().time)
        << "unloaded, then assets released, then loaded";
    EXPECT_EQ(WorldScenes(), std::vector<std::string>{"HUB_01"});
    EXPECT_EQ(switcher->m_CurrentSceneDef->m_Scene, "HUB_01");
}

TEST_F(SceneSwitchTest, TheLoadingScreenShowsItsCameraOverAClearViewWhileLoading) {
    ASSERT_TRUE(switcher->LoadNewScene(Def("LEVEL_A", true)));
    // Just past the first second, when the view has gone black and the loading camera takes over.
    RunFor(1.05f);
    EXPECT_TRUE(camera->activeSelf());
    Finish();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].event, SceneEvent::Loaded);
    EXPECT_TRUE(events[0].camera);
    // The opposite of a plain switch, where the fader is opaque at this event: here it must be
    // off, or it would cover the loading camera.
    EXPECT_FALSE(events[0].faderShown) << "the 0.1 s fade cleared the view over the camera";
    EXPECT_FALSE(camera->activeSelf());
}

TEST_F(SceneSwitchTest, TheLoadingCubeTurnsOnlyWhileASwitchRuns) {
    Transform* cube = switcher->m_LoadingCube.Get();
    switcher->LoadNewScene(Def("LEVEL_A"));
    // Shorter than the two seconds a switch takes, so the cube is read while the switch still
    // runs.
    RunFor(1.0f);
    // 8 degrees after 1 s is a turn of about 8 degrees a second round z.
    EXPECT_NEAR(cube->localEulerAngles().z, 8.0f, 0.3f);
    Finish();
    const float z = cube->localEulerAngles().z;
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(cube->localEulerAngles().z, z);
}

TEST_F(SceneSwitchTest, AReloadWaitsForNoSwitchAndNeedsASceneRequestedBefore) {
    EXPECT_FALSE(switcher->ReloadCurrentScene()) << "nothing requested yet";
    EXPECT_FALSE(switcher->isLoadingScene);
    switcher->LoadNewScene(Def("LEVEL_A"));
    EXPECT_FALSE(switcher->ReloadCurrentScene()) << "a second switch would load a second copy";
    Finish();
    events.clear();
    ASSERT_TRUE(switcher->ReloadCurrentScene());
    Finish();
    // The same name is unloaded before it is loaded, so a reload never holds two copies, and the
    // list below has one entry.
    EXPECT_EQ(WorldEvents(),
              (std::vector<std::string>{"unloaded LEVEL_A", "loaded LEVEL_A", "active LEVEL_A"}));
    EXPECT_EQ(WorldScenes(), std::vector<std::string>{"LEVEL_A"});
}

TEST_F(SceneSwitchTest, AMissingOrEmptySceneIsRefusedAndTheCurrentSceneStays) {
    switcher->LoadNewScene(Def("LEVEL_A"));
    Finish();
    EXPECT_FALSE(switcher->LoadNewScene(Def("NOWHERE_01")));
    EXPECT_TRUE(log().Contains(
        "No scene \"NOWHERE_01\" to load (records/scenes/NOWHERE_01.json); the current scene stays",
        LogLevel::Error));
    // Two kinds of empty request: a definition whose scene name is empty, and a reference with no
    // definition at all.
    EXPECT_FALSE(switcher->LoadNewScene(Def("")));
    EXPECT_FALSE(switcher->LoadNewScene(RecordRef<SceneDefinition>()));
    EXPECT_FALSE(switcher->isLoadingScene);
    // Longer than a full switch, which stays under 2.2 s, so a switch started by a refused request
    // would have changed the scenes by now.
    RunFor(2.5f);
    EXPECT_EQ(WorldScenes(), std::vector<std::string>{"LEVEL_A"});
    // A refused request must not replace the current definition either, since it names the scene
    // the player is still in.
    EXPECT_EQ(switcher->m_CurrentSceneDef->m_Scene, "LEVEL_A");
}

TEST_F(SceneSwitchTest, ScenesLoadedByNameGoWithTheirWorldScene) {
    switcher->LoadNewScene(Def("WITH_POD"));
    Finish();
    EXPECT_EQ(WorldScenes(), (std::vector<std::string>{"WITH_POD", "POD_01"}));
    // This one request must take away both WITH_POD and POD_01, although the switcher was asked
    // only for the first.
    switcher->LoadNewScene(Def("HUB_01"));
    Finish();
    EXPECT_EQ(WorldScenes(), std::vector<std::string>{"HUB_01"});
    switcher->LoadNewScene(Def("WITH_POD"));
    Finish();
    EXPECT_EQ(WorldScenes(), (std::vector<std::string>{"WITH_POD", "POD_01"}))
        << "the second visit loads one pod scene again";
}

TEST_F(SceneSwitchTest, TheRigSeatedInAWorldSceneIsHandedBackToTheBaseWhenItUnloads) {
    switcher->LoadNewScene(Def("LEVEL_A"));
    Finish();
    Transform* seat = engine().FindScene("LEVEL_A")->FindByPath("A")->transform();
    // Parenting moves the rig into the seat's scene, so unloading LEVEL_A would take the rig along
    // unless it is detached first.
    rig->transform()->SetParent(seat, true);
    EXPECT_EQ(rig->scene()->name(), "LEVEL_A");
    switcher->LoadNewScene(Def("HUB_01"));
    Finish();
    ASSERT_NE(rig->scene(), nullptr);
    EXPECT_EQ(rig->scene(), SceneManager::Get().baseScene());
    EXPECT_EQ(rig->transform()->parent(), nullptr);
}

// What a hub entry's confirm answers; false exactly when no switch starts.
TEST_F(SceneSwitchTest, AnEntryLoadsOnlyWhenUnlockedKnownAndTheManagerIsFree) {
    // 0 means unlocked and 1 locked. Locked_x is left out of the store, for the case of a missing
    // key.
    store().SetInt("Locked_a", 0);
    store().SetInt("Locked_b", 1);
    auto entry = [&](const std::string& key, bool always) {
        // Created inactive so the lock is read (when it wakes) with the fields in place.
        GameObject* go = Create("Entry");
        go->SetActive(false);
        auto* e = go->AddComponent<SimpleSceneLoading>();
        e->m_LockKey = key;
        e->m_AlwaysUnlocked = always;
        e->m_DefaultScene = Def("LEVEL_A");
        go->SetActive(true);
        return e;
    };
    // busy starts another switch just before the entry is confirmed. errors is the exact number of
    // error messages expected, so a plain refusal must log none and a missing key just one.
    struct Case {
        const char* what;
        std::string key;
        bool always;
        bool busy;
        bool expected;
        int errors;
    };
    const std::vector<Case> cases = {
        {"unlocked", "Locked_a", false, false, true, 0},
        {"locked", "Locked_b", false, false, false, 0},
        {"locked but always unlocked", "Locked_b", true, false, true, 0},
        {"lock key missing from the store", "Locked_x", false, false, false, 1},
        {"manager mid-switch", "Locked_a", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimpleSceneLoading* e = entry(c.key, c.always);
        if (c.busy) switcher->LoadNewScene(Def("HUB_01"));
        // Cleared after the entry has woken and any busy switch has been requested, so the counts
        // below cover only what LoadDefaultScene logs.
        log().Clear();
        EXPECT_EQ(e->LoadDefaultScene(), c.expected);
        // Expected in each case, refused ones included, so the message cannot depend on the lock
        // or on a free manager.
        EXPECT_TRUE(log().Contains("Trying to load scene for level LEVEL_A", LogLevel::Warning));
        EXPECT_EQ(log().Count(LogLevel::Error), c.errors);
        // Ends the switch that this case started, so the next one finds the manager free.
        Finish();
    }
    Destroy(switcher->gameObject());
    Frame();
    // Locked_a is unlocked and loaded in the first case, so only the missing manager can refuse it
    // here.
    EXPECT_FALSE(entry("Locked_a", false)->LoadDefaultScene()) << "no manager";
}

}  // namespace
}  // namespace gatehold::test
