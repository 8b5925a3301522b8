/*
 * Checks how Instantiate copies templates and live objects: which values travel, where references
 * lead afterwards, when lifecycle hooks run and where the copy is placed. The fixture writes two
 * template files, and Load turns one into a Template that the tests then copy. Hooks and calls
 * show up in the shared journal, which the fixture clears before and after each test. Loading a
 * template adds nothing to it, so the tests can compare the journal with the hooks of the copy
 * alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/TestTypes.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using ::testing::ElementsAre;

// A template with references inside itself (child components, its own root, a child's
// Transform, an event call on a child) and one to a scene object outside it.
constexpr const char* kTurret = R"({"name": "Turret", "tag": "Enemy", "layer": 8,
    "position": [5, 0, 0], "components": [{"type": "TestProbe", "label": "root",
        "partner": "Barrel:TestProbe", "target": ".", "anchor": "Barrel/Tip",
        "list": ["Barrel", "Barrel/Tip"], "stats": {"marker": "Barrel/Tip"},
        "onFire": [{"target": "Barrel", "call": "Ping"},
                   {"target": ".", "call": "AimAt", "args": ["Barrel"]}]}],
    "children": [
        {"name": "Barrel", "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "TestProbe", "label": "barrel", "partner": ".:TestProbe"},
                        {"type": "TestMarker", "enabled": false, "mark": 3}],
         "children": [{"name": "Tip", "active": false, "tag": "Player"}]}]})";

class InstantiateTest : public WorldTest {
  protected:
    InstantiateTest() {
        Journal().clear();
        files.Write("prefabs/turret.json", kTurret);
        files.Write("prefabs/sleeper.json",
                    R"({"name": "Sleeper", "active": false,
                        "components": [{"type": "TestProbe"}]})");
        SceneManager::Get().UseContent(files.content());
    }
    ~InstantiateTest() override { Journal().clear(); }

    Template Load(const std::string& path) {
        LoadErrors errors;
        Template t = SceneManager::Get().LoadTemplate(path, &errors);
        // The message picks the first error only when there is one, since indexing an empty list
        // would be undefined.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].ToString());
        return t;
    }

    ContentFixture files;
};

TEST_F(InstantiateTest, CopiesTheHierarchyAndRemapsReferencesInsideIt) {
    Template turret = Load("prefabs/turret.json");
    ASSERT_TRUE(turret);
    GameObject* outside = Create("Outside");
    // The template text gives Barrel's probe no target, so the one reference that leads out of the
    // template is set here on the loaded object.
    turret->transform()->Find("Barrel")->gameObject()->GetComponent<Probe>()->target = outside;

    GameObject* copy = Instantiate(turret);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Turret(Clone)");
    EXPECT_EQ(copy->scene(), &scene());
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->layer, 8);
    // The copy has no parent, so its world position equals the template's local position of (5, 0,
    // 0).
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
    GameObject* barrel = copy->transform()->Find("Barrel")->gameObject();
    GameObject* tip = copy->transform()->Find("Barrel/Tip")->gameObject();
    EXPECT_EQ(barrel->name, "Barrel");
    EXPECT_EQ(barrel->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(barrel->transform()->localScale(), Vector3(2, 2, 2));
    // Compared with a tolerance because turning a rotation into degrees can round.
    EXPECT_NEAR(barrel->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(tip->tag, "Player");
    EXPECT_FALSE(barrel->GetComponent<Marker>()->enabled());
    EXPECT_EQ(barrel->GetComponent<Marker>()->mark, 3);

    Probe* root = copy->GetComponent<Probe>();
    Probe* barrelProbe = barrel->GetComponent<Probe>();
    EXPECT_EQ(root->label, "root");
    EXPECT_EQ(root->partner.Get(), barrelProbe);
    EXPECT_EQ(barrelProbe->partner.Get(), root);
    EXPECT_EQ(root->target.Get(), copy);
    EXPECT_EQ(root->anchor.Get(), tip->transform());
    EXPECT_THAT(root->list, ElementsAre(Ref<GameObject>(barrel), Ref<GameObject>(tip)));
    EXPECT_EQ(root->stats.marker.Get(), tip);
    EXPECT_EQ(barrelProbe->target.Get(), outside);  // outside the copy: unchanged

    root->onFire.Invoke();
    // Only the last line is compared, as the journal already holds the Awake and OnEnable lines of
    // the copy. AimAt journals nothing, so Ping stays last.
    EXPECT_EQ(Journal().back(), "Ping Barrel");
    // Arguments of event calls are remapped too: AimAt receives the probe of the copied Barrel,
    // not the template's.
    EXPECT_EQ(root->aimedProbe.Get(), barrelProbe);
    // The template itself is untouched and still points into itself.
    EXPECT_EQ(turret->GetComponent<Probe>()->partner.Get(),
              turret->transform()->Find("Barrel")->gameObject()->GetComponent<Probe>());
}

TEST_F(InstantiateTest, LifecycleRunsInsideTheCallParentsFirstAwakeBeforeOnEnable) {
    Template turret = Load("prefabs/turret.json");
    GameObject* copy = Instantiate(turret);
    // Awake sees its references already pointing at the copies.
    EXPECT_THAT(Journal(), ElementsAre("Awake Turret(Clone) partner=Barrel",
                                       "Awake Barrel partner=Turret(Clone)",
                                       "OnEnable Turret(Clone)", "OnEnable Barrel"));
    // Start is not part of the Instantiate call; it waits for the next frame.
    Frame();
    EXPECT_EQ(Journal().back(), "Start Barrel");
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(InstantiateTest, ACopyOfAnInactiveTemplateStaysAsleepUntilActivated) {
    Template sleeper = Load("prefabs/sleeper.json");
    GameObject* copy = Instantiate(sleeper);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Journal().empty());
    // The copy's first activation runs Awake and OnEnable inside SetActive, with no frame needed.
    copy->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Awake Sleeper(Clone)", "OnEnable Sleeper(Clone)"));
}

TEST_F(InstantiateTest, PlacementFollowsTheParentAndThePoseGiven) {
    Template turret = Load("prefabs/turret.json");
    GameObject* holder = Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});

    // The holder stands at (10, 0, 0) and the template at (5, 0, 0). As a local pose that gives 10
    // + 5 = 15 on x; with the world pose kept, x stays 5. An explicitly given pose is taken as a
    // world pose, so (1, 2, 3) is not shifted by the holder.
    struct Case {
        const char* name;
        // Wrapped in a function so that each copy is made only when the loop reaches its case.
        std::function<GameObject*()> make;
        Vector3 world;
        Transform* parent;
    } cases[] = {
        {"local pose under the parent",
         [&] { return Instantiate(turret, holder->transform()); },
         {15, 0, 0},
         holder->transform()},
        {"world pose kept",
         [&] { return Instantiate(turret, holder->transform(), true); },
         {5, 0, 0},
         holder->transform()},
        {"given pose",
         [&] {
             return Instantiate(turret, Vector3(1, 2, 3), math::Identity(), holder->transform());
         },
         {1, 2, 3},
         holder->transform()},
        {"no parent",
         [&] { return Instantiate(turret, Vector3(0, 0, 7), math::Identity()); },
         {0, 0, 7},
         nullptr},
    };
    for (const Case& c : cases) {
        GameObject* copy = c.make();
        EXPECT_EQ(copy->transform()->parent(), c.parent) << c.name;
        const Vector3 p = copy->transform()->position();
        // Placing a copy under a parent may convert between world and local space, so a small
        // rounding error is allowed.
        EXPECT_NEAR(glm::distance(p, c.world), 0.0f, 1e-4f) << c.name;
    }
}

TEST_F(InstantiateTest, LiveObjectsCopyCurrentValuesButNotUnregisteredState) {
    GameObject* original = Create("Live");
    Probe* probe = original->AddComponent<Probe>();
    probe->count = 42;
    probe->unregistered = 99;
    probe->onFire.AddListener([] { Journal().push_back("listener"); });
    GameObject* child = Create("Child", original->transform());
    probe->target = child;

    // Given a component, Instantiate copies the whole object with its children and returns the
    // matching component of the copy.
    Probe* copy = Instantiate(*probe);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, probe);
    EXPECT_EQ(copy->gameObject()->name, "Live(Clone)");
    EXPECT_EQ(copy->count, 42);
    // The 99 set on the original is not carried over, because only registered fields are copied;
    // the new probe has 5 here.
    EXPECT_EQ(copy->unregistered, 5);
    EXPECT_EQ(copy->onFire.listenerCount(), 0u);  // code listeners are not data
    // Only the root's name gains "(Clone)", so the child is still called Child. The next check
    // shows that it is nevertheless a different object, reached through a remapped reference.
    EXPECT_EQ(copy->target->name, "Child");
    EXPECT_NE(copy->target.Get(), child);

    // A copy of a copy is named after its original.
    EXPECT_EQ(Instantiate(*copy->gameObject())->name, "Live(Clone)(Clone)");
}

TEST_F(InstantiateTest, AnEmptyTemplateGivesNothingAndLogs) {
    // An empty template is a reported failure: the caller gets null and the log gets an error.
    EXPECT_EQ(Instantiate(Template()), nullptr);
    EXPECT_TRUE(log().Contains("Instantiate: the template is empty", LogLevel::Error));
}

}  // namespace
}  // namespace gatehold::test
