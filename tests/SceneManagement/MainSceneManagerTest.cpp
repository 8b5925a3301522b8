// The scene switcher as far as a level leaves for its next scene: the old world scene goes, the
// new one is loaded on top of the base and made active, and requests during a switch drop.
#include <gtest/gtest.h>

#include <memory>

#include "SceneManagement/MainSceneManager.h"
#include "platform/scene/ContentFixture.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/World.h"

using namespace platform;

namespace gatehold::test {
namespace {

class SceneManagerSwitchTest : public WorldTest {
  protected:
    SceneManagerSwitchTest() {
        files.Scene("LEVEL_A", R"({"objects": [{"name": "A"}]})");
        files.Scene("HUB_01", R"({"objects": [{"name": "Hub"}]})");
        SceneManager::Get().UseContent(files.content());
        switcher = Create("Scenes")->AddComponent<MainSceneManager>();
    }
    static RecordRef<SceneDefinition> Def(const std::string& scene) {
        auto def = std::make_shared<SceneDefinition>();
        def->m_Scene = scene;
        return RecordRef<SceneDefinition>(def, "test/" + scene);
    }
    std::string Active() {
        Scene* s = SceneManager::Get().activeScene();
        return s ? s->name() : "";
    }

    ContentFixture files;
    MainSceneManager* switcher = nullptr;
};

TEST_F(SceneManagerSwitchTest, ASwitchReplacesTheWorldSceneAndDropsRequestsMeanwhile) {
    EXPECT_EQ(MainSceneManager::Instance, switcher);
    switcher->LoadNewScene(Def("LEVEL_A"));
    EXPECT_TRUE(switcher->isLoadingScene);
    switcher->LoadNewScene(Def("HUB_01"));  // dropped, not queued
    Frames(2);
    EXPECT_FALSE(switcher->isLoadingScene);
    EXPECT_EQ(Active(), "LEVEL_A");
    EXPECT_EQ(switcher->m_CurrentSceneDef->m_Scene, "LEVEL_A");
    EXPECT_EQ(engine().FindScene("HUB_01"), nullptr);

    switcher->LoadNewScene(Def("HUB_01"));
    Frames(2);
    EXPECT_EQ(Active(), "HUB_01");
    EXPECT_EQ(engine().FindScene("LEVEL_A"), nullptr);
    EXPECT_EQ(switcher->m_LoadedWorldScene, "HUB_01");
}

TEST_F(SceneManagerSwitchTest, ASceneTheTableLacksIsRefusedAndTheWorldSceneStays) {
    switcher->LoadNewScene(Def("LEVEL_A"));
    Frames(2);
    switcher->LoadNewScene(Def("HUB_02"));
    EXPECT_FALSE(switcher->isLoadingScene);
    Frames(2);
    EXPECT_EQ(Active(), "LEVEL_A") << "not unloaded into nothing";
    EXPECT_TRUE(log().Contains("No scene \"HUB_02\" in the scene table; the switch does not happen",
                               LogLevel::Error));
}

TEST_F(SceneManagerSwitchTest, ADefinitionWithoutASceneIsIgnored) {
    switcher->LoadNewScene(Def(""));
    switcher->LoadNewScene(RecordRef<SceneDefinition>());
    EXPECT_FALSE(switcher->isLoadingScene);
}

}  // namespace
}  // namespace gatehold::test
