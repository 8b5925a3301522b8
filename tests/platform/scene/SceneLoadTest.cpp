/*
 * Covers loading and unloading scenes: the timing and order of asynchronous operations, how
 * references, templates and records resolve, and the exact errors for bad input. A test writes
 * JSON through the content fixture, hands it to the scene manager with Use and then loads by name
 * or directly from text. Asynchronous requests take effect in a later Frame, while the Now
 * variants finish inside the call. Hooks leave lines in a journal shared between tests, which is
 * how their order is checked and how failed loads are shown to run none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/FindObjects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/TestTypes.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using ::testing::ElementsAre;

class SceneLoadTest : public WorldTest {
  protected:
    SceneLoadTest() { Journal().clear(); }
    ~SceneLoadTest() override { Journal().clear(); }

    SceneManager& manager() { return SceneManager::Get(); }
    // Tests write their scenes first and then call this; a test that adds scenes later calls it
    // again before loading them.
    void Use() { manager().UseContent(files.content()); }
    // Gives null both for a scene that is not loaded and for a path that matches nothing, so a
    // test must check the result before using it.
    GameObject* Find(const std::string& scene, const std::string& path) {
        Scene* s = engine().FindScene(scene);
        return s ? s->FindByPath(path) : nullptr;
    }
    // Passes on the null from Find, so null means that the scene, the object or the component is
    // absent.
    template <class T>
    T* Get(const std::string& scene, const std::string& path) {
        GameObject* go = Find(scene, path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    ContentFixture files;
};

// A and B refer to each other, so whichever is created first names an object that does not exist
// yet. Both links can resolve only once all the objects have been created.
constexpr const char* kPair = R"({"objects": [
    {"name": "A", "components": [{"type": "TestProbe", "partner": "B:TestProbe"}]},
    {"name": "B", "components": [{"type": "TestProbe", "partner": "A:TestProbe"}]}]})";

TEST_F(SceneLoadTest, AsyncLoadCompletesNextFrameWithCallbackBetweenOnEnableAndStart) {
    files.Scene("Level", kPair);
    Use();
    // The callback writes into the same journal as the hooks, which places completion exactly
    // between OnEnable and Start.
    auto op = manager().LoadSceneAsync("Level", 0, [](SceneOperation& o) {
        Journal().push_back(o.succeeded() ? "completed" : "failed");
    });
    // The request itself does no visible work: the operation is pending, the scene cannot be found
    // and no hook has run.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().FindScene("Level"), nullptr);
    EXPECT_TRUE(Journal().empty());

    // One frame carries out the whole load, from creating the objects through the callback to
    // Start.
    Frame();
    ASSERT_TRUE(op->isDone());
    ASSERT_NE(op->scene(), nullptr);
    EXPECT_EQ(op->scene()->path(), "scenes/Level.json");
    // References are resolved before any hook; every Awake comes before any OnEnable.
    EXPECT_THAT(Journal(), ElementsAre("Awake A partner=B", "Awake B partner=A", "OnEnable A",
                                       "OnEnable B", "completed", "Start A", "Start B"));
}

TEST_F(SceneLoadTest, RequestsMadeWhileCompletingWaitForTheNextFrame) {
    files.Scene("One", R"({"objects": [{"name": "X"}]})");
    files.Scene("Two", R"({"objects": [{"name": "Y"}]})");
    Use();
    // Declared outside the callback so that the operation requested there can still be examined
    // after the frame that ran it.
    std::shared_ptr<SceneOperation> second;
    manager().LoadSceneAsync("One", 0,
                             [&](SceneOperation&) { second = manager().LoadSceneAsync("Two"); });
    Frame();
    ASSERT_NE(second, nullptr);
    // The second request was made while the first was completing in this frame, and it was not
    // picked up by the same pass.
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(engine().FindScene("Two"), nullptr);
    Frame();
    EXPECT_TRUE(second->isDone());
    EXPECT_NE(engine().FindScene("Two"), nullptr);
}

TEST_F(SceneLoadTest, HigherPriorityCompletesFirstThenRequestOrder) {
    for (const char* name : {"L1", "L2", "L3", "L4"})
        files.Scene(name, R"({"objects": []})");
    Use();
    std::vector<std::string> events;
    manager().AddListener([&](SceneEvent e, const std::string& scene) {
        // Other events are dropped so that the list shows just the order in which loads completed.
        if (e == SceneEvent::Loaded) events.push_back(scene);
    });
    manager().LoadSceneAsync("L1");
    manager().LoadSceneAsync("L2", 5);
    auto l3 = manager().LoadSceneAsync("L3");
    manager().LoadSceneAsync("L4", 5);
    // At the frame the priorities are L3 9, L2 5, L4 5 and L1 0. L2 and L4 tie and keep their
    // request order. Had the priority been fixed at the request, L3 would have come last, behind
    // L1.
    l3->priority = 9;  // may change until the operation runs
    Frame();
    EXPECT_THAT(events, ElementsAre("L3", "L2", "L4", "L1"));
}

TEST_F(SceneLoadTest, ListenersSeeLoadActiveAndUnloadAndTheActiveSceneFallsBackToTheBase) {
    files.Scene("Level", kPair);
    Use();
    std::vector<std::string> events;
    manager().AddListener([&](SceneEvent e, const std::string& scene) {
        events.push_back(std::string(SceneEventName(e)) + " " + scene);
    });
    manager().LoadSceneAsync("Level");
    Frame();
    Scene* level = engine().FindScene("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(manager().activeScene()->name(), "TEST");  // additive: the active scene stays
    // Making Level active first means that unloading it takes away the active scene, which forces
    // the manager to choose another.
    EXPECT_TRUE(manager().SetActiveScene(*level));
    manager().UnloadSceneAsync("Level");
    Frame();
    // The replacement is announced after the unload: a listener hears "unloaded Level" first and
    // "active TEST" second.
    EXPECT_THAT(events,
                ElementsAre("loaded Level", "active Level", "unloaded Level", "active TEST"));
    EXPECT_EQ(manager().baseScene()->name(), "TEST");
}

TEST_F(SceneLoadTest, UnloadDestroysTheObjectsAndTheirReferencesReadEmpty) {
    files.Scene("Level", kPair);
    Use();
    manager().LoadSceneAsync("Level");
    Frame();
    // Held as Refs and not as raw pointers, because they are tested again after their targets are
    // destroyed, when a raw pointer would dangle.
    Ref<Probe> a = Get<Probe>("Level", "A");
    Ref<GameObject> b = Find("Level", "B");
    ASSERT_TRUE(a && b);
    // Drops the hook lines of the load, leaving only those of the unload for the comparison below.
    Journal().clear();
    bool done = false;
    auto op = manager().UnloadSceneAsync("Level", [&](SceneOperation& o) {
        done = o.succeeded();
        Journal().push_back("unloaded");
    });
    EXPECT_TRUE(a && b);  // not inside the call
    Frame();
    EXPECT_TRUE(done);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(engine().FindScene("Level"), nullptr);
    // Teardown runs in reverse of creation, B before A, and each object gets both OnDisable and
    // OnDestroy before the next one starts. The callback comes after all of them.
    EXPECT_THAT(Journal(), ElementsAre("OnDisable B", "OnDestroy B", "OnDisable A", "OnDestroy A",
                                       "unloaded"));
}

TEST_F(SceneLoadTest, AWorldSceneResetsTimeSinceLevelLoadAndTheBaseSceneDoesNot) {
    files.Scene("Level", kPair);
    Use();
    // Lets the clock move away from zero first; otherwise the zero expected after the load would
    // prove nothing.
    Frames(10);
    manager().LoadSceneAsync("Level");
    Frame();
    // The frame that completes the load reads exactly zero, and the frame after it reads one
    // frame's length.
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), kFrame);
}

// A plain TEST with its own Engine, since the world fixture already has TEST as its base scene and
// anything loaded there would come second.
TEST(SceneLoadBase, TheFirstSceneLoadedIsTheBaseAndKeepsTheLevelClock) {
    ContentFixture files;
    files.Scene("BASE", R"({"objects": [{"name": "Rig"}]})");
    Engine engine;
    SceneManager::Get().UseContent(files.content());
    // Half a second passes before the load. The clock still reads 0.5 afterwards, so the first
    // scene did not restart it.
    engine.Frame(0.5f);
    ASSERT_NE(SceneManager::Get().LoadSceneNow("BASE"), nullptr);
    EXPECT_EQ(SceneManager::Get().baseScene()->name(), "BASE");
    EXPECT_EQ(SceneManager::Get().activeScene()->name(), "BASE");
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.5f);
}

TEST_F(SceneLoadTest, FailedAsyncLoadReportsEveryErrorAndLogsThem) {
    // Two independent mistakes in two objects: the load must go on after the first to report the
    // second as well.
    files.Scene("Broken", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]},
                                          {"name": "B", "tag": "Boss"}]})");
    Use();
    auto op = manager().LoadSceneAsync("Broken");
    auto missing = manager().LoadSceneAsync("Nowhere");
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // A failed operation still counts as done, so callers must ask succeeded() before using the
    // scene, which is null here.
    EXPECT_EQ(op->scene(), nullptr);
    std::vector<std::string> lines;
    for (const auto& e : op->errors())
        lines.push_back(e.ToString());
    EXPECT_THAT(lines,
                ElementsAre("scenes/Broken.json: /objects/0/components/0/type: unknown component "
                            "type \"Nope\"",
                            "scenes/Broken.json: /objects/1/tag: undeclared tag \"Boss\" (declare "
                            "it in project.json)"));
    // A name that is not in the scene table is reported against project.json, as there is no scene
    // file to point at.
    ASSERT_EQ(missing->errors().size(), 1u);
    EXPECT_EQ(missing->errors()[0].ToString(),
              "project.json: /scenes: no scene named \"Nowhere\" in the scene table");
    EXPECT_TRUE(log().Contains(lines[0], LogLevel::Error));
    EXPECT_EQ(engine().FindScene("Broken"), nullptr);
}

// A scene whose objects nest `depth` levels deep through "children".
std::string NestedScene(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

TEST_F(SceneLoadTest, TextPastTheDocumentAndDeepNestingAreClearErrors) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // the one error, after "scenes/Bad.json: "
    };
    // The path of the first object past the limit. The document is level 1 and "objects" level 2,
    // and each nested object adds two levels, itself and its children list. Object 255 is
    // therefore level 511 and its list level 512, so object 256 is level 513, reached after 255
    // steps of "/0/children" and a final "/0".
    const std::string tooDeep = "/objects" + [] {
        std::string p;
        for (int i = 0; i < 255; ++i)
            p += "/0/children";
        return p + "/0";
    }();
    const Case cases[] = {
        {"a NUL, then garbage", std::string(R"({"objects": []})") + '\0' + "garbage",
         "/: malformed JSON: a NUL byte at line 1, column 16 (byte 15)"},
        {"a NUL on a later line", std::string("{\"objects\":\n []}\n") + '\0',
         "/: malformed JSON: a NUL byte at line 3, column 1 (byte 17)"},
        {"a second document", R"({"objects": []} {})",
         "/: malformed JSON: parse error at line 1, column 17: syntax error while parsing value - "
         "unexpected '{'; expected end of input"},
        // 20,000 levels once overflowed the stack; memory grew with the square of the depth.
        {"20,000 nested objects", NestedScene(20000),
         tooDeep + ": nested deeper than 512 levels of objects and arrays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the same scene file, so the content is handed over again before
        // loading.
        files.Scene("Bad", c.text);
        Use();
        auto op = manager().LoadSceneAsync("Bad");
        Frame();
        ASSERT_TRUE(op->isDone());
        EXPECT_FALSE(op->succeeded());
        // Exactly one error is expected: what follows the first bad position must not add more.
        ASSERT_EQ(op->errors().size(), 1u);
        EXPECT_EQ(op->errors()[0].ToString(), "scenes/Bad.json: " + c.error);
    }
    // Deep, but within the bound: 200 levels load.
    files.Scene("Deep", NestedScene(200));
    Use();
    auto op = manager().LoadSceneAsync("Deep");
    Frame();
    ASSERT_TRUE(op->succeeded());
    // The walk starts here, at the outermost object, and follows first children down to the
    // innermost.
    const GameObject* deepest = op->scene()->objects().front().get();
    // Starts at 1 to count the outermost object itself. With 200 objects the innermost children
    // list is level 2 + 2 * 200 = 402, under the limit of 512.
    int depth = 1;
    for (const Transform* t = deepest->transform(); t->childCount() > 0; t = t->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, 200);
}

TEST_F(SceneLoadTest, TemplatesNestedDeeperThanThirtyTwoFilesAreAnError) {
    // Each template's root holds the next: a chain of 40.
    for (int i = 0; i < 40; ++i)
        files.Write("prefabs/t" + std::to_string(i) + ".json",
                    R"({"name": "T", "children": [{"prefab": "prefabs/t)" + std::to_string(i + 1) +
                        R"(.json"}]})");
    // The end of the chain exists, so the load fails because of the depth and not because of an
    // unreadable file.
    files.Write("prefabs/t40.json", R"({"name": "Last"})");
    files.Scene("Deep", R"({"objects": [{"prefab": "prefabs/t0.json"}]})");
    Use();
    auto op = manager().LoadSceneAsync("Deep");
    Frame();
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    std::string chain;
    // Names t0 to t31, which are the 32 files allowed to be open at once. The expected text then
    // ends with t32, the 33rd, and the error belongs to t31, the file that asks for it.
    for (int i = 0; i <= 31; ++i)
        chain += "prefabs/t" + std::to_string(i) + ".json -> ";
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(op->errors().empty());
    EXPECT_EQ(op->errors().front().ToString(),
              "prefabs/t31.json: /children/0/prefab: templates and records nested deeper than 32 "
              "files: " +
                  chain + "prefabs/t32.json");
}

// ---------------------------------------------------------------------------------------------
// References

TEST_F(SceneLoadTest, ReferencesOfEveryKindResolve) {
    // A separate scene that the Level scene reaches with an absolute path.
    files.Scene("BASE",
                R"({"objects": [{"name": "PlayerRig", "children": [{"name": "LeftHand"}]}]})");
    files.Write("prefabs/spawn.json", R"({"name": "Spawn"})");
    // The record names the same template file as the probe's spawn field, so the test can check
    // that both end up with one object.
    files.Write("data/wave.json",
                R"({"type": "TestWave", "title": "first", "count": 3, "enemy": "prefabs/spawn.json",
                    "delays": [1, 2]})");
    // A plain path is looked up in the scene itself, while a leading slash is followed by a scene
    // name. P refers to Q, which stands later in the file, and to /Level/Gate in the very scene
    // being loaded, so both forward references and the scene's own name must work.
    files.Scene("Level", R"({"objects": [
        {"name": "Gate", "children": [
            {"name": "LifeBar", "components": [{"type": "TestMarker", "mark": 4}]}]},
        {"name": "P", "components": [{"type": "TestProbe",
            "target": "Gate/LifeBar", "anchor": "Gate", "partner": "Q", "marked": "Gate/LifeBar",
            "list": ["Gate", null, "/BASE/PlayerRig/LeftHand"], "spawn": "prefabs/spawn.json",
            "wave": "data/wave.json", "stats": {"hp": 3, "marker": "/Level/Gate"}}]},
        {"name": "Q", "components": [{"type": "TestProbe", "wave": "data/wave.json",
                                       "partner": null}]}]})");
    Use();
    // BASE has to be loaded first, since an absolute path into a scene that is not loaded is an
    // error.
    ASSERT_NE(manager().LoadSceneNow("BASE"), nullptr);
    ASSERT_NE(manager().LoadSceneNow("Level"), nullptr);
    Probe* p = Get<Probe>("Level", "P");
    Probe* q = Get<Probe>("Level", "Q");
    ASSERT_TRUE(p && q);
    EXPECT_EQ(p->target.Get(), Find("Level", "Gate/LifeBar"));
    // The path names an object, but the field holds a Transform, so the object's Transform is what
    // gets stored.
    EXPECT_EQ(p->anchor.Get(), Find("Level", "Gate")->transform());
    EXPECT_EQ(p->partner.Get(), q);
    ASSERT_TRUE(p->marked);
    // The field asks for an interface. The path names only the object, and the component that
    // implements the interface is found on it.
    EXPECT_EQ(p->marked->Mark(), 4);
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].Get(), Find("Level", "Gate"));
    // A null entry in a list stays as an empty reference and keeps its place, so the third path is
    // still at index 2.
    EXPECT_FALSE(p->list[1]);
    EXPECT_EQ(p->list[2].Get(), Find("BASE", "PlayerRig/LeftHand"));
    EXPECT_EQ(p->stats.hp, 3);
    EXPECT_EQ(p->stats.speed, 1.5f);  // unset: the constructor's value
    EXPECT_EQ(p->stats.marker.Get(), Find("Level", "Gate"));
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->name, "Spawn");
    // Spawn is not marked inactive in its file, yet as a template it does not count as active in a
    // hierarchy.
    EXPECT_FALSE(p->spawn->activeInHierarchy());
    EXPECT_EQ(p->spawn.path(), "prefabs/spawn.json");
    // One record per file, shared; its own template is the library's.
    ASSERT_TRUE(p->wave);
    EXPECT_EQ(p->wave.get(), q->wave.get());
    EXPECT_EQ(p->wave->title, "first");
    EXPECT_THAT(p->wave->delays, ElementsAre(1, 2));
    // Compares addresses: the record and the probe share one loaded template.
    EXPECT_EQ(p->wave->enemy.get(), p->spawn.get());
    EXPECT_FALSE(q->partner);
}

TEST_F(SceneLoadTest, TemplateInstancesCopyTheTemplateApplyOverridesAndRemapInsideReferences) {
    // Inside a template, "." is the template's root and other paths start from that root, so Body
    // writes "Body/Head" for its own child.
    files.Write("prefabs/enemy.json", R"({"name": "Enemy", "layer": "Enemy", "children": [
        {"name": "Body", "components": [{"type": "TestProbe", "partner": ".:TestProbe",
                                          "target": "Body/Head", "count": 1}],
         "children": [{"name": "Head"}]}],
        "components": [{"type": "TestProbe", "partner": "Body:TestProbe", "label": "root"}]})");
    // An override key is an object path, optionally followed by a colon and a component type. An
    // empty path before the colon means the root, and a key without a colon changes the object
    // itself. The second instance gives no name and so keeps the template's, and its extra child
    // is added to the children the template brings.
    files.Scene("Level", R"({"objects": [
        {"prefab": "prefabs/enemy.json", "name": "Enemy 1", "position": [1, 0, 2],
         "overrides": {"Body:TestProbe": {"count": 5}, ":TestProbe": {"label": "first"},
                       "Body/Head": {"active": false}}},
        {"prefab": "prefabs/enemy.json", "tag": "Enemy",
         "children": [{"name": "Extra"}]}]})");
    Use();
    ASSERT_NE(manager().LoadSceneNow("Level"), nullptr);
    GameObject* one = Find("Level", "Enemy 1");
    GameObject* two = Find("Level", "Enemy");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->transform()->localPosition(), Vector3(1, 0, 2));
    // The template names its layer as text; the object holds its number.
    EXPECT_EQ(one->layer, 8);
    EXPECT_EQ(two->tag, "Enemy");
    EXPECT_NE(two->transform()->Find("Extra"), nullptr);

    Probe* oneRoot = one->GetComponent<Probe>();
    Probe* oneBody = one->transform()->Find("Body")->gameObject()->GetComponent<Probe>();
    Probe* twoBody = two->transform()->Find("Body")->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(oneRoot->label, "first");
    EXPECT_EQ(two->GetComponent<Probe>()->label, "root");
    EXPECT_EQ(oneBody->count, 5);
    // The override of the first instance must not reach the second, which keeps the template's
    // count.
    EXPECT_EQ(twoBody->count, 1);
    EXPECT_FALSE(one->transform()->Find("Body/Head")->gameObject()->activeSelf());
    // Each instance's references lead into its own copy, never into the template.
    EXPECT_EQ(oneRoot->partner.Get(), oneBody);
    EXPECT_EQ(oneBody->partner.Get(), oneRoot);
    EXPECT_EQ(oneBody->target.Get(), one->transform()->Find("Body/Head")->gameObject());
    EXPECT_EQ(twoBody->partner.Get(), two->GetComponent<Probe>());

    Template enemy = manager().templates().Find("prefabs/enemy.json");
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(enemy->activeInHierarchy());
    // Two instances, yet one entry: the template file is loaded once and copied for each use.
    EXPECT_EQ(manager().templates().size(), 1u);
    // Templates never ran a hook and are never found.
    EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(),
                            [](const std::string& j) { return j.rfind("Awake ", 0) == 0; }),
              4);
    // Passing true includes inactive objects, so the template's two probes would turn up here if
    // searches covered the library. Four is two probes for each of the two instances.
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 4u);
}

TEST_F(SceneLoadTest, ATemplateFieldMayNameItsOwnFile) {
    // The spawn field only refers to a template and does not copy it, so naming its own file
    // causes no endless expansion. The same path under "prefab" among its children would be an
    // inclusion and an error.
    files.Write("prefabs/splitter.json",
                R"({"name": "Splitter", "components": [{"type": "TestProbe",
                    "spawn": "prefabs/splitter.json"}]})");
    files.Scene("Level", R"({"objects": [{"prefab": "prefabs/splitter.json"}]})");
    Use();
    ASSERT_NE(manager().LoadSceneNow("Level"), nullptr);
    Probe* live = Get<Probe>("Level", "Splitter");
    ASSERT_TRUE(live && live->spawn);
    // A template field is not remapped to the instance: it still leads to the library's template,
    // whose own field leads back to itself.
    EXPECT_EQ(live->spawn.get(), manager().templates().Find("prefabs/splitter.json").get());
    EXPECT_EQ(live->spawn->GetComponent<Probe>()->spawn.get(), live->spawn.get());
}

TEST_F(SceneLoadTest, FirstObjectOfTypeIsTheFirstCreatedOfTheLoadedScenes) {
    // The inactive marker comes first in the file, so results with and without inactive objects
    // differ: 1 and 2.
    files.Scene("Level", R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "TestMarker", "mark": 1}]},
        {"name": "On", "components": [{"type": "TestMarker", "mark": 2}]}]})");
    files.Scene("Later", R"({"objects": [{"name": "L", "components": [{"type": "TestMarker",
                                                                        "mark": 3}]}]})");
    Use();
    // Loaded before Level on purpose: its marker is created first and wins although "Level" is
    // written first.
    ASSERT_NE(manager().LoadSceneNow("Later"), nullptr);
    ASSERT_NE(manager().LoadSceneNow("Level"), nullptr);
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->mark, 3);
    EXPECT_EQ(FindFirstObjectOfType<IMarked>()->Mark(), 3);
    // Takes effect inside the call, so the next search already no longer sees the marker with 3.
    manager().UnloadSceneNow("Later");
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->mark, 2);
    EXPECT_EQ(FindFirstObjectOfType<Marker>(true)->mark, 1);
    // Created last, in the base scene: still after the level's.
    GameObject* base = Create("InBase");
    base->AddComponent<Marker>()->mark = 9;
    EXPECT_EQ(FindFirstObjectOfType<Marker>()->mark, 2);
    EXPECT_EQ(FindFirstObjectOfType<IMarked>()->Mark(), 2);
    std::vector<int> marks;
    for (const Marker* m : FindObjectsOfType<Marker>(true))
        marks.push_back(m->mark);
    // The full list follows the same order as the search for the first: the level's markers in
    // file order, including the inactive one, then the one in the base scene.
    EXPECT_EQ(marks, (std::vector<int>{1, 2, 9}));
}

// ---------------------------------------------------------------------------------------------
// Bad input: every error listed, nothing left behind, no hook run.

struct BadCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Extra content files as pairs of path and text, empty when the scene needs none. The file
    // prefabs/ok.json is written for all cases and need not be listed.
    std::vector<std::pair<std::string, std::string>> files;
    const char* scene;
    // The complete expected list in reporting order; one error too many, too few or out of place
    // fails the case.
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter; without it, a
// struct like this would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface and not TestWithParam, because SceneLoadTest already derives from the
// test base class and TestWithParam would bring in a second one.
class SceneLoadErrors : public SceneLoadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneLoadErrors, AreAllListedAndNothingIsLeftBehind) {
    const BadCase& c = GetParam();
    for (const auto& [path, text] : c.files)
        files.Write(path, text);
    files.Write("prefabs/ok.json", R"({"name": "Ok", "components": [{"type": "TestProbe"}]})");
    Use();
    // Taken before the load, so the later comparison shows that whatever a failing load created
    // has been removed again, both in the scenes and in the template library.
    const size_t objectsBefore = engine().ObjectCount();
    const size_t libraryBefore = engine().Library().objects().size();
    LoadErrors errors;
    EXPECT_EQ(manager().LoadSceneFromText("Bad", c.scene, &errors, "scenes/bad.json"), nullptr);
    std::vector<std::string> lines;
    for (const auto& e : errors)
        lines.push_back(e.ToString());
    EXPECT_EQ(lines, c.errors);
    EXPECT_EQ(engine().FindScene("Bad"), nullptr);
    EXPECT_EQ(engine().ObjectCount(), objectsBefore);
    EXPECT_EQ(engine().Library().objects().size(), libraryBefore);
    // Some cases load this template without trouble before failing elsewhere. Even then it must
    // not stay in the library, since the load as a whole failed.
    EXPECT_EQ(manager().templates().Find("prefabs/ok.json").get(), nullptr);
    EXPECT_TRUE(Journal().empty());
    // A hook could also have been put off to the next frame, so one is run before the journal is
    // checked a second time.
    Frame();
    EXPECT_TRUE(Journal().empty());
}

// Several cases rest on details of what is not reported. In DanglingReferences "/Bad/A" gives no
// error, as a scene may name itself while loading. In ErrorsInsideATemplateAndARecord the broken
// template is used twice but listed once, and the count of -1 passes because it is a valid int. In
// OverridesThatMissTheirTarget ":TestProbe" and ".:TestProbe" name the same component, hence the
// duplicate error, and the empty key leaves a double slash in its error path.
const BadCase kBadCases[] = {
    {"MalformedJson",
     {},
     R"({"objects": [)",
     {"scenes/bad.json: /: malformed JSON: parse error at line 1, column 14: syntax error while "
      "parsing value - unexpected end of input; expected '[', '{', or a literal"}},
    {"UnknownTypeFieldAndWrongValues",
     {},
     R"({"objects": [{"name": "A", "prefab": "prefabs/ok.json", "components": [
         {"type": "TestProbe", "count": "three", "lable": "x", "speed": true},
         {"type": "Unknown"}, {"type": "Transform"}, {"count": 1}]},
        {"name": "B/C", "colour": "red", "layer": "Water", "position": [1, 2]}]})",
     {"scenes/bad.json: /objects/0/components/0/count: expected int, got the string \"three\"",
      "scenes/bad.json: /objects/0/components/0/lable: unknown field \"lable\" of TestProbe (did "
      "you mean \"label\"?)",
      "scenes/bad.json: /objects/0/components/0/speed: expected float, got true",
      "scenes/bad.json: /objects/0/components/1/type: unknown component type \"Unknown\"",
      "scenes/bad.json: /objects/0/components/2/type: every object has its Transform; set "
      "\"position\", \"rotation\" and \"scale\" on the object",
      "scenes/bad.json: /objects/0/components/3: a component needs a \"type\"",
      "scenes/bad.json: /objects/1/colour: unknown object member \"colour\" (name, tag, layer, "
      "active, position, rotation, scale, components, children, prefab, overrides)",
      "scenes/bad.json: /objects/1/name: a name cannot contain \"/\" (paths use it): \"B/C\"",
      "scenes/bad.json: /objects/1/layer: unknown layer \"Water\"",
      "scenes/bad.json: /objects/1/position: expected Vector3 [x, y, z], got an array of 2"}},
    {"DanglingReferences",
     {},
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe",
         "target": "Gate/LifeBar", "partner": "A:TestMarker", "anchor": "A:Nope",
         "marked": "A", "list": ["/BASE/Rig", "/Bad/Nope", "/Bad", "/Bad/A"]}]}]})",
     {"scenes/bad.json: /objects/0/components/0/target: no object \"Gate/LifeBar\" in this scene",
      "scenes/bad.json: /objects/0/components/0/partner: \"A:TestMarker\" has no TestMarker "
      "component",
      "scenes/bad.json: /objects/0/components/0/anchor: unknown component type \"Nope\" in "
      "\"A:Nope\"",
      "scenes/bad.json: /objects/0/components/0/marked: \"A\" has no IMarked component",
      "scenes/bad.json: /objects/0/components/0/list/0: scene \"BASE\" is not loaded (in "
      "\"/BASE/Rig\")",
      "scenes/bad.json: /objects/0/components/0/list/1: no object \"Nope\" in scene \"Bad\"",
      "scenes/bad.json: /objects/0/components/0/list/2: an absolute path names a scene and an "
      "object (\"/BASE/Rig\"): \"/Bad\""}},
    {"PathsOutsideTheContent",
     {},
     R"({"objects": [{"prefab": "../secret.json"}, {"prefab": "/etc/passwd"},
                     {"prefab": "prefabs//ok.json"}, {"prefab": "prefabs/missing.json"}]})",
     {"scenes/bad.json: /objects/0/prefab: paths must not contain \"..\": \"../secret.json\"",
      "scenes/bad.json: /objects/1/prefab: absolute paths are not allowed (paths are relative to "
      "the content root): \"/etc/passwd\"",
      "scenes/bad.json: /objects/2/prefab: not a clean content path (empty or \".\" part): "
      "\"prefabs//ok.json\"",
      "scenes/bad.json: /objects/3/prefab: cannot read template \"prefabs/missing.json\": no "
      "such file"}},
    {"TemplateThatIncludesItself",
     {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}]})"},
      {"prefabs/b.json", R"({"name": "B", "children": [{"prefab": "prefabs/a.json"}]})"}},
     R"({"objects": [{"prefab": "prefabs/ok.json"}, {"prefab": "prefabs/a.json"}]})",
     {"prefabs/b.json: /children/0/prefab: template includes itself: prefabs/a.json -> "
      "prefabs/b.json -> prefabs/a.json"}},
    {"ErrorsInsideATemplateAndARecord",
     {{"prefabs/broken.json",
       R"({"name": "X", "components": [{"type": "TestProbe", "count": 1.5, "partner": "Nope"}]})"},
      {"data/wave.json", R"({"type": "TestWave", "count": -1, "title": 3})"},
      {"data/other.json", R"({"type": "TestProbe"})"}},
     R"({"objects": [{"prefab": "prefabs/broken.json"}, {"name": "Y", "components": [
         {"type": "TestProbe", "wave": "data/wave.json", "spawn": "prefabs/broken.json"},
         {"type": "TestProbe", "wave": "data/other.json"}]}]})",
     {"prefabs/broken.json: /components/0/count: expected int, got the number 1.5",
      "prefabs/broken.json: /components/0/partner: no object \"Nope\" in this template",
      "data/wave.json: /title: expected string, got the number 3",
      "data/other.json: /type: \"TestProbe\" is a component type, not a record type"}},
    {"OverridesThatMissTheirTarget",
     {},
     R"({"objects": [{"prefab": "prefabs/ok.json", "overrides": {
         "Body:TestProbe": {"count": 1}, ":TestMarker": {}, ":TestProbe": {"nope": 1},
         ".:TestProbe": {"count": 2}, "": {"components": []}}},
        {"name": "Z", "overrides": {}}]})",
     {"scenes/bad.json: /objects/0/overrides/Body:TestProbe: no object \"Body\" in the template "
      "\"prefabs/ok.json\"",
      "scenes/bad.json: /objects/0/overrides/:TestMarker: \"Ok\" has no TestMarker component",
      "scenes/bad.json: /objects/0/overrides/:TestProbe/nope: unknown field \"nope\" of TestProbe",
      "scenes/bad.json: /objects/0/overrides/.:TestProbe: this component is already overridden "
      "by another key",
      "scenes/bad.json: /objects/0/overrides//components: cannot override \"components\" of an "
      "object (name, tag, layer, active, position, rotation, scale)",
      "scenes/bad.json: /objects/1/overrides: \"overrides\" needs a \"prefab\" to change"}},
    {"MemberGivenTwice",
     {},
     R"({"objects": [{"name": "A", "name": "B"}]})",
     {"scenes/bad.json: /objects/0/name: member given twice in one object"}},
};

// Names each instance after its case in place of an index, so a failure can be recognized and a
// single case selected by name.
INSTANTIATE_TEST_SUITE_P(Cases, SceneLoadErrors, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, ATemplateThatFailedListsItsErrorsAgainForEveryLaterLoad) {
    files.Write("prefabs/broken.json", R"({"name": "X", "tag": "Nope"})");
    Use();
    const std::string scene = R"({"objects": [{"prefab": "prefabs/broken.json"}]})";
    // The second pass asks for a template that has already failed. It must give the full error
    // again and not just a null scene, or later callers could not tell the reason.
    for (int i = 0; i < 2; ++i) {
        LoadErrors errors;
        EXPECT_EQ(manager().LoadSceneFromText("S", scene, &errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(
            errors[0].ToString(),
            "prefabs/broken.json: /tag: undeclared tag \"Nope\" (declare it in project.json)");
    }
    // Fixed on disk, but a failure is remembered for the engine's lifetime.
    files.Write("prefabs/broken.json", R"({"name": "X"})");
    // Also shows that the error list is optional: passing null is accepted and the load still
    // reports failure by returning null.
    EXPECT_EQ(manager().LoadSceneFromText("S", scene, nullptr), nullptr);
}

// LoadRecord is called directly here, without a scene, and an empty result means failure.
TEST_F(SceneLoadTest, RecordsThatIncludeThemselvesAndTypeMismatchesAreErrors) {
    files.Write("data/a.json", R"({"type": "TestLoop", "next": "data/b.json"})");
    // Gives no "type", yet is read as far as its "next" member, because the field that refers to
    // it already determines the record type.
    files.Write("data/b.json", R"({"next": "data/a.json"})");
    files.Write("data/wave.json", R"({"type": "TestWave"})");
    files.Write("data/stats.json", R"({"hp": 4, "marker": "Gate"})");
    Use();
    LoadErrors errors;
    // The error is placed in b.json, the file whose reference closes the circle, and not in
    // a.json, where the load began.
    EXPECT_FALSE(manager().LoadRecord<LoopRecord>("data/a.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "data/b.json: /next: record includes itself: data/a.json -> data/b.json -> "
              "data/a.json");
    // Emptied between the calls so that each size check counts only the errors of the call just
    // made.
    errors.clear();
    // The file is valid and loads as its own type first, so the failure in the next call can only
    // come from asking for a different type.
    ASSERT_TRUE(manager().LoadRecord<WaveData>("data/wave.json", &errors));
    EXPECT_FALSE(manager().LoadRecord<LoopRecord>("data/wave.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "data/wave.json: /: \"data/wave.json\" is a TestWave record, not a TestLoop");
    errors.clear();
    // A record belongs to no scene, so a path to an object is refused as such, without asking
    // whether a Gate exists. The hp value is fine and adds no error.
    EXPECT_FALSE(manager().LoadRecord<Stats>("data/stats.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "data/stats.json: /marker: records cannot reference scene objects");
}

}  // namespace
}  // namespace gatehold::test
