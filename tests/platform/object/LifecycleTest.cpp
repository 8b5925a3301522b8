/*
 * Checks in which order and in which frame the engine calls a component's hooks, by recording each
 * call as text such as "Root.Awake". A Probe's hooks go through Note into the running fixture's
 * event list, which g_Events points at. A test builds objects, drives time with Frame or Frames,
 * then compares what Take returns. Take also empties the list, so a bare Take after the setup
 * drops events the test does not care about. Further tests cover component lookup, copies, and
 * whether a Ref still finds its object after destruction.
 */
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/Instantiate.h"
#include "support/World.h"

using namespace platform;

namespace {

// Points at the list of the fixture that is alive; null at other times, and Note then records
// nothing.
std::vector<std::string>* g_Events = nullptr;

void Note(const Component& c, const char* what) {
    if (g_Events) g_Events->push_back(c.gameObject()->name + "." + what);
}

class Probe : public Component {
  public:
    void Awake() override { Note(*this, "Awake"); }
    void OnEnable() override { Note(*this, "OnEnable"); }
    void Start() override { Note(*this, "Start"); }
    void FixedUpdate() override { Note(*this, "FixedUpdate"); }
    void Update() override {
        Note(*this, "Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note(*this, "LateUpdate"); }
    void OnDisable() override { Note(*this, "OnDisable"); }
    void OnDestroy() override { Note(*this, "OnDestroy"); }
    // Runs inside Update after the event is recorded, so whatever it triggers comes after this
    // object's "Update" in the list.
    std::function<void()> onUpdate;
};

class LifecycleTest : public gatehold::test::WorldTest {
  protected:
    LifecycleTest() { g_Events = &events; }
    // Cleared before `events` and the base class are torn down, so a hook that runs during that
    // teardown cannot write to a destroyed vector.
    ~LifecycleTest() override { g_Events = nullptr; }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    // Without the fixed steps, whose count per frame depends on the accumulated time.
    std::vector<std::string> TakeFrameHooks() {
        std::vector<std::string> out;
        for (auto& e : Take())
            if (e.find(".FixedUpdate") == std::string::npos) out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CreationRunsAwakeThenOnEnableParentsFirstAndStartNextFrame) {
    // Build an inactive hierarchy, then activate it: every Awake comes before any OnEnable.
    GameObject* root = Create("Root");
    root->SetActive(false);
    GameObject* child = Create("Child", root->transform());
    // The probes are added while Root is off, so their Awake is held back until SetActive(true)
    // instead of running inside AddComponent.
    root->AddComponent<Probe>();
    child->AddComponent<Probe>();
    EXPECT_TRUE(Take().empty()) << "an inactive object runs no hook";

    root->SetActive(true);
    EXPECT_EQ(Take(), (Events{"Root.Awake", "Child.Awake", "Root.OnEnable", "Child.OnEnable"}));

    Frame();  // 1/72 s: no fixed step yet
    EXPECT_EQ(Take(), (Events{"Root.Start", "Child.Start", "Root.Update", "Child.Update",
                              "Root.LateUpdate", "Child.LateUpdate"}));
    Frame();  // accumulated 2/72 s > 0.02: one fixed step, before Update
    EXPECT_EQ(Take(), (Events{"Root.FixedUpdate", "Child.FixedUpdate", "Root.Update",
                              "Child.Update", "Root.LateUpdate", "Child.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateJoinsFromTheNextPassAndStartsNextFrame) {
    GameObject* spawner = Create("Spawner");
    auto* p = spawner->AddComponent<Probe>();
    Frame();
    Take();
    p->onUpdate = [&] {
        p->onUpdate = nullptr;
        Create("Late")->AddComponent<Probe>();
    };
    Frame();
    // Awake and OnEnable run synchronously inside the creation; no Update, LateUpdate or Start
    // for the new component in the frame that made it.
    EXPECT_EQ(TakeFrameHooks(),
              (Events{"Spawner.Update", "Late.Awake", "Late.OnEnable", "Spawner.LateUpdate"}));
    Frames(2);
    const Events next = TakeFrameHooks();
    // The size is asserted first because next[0] on an empty list would be undefined. Start must
    // come ahead of everything else recorded in these frames, Spawner's hooks included.
    ASSERT_GE(next.size(), 3u);
    EXPECT_EQ(next[0], "Late.Start");
}

TEST_F(LifecycleTest, ReEnabledComponentDuringUpdateIsNotUpdatedInThatPass) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    Frame();
    pb->SetEnabled(false);
    Take();
    // A is updated before B, so B is switched on before the pass would have reached it, and it is
    // still skipped. LateUpdate is a separate pass and does include B.
    pa->onUpdate = [&] { pb->SetEnabled(true); };
    Frame();
    EXPECT_EQ(TakeFrameHooks(), (Events{"A.Update", "B.OnEnable", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationRunsOnDisableChildrenFirstAndStopsRoutines) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root->transform());
    root->AddComponent<Probe>();
    auto* cp = child->AddComponent<Probe>();
    int ticks = 0;
    // The counter is a parameter, not a capture: a coroutine lambda's captures live in the closure
    // object, here a temporary that is gone after this statement, while the routine runs on. The
    // reference to `ticks` is kept in the coroutine itself.
    cp->StartCoroutine([](int& n) -> Routine {
        while (true) {
            ++n;
            co_await NextFrame();
        }
    }(ticks));
    Frame();
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (Events{"Child.OnDisable", "Root.OnDisable"}));
    const int before = ticks;
    Frames(3);
    EXPECT_EQ(ticks, before) << "routines of a deactivated object stay stopped";
    // Only Root's own flag was cleared: Child keeps activeSelf true and is inactive through its
    // parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadEmptyAfterIt) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root->transform());
    root->AddComponent<Probe>();
    auto* probe = child->AddComponent<Probe>();
    Frame();
    Take();
    Ref<GameObject> rootRef(root);
    Ref<Probe> probeRef(probe);
    Destroy(root);
    EXPECT_TRUE(rootRef) << "still there until the end of the frame";
    Frame();
    const Events e = Take();
    // The frame still updates the object, then destruction runs children first.
    const Events tail(e.end() - 4, e.end());
    EXPECT_EQ(tail,
              (Events{"Child.OnDisable", "Child.OnDestroy", "Root.OnDisable", "Root.OnDestroy"}));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(probeRef == nullptr);
    // A new object may reuse the handle slot; the old Ref must stay empty.
    Create("Other")->AddComponent<Probe>();
    EXPECT_FALSE(probeRef);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = Create("Go");
    auto* p = go->AddComponent<Probe>();
    Frame();
    Take();
    Destroy(p);
    // The lookup fails as soon as Destroy is called, although OnDisable and OnDestroy run only at
    // the end of the next Frame.
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr) << "a component being destroyed is not found";
    Frame();
    const Events e = Take();
    EXPECT_EQ(Events(e.end() - 2, e.end()), (Events{"Go.OnDisable", "Go.OnDestroy"}));
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, UnloadingASceneDestroysItsObjects) {
    Scene& other = engine().CreateScene("OTHER");
    engine().SetActiveScene(&other);
    Ref<Probe> p(Create("Doomed")->AddComponent<Probe>());
    Frame();
    Take();
    // Works at once, unlike Destroy: the hooks have run and the Ref is empty with no Frame in
    // between. The fixture's scene becomes the active one again.
    engine().UnloadSceneNow(other);
    EXPECT_EQ(Take(), (Events{"Doomed.OnDisable", "Doomed.OnDestroy"}));
    EXPECT_FALSE(p);
    EXPECT_EQ(engine().ActiveScene(), &scene());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject* off = Create("Off");
    off->SetActive(false);
    GameObject* go = Create("Go");
    go->AddComponent<Probe>();
    Take();
    // Go itself is not switched off; the inactive parent alone disables it. Taking it back to the
    // top level enables it again with a lone OnEnable, since Awake has already run.
    go->transform()->SetParent(off->transform());
    EXPECT_EQ(Take(), (Events{"Go.OnDisable"}));
    EXPECT_FALSE(go->activeInHierarchy());
    go->transform()->SetParent(nullptr);
    EXPECT_EQ(Take(), (Events{"Go.OnEnable"}));
}

TEST_F(LifecycleTest, GetComponentFindsInterfacesAndSearchesParentsAndChildren) {
    struct IThing {
        virtual ~IThing() = default;
    };
    struct Thing : Component, IThing {};
    GameObject* root = Create("Root");
    GameObject* mid = Create("Mid", root->transform());
    GameObject* leaf = Create("Leaf", mid->transform());
    auto* t = mid->AddComponent<Thing>();
    // IThing is a second base of Thing, so its address may differ from `t`; the cast yields the
    // pointer that the lookup has to return.
    EXPECT_EQ(mid->GetComponent<IThing>(), static_cast<IThing*>(t));
    EXPECT_EQ(leaf->GetComponentInParent<Thing>(), t);
    EXPECT_EQ(root->GetComponentInChildren<Thing>(), t);
    mid->SetActive(false);
    // Inactive objects are left out by default; passing true includes them.
    EXPECT_EQ(root->GetComponentInChildren<Thing>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Thing>(true), t);
    Ref<IThing> r(static_cast<IThing*>(t));
    EXPECT_TRUE(r);
}

TEST_F(LifecycleTest, ComponentsAddedOrCopiedReachTheirOwnObjectsTransform) {
    GameObject* original = Create("Original");
    GameObject* child = Create("Child", original->transform());
    child->AddComponent<Probe>();
    original->AddComponent<Probe>();
    GameObject* copy = Instantiate(*original);
    // Walks both objects of the original and both of the copy; each component has to name the
    // transform of the object that holds it.
    for (GameObject* go : {original, child, copy, copy->transform()->GetChild(0)->gameObject()}) {
        for (const auto& c : go->components())
            EXPECT_EQ(c->transform(), go->transform()) << go->name;
        EXPECT_EQ(go->transform()->gameObject(), go);
    }
    EXPECT_NE(copy->GetComponent<Probe>()->transform(), original->transform());
}

TEST_F(LifecycleTest, RefsKeepTheirObjectsWhileThousandsMoreAreMadeAndDestroyed) {
    GameObject* first = Create("First");
    Ref<Probe> kept(first->AddComponent<Probe>());
    Ref<GameObject> doomed(Create("Doomed"));
    Destroy(doomed.Get());
    Frame();
    // Enough new objects to move the handle table several times over.
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 3000; ++i)
        made.emplace_back(Create("N" + std::to_string(i)));
    EXPECT_EQ(kept.Get(), first->GetComponent<Probe>());
    EXPECT_FALSE(doomed);
    // Every second object goes, so even indices must read empty and odd ones must still be alive
    // after the frame.
    for (int i = 0; i < 3000; i += 2)
        Destroy(made[static_cast<size_t>(i)].Get());
    Frame();
    for (size_t i = 0; i < made.size(); ++i)
        ASSERT_EQ(static_cast<bool>(made[i]), i % 2 == 1) << i;
    EXPECT_TRUE(kept);
}

}  // namespace
