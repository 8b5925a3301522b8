/*
 * Loads render components from scene and material text and compares the fields with what the data
 * says. The fixture writes two material files, Load hands its content to the scene manager and
 * parses a scene from a string, and Get finds a component by object path. Materials are resolved
 * by path during loading, so content has to be in use before the scene text is read. Broken data
 * yields no scene but a list of located errors. The last test leaves the fixture's files and reads
 * the content folder of the project.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VideoPlayer.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;
using ::testing::ElementsAre;

class RenderDataTest : public WorldTest {
  protected:
    // The tag is added to the project settings before any scene is loaded, since the Head object
    // below uses it. The material files also have to exist by then, because the scenes name them
    // by path.
    RenderDataTest() {
        files.settings().tags.push_back("MainCamera");
        files.Write("materials/body.json", R"({"type": "Material", "name": "Body",
            "floats": {"_Amount": 0}, "colors": {"_Color": [1, 0.5, 0.25]},
            "vectors": {"_Wind": [1, 0, 0, 2]}, "textures": {"_MainTex": "textures/body"}})");
        files.Write("materials/bar.json", R"({"type": "Material", "floats": {"_HealthLevel": 1}})");
    }
    // Returns null when the text has errors, and lists them in errors if a list is given. The last
    // argument is the path the text is loaded under, although no such file is written here.
    Scene* Load(const std::string& json, LoadErrors* errors = nullptr) {
        SceneManager::Get().UseContent(files.content());
        return SceneManager::Get().LoadSceneFromText("Level", json, errors, "scenes/level.json");
    }
    // Gives null both for an unknown path and for a missing component, so a test that dereferences
    // the result directly depends on the scene text containing both.
    template <class T>
    T* Get(Scene& s, const std::string& path) {
        GameObject* go = s.FindByPath(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    ContentFixture files;
};

// One scene with an example of each component type under test. Body and Mask name the same
// material file on purpose of the sharing check, and Body has a null slot. Enums are written by
// name and colors as three numbers or as hex text. Light and Image call their kind lightType and
// imageType, because the key type already names the component.
constexpr const char* kEveryType = R"({"objects": [
  {"name": "Enemy", "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "sharedMesh": "small_body",
        "materials": ["materials/body.json", null]}]},
    {"name": "Mask", "components": [{"type": "MeshRenderer", "enabled": false,
        "sharedMesh": "mask", "materials": ["materials/body.json"]}]},
    {"name": "Bar", "components": [{"type": "MeshRenderer", "materials": ["materials/bar.json"]}]},
    {"name": "SlowFx", "components": [{"type": "ParticleSystem",
        "main": {"duration": 2, "loop": false, "playOnAwake": false, "startLifetime": 0.5,
                 "stopAction": "Disable"},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]}}]}]},
  {"name": "Arrow", "components": [{"type": "TrailRenderer", "time": 0.3, "emitting": false,
        "startColor": [1, 0, 0], "endColor": "#00FF0080"}]},
  {"name": "Laser", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 10]],
        "startWidth": 0.02, "endWidth": 0.01}]},
  {"name": "Icon", "components": [{"type": "SpriteRenderer", "sprite": "no_ammo", "flipX": true}]},
  {"name": "Torch", "components": [{"type": "Light", "lightType": "Spot", "intensity": 2.5,
        "range": 4, "color": [1, 0.8, 0.6]}]},
  {"name": "Hud", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceCamera"},
                                 {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
   "children": [
    {"name": "Combo", "components": [{"type": "Text", "text": "x2", "fontSize": 48}]},
    {"name": "Bar", "components": [{"type": "Image", "sprite": "bar", "imageType": "Filled",
        "fillMethod": "Horizontal", "fillAmount": 0.25}]}]},
  {"name": "FloatingText", "components": [{"type": "TextMesh", "characterSize": 0.1,
        "gradientPresets": [
          {"name": "Orange", "topLeft": [1, 0.6, 0], "topRight": [1, 0.6, 0],
           "bottomLeft": [1, 0.3, 0], "bottomRight": [1, 0.3, 0]},
          {"name": "Blue", "topLeft": [0.4, 0.7, 1], "topRight": [0.4, 0.7, 1]}]}]},
  {"name": "Screen", "components": [{"type": "VideoPlayer", "clip": "intro", "length": 12.5,
        "playOnAwake": false, "isLooping": true}]},
  {"name": "Head", "tag": "MainCamera", "position": [0, 1.7, 0],
   "components": [{"type": "Camera", "fieldOfView": 90, "nearClipPlane": 0.01,
        "pixelWidth": 1832, "pixelHeight": 1920}]}]})";

TEST_F(RenderDataTest, LoadsEveryTypeFromSceneText) {
    LoadErrors errors;
    Scene* s = Load(kEveryType, &errors);
    ASSERT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());

    auto* body = Get<SkinnedMeshRenderer>(*s, "Enemy/Body");
    auto* mask = Get<MeshRenderer>(*s, "Enemy/Mask");
    ASSERT_TRUE(body && mask);
    EXPECT_EQ(body->sharedMesh, "small_body");
    // The null entry keeps its place in the list, so there are two slots and the second is empty.
    ASSERT_EQ(body->materialCount(), 2);
    EXPECT_EQ(body->GetSharedMaterial(1), nullptr);
    Material* shared = body->sharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(mask->sharedMaterial(), shared) << "one file, one shared material";
    EXPECT_FALSE(mask->enabled());
    EXPECT_EQ(shared->name, "Body");
    // The file gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(shared->GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(shared->GetVector("_Wind"), Vector4(1, 0, 0, 2));
    EXPECT_EQ(shared->GetTexture("_MainTex"), "textures/body");
    EXPECT_EQ(Get<MeshRenderer>(*s, "Enemy/Bar")->sharedMaterial()->GetFloat("_HealthLevel"), 1);

    auto* fx = Get<ParticleSystem>(*s, "Enemy/SlowFx");
    EXPECT_FALSE(fx->main.loop);
    EXPECT_EQ(fx->main.stopAction, ParticleSystemStopAction::Disable);
    ASSERT_EQ(fx->emission.bursts.size(), 1u);
    EXPECT_EQ(fx->emission.bursts[0].count, 12);
    // No frame has run, so this shows the state straight after loading: the system was not
    // started.
    EXPECT_TRUE(fx->isStopped()) << "playOnAwake off";

    auto* trail = Get<TrailRenderer>(*s, "Arrow");
    EXPECT_FLOAT_EQ(trail->time, 0.3f);
    EXPECT_FALSE(trail->emitting);
    // The hex text is read as red, green, blue, alpha: 00, FF, 00 and 80, where hex 80 is 128 of
    // 255.
    EXPECT_EQ(trail->endColor, Color(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(Get<LineRenderer>(*s, "Laser")->GetPosition(1), Vector3(0, 0, 10));
    EXPECT_TRUE(Get<SpriteRenderer>(*s, "Icon")->flipX);
    auto* torch = Get<Light>(*s, "Torch");
    EXPECT_EQ(torch->type, LightType::Spot);
    EXPECT_FLOAT_EQ(torch->intensity, 2.5f);

    EXPECT_EQ(Get<Canvas>(*s, "Hud")->renderMode, RenderMode::ScreenSpaceCamera);
    EXPECT_FALSE(Get<CanvasGroup>(*s, "Hud")->interactable);
    EXPECT_EQ(Get<Text>(*s, "Hud/Combo")->text, "x2");
    auto* bar = Get<Image>(*s, "Hud/Bar");
    EXPECT_EQ(bar->imageType, ImageType::Filled);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    // The image sets no color of its own and counts as opaque, so the 0.5 comes from the
    // CanvasGroup on Hud above it.
    EXPECT_FLOAT_EQ(bar->alpha(), 0.5f);

    auto* floating = Get<TextMesh>(*s, "FloatingText");
    ASSERT_EQ(floating->gradientPresets.size(), 2u);
    // Blue gives only its two top corners in the data, which makes it the preset that shows the
    // defaults of the bottom ones.
    EXPECT_TRUE(floating->SetGradientPreset("Blue"));
    EXPECT_EQ(floating->colorGradient.topLeft, Color(0.4f, 0.7f, 1, 1));
    EXPECT_EQ(floating->colorGradient.bottomLeft, Color::White()) << "unset corners are white";
    // Asking for the base type Text finds the TextMesh, and it is the same object.
    EXPECT_EQ(s->FindByPath("FloatingText")->GetComponent<Text>(), floating);

    auto* video = Get<VideoPlayer>(*s, "Screen");
    EXPECT_FLOAT_EQ(video->length, 12.5f);
    EXPECT_FALSE(video->isPlaying());

    // The camera is found through the tag from the data, without any setup in the test.
    Camera* head = Camera::main();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject()->name, "Head");
    EXPECT_EQ(head->pixelWidth, 1832);
    // The point lies straight ahead at the camera's height of 1.7, so it lands in the middle of
    // the 1832 pixel width: 916.
    EXPECT_NEAR(head->WorldToScreenPoint(Vector3(0, 1.7f, 3)).x, 916, 0.01f);
}

TEST_F(RenderDataTest, VideoEndRunsTheCallsConfiguredInData) {
    // playOnAwake is left out, so the video starts by itself. The call names its target object,
    // the method and the arguments, and is bound from text with no listener added in code.
    Scene* s = Load(R"({"objects": [{"name": "Curtain"},
        {"name": "Screen", "components": [{"type": "VideoPlayer", "clip": "outro", "length": 0.5,
            "onLoopPointReached": [{"target": "Curtain", "call": "SetActive", "args": [false]}]}]}]})");
    ASSERT_NE(s, nullptr);
    GameObject* curtain = s->FindByPath("Curtain");
    // 0.5 s is 36 frames. After 35 the curtain must still be there, and the next frame ends the
    // clip and runs the call.
    Frames(35);
    EXPECT_TRUE(curtain->activeSelf());
    Frame();
    EXPECT_FALSE(curtain->activeSelf()) << "on the frame the clip reaches its length";
}

TEST_F(RenderDataTest, BadRenderDataListsEveryError) {
    LoadErrors errors;
    // Four faults in three components: a file that does not exist, a number in place of a path,
    // and two unknown enum names. Loading gives no scene, yet reads on past each fault.
    EXPECT_EQ(Load(R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "materials": ["materials/missing.json", 3]},
        {"type": "ParticleSystem", "main": {"stopAction": "Explode"}},
        {"type": "Light", "lightType": "Laser"}]}]})",
                   &errors),
              nullptr);
    std::vector<std::string> texts;
    for (const LoadError& e : errors)
        texts.push_back(e.ToString());
    // The exact count catches both a loader that gives up after the first fault and one that
    // reports a fault twice. The order is that of the text, so the checks below can go by index.
    ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
    // Each error carries the path to the faulty value, with list positions counted from 0: first
    // object, first component, first material.
    EXPECT_THAT(texts[0], ::testing::HasSubstr("/objects/0/components/0/materials/0"));
    EXPECT_THAT(texts[0], ::testing::HasSubstr("materials/missing.json"));
    EXPECT_THAT(texts[1], ::testing::HasSubstr("/objects/0/components/0/materials/1: expected a "
                                               "material path or null"));
    EXPECT_THAT(texts[2], ::testing::HasSubstr("/objects/0/components/1/main/stopAction"));
    EXPECT_THAT(texts[3], ::testing::HasSubstr("/objects/0/components/2/lightType"));
}

TEST_F(RenderDataTest, VisibleTypesAppearInSnapshotsAndShippedMaterialsLoad) {
    for (const char* name :
         {"MeshRenderer", "SkinnedMeshRenderer", "SpriteRenderer", "TrailRenderer", "LineRenderer",
          "ParticleSystem", "Light", "Text", "TextMesh", "Image"}) {
        const TypeInfo* type = TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->ShownInSnapshots()) << name;
    }
    // These types are registered too, but have to report false. A type moved from one list to the
    // other changes what snapshots contain.
    for (const char* name : {"Camera", "CanvasGroup", "Canvas", "VideoPlayer"})
        EXPECT_FALSE(TypeRegistry::Find(name)->ShownInSnapshots()) << name;

    LoadErrors errors;
    // Replaces the content in use with the folder named by a macro from the build, so the rows
    // below test real files and fail when one is renamed or edited.
    SceneManager::Get().UseContent(Content::Open(GATEHOLD_CONTENT_DIR, errors));
    // Loading the records below adds to the same list, so it has to be empty here for the first
    // entry to describe the record that failed.
    ASSERT_TRUE(errors.empty());
    // Each row is a material file, a float it must define and the value it must start with.
    const struct {
        const char* path;
        const char* property;
        float value;
    } shipped[] = {{"materials/enemy_dissolve.json", "_Amount", 0},
                   {"materials/enemy_body.json", "_Amount", 0},
                   {"materials/life_bar.json", "_HealthLevel", 1},
                   {"materials/spawn_portal.json", "_Off", 1},
                   {"materials/boss.json", "_FlashAmount", 0}};
    for (const auto& m : shipped) {
        RecordRef<Material> record = SceneManager::Get().LoadRecord<Material>(m.path, &errors);
        ASSERT_TRUE(record) << m.path << ": " << (errors.empty() ? "" : errors.front().ToString());
        // A missing float reads as 0, which is also the expected value in three of the rows.
        // Without this check those rows would pass on a file that lacks the property.
        EXPECT_TRUE(record->HasFloat(m.property)) << m.path;
        EXPECT_EQ(record->GetFloat(m.property), m.value) << m.path;
    }
}

}  // namespace
}  // namespace gatehold::test
