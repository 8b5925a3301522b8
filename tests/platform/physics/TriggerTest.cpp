/*
 * Checks when trigger callbacks arrive, which pairs of colliders cause them, and in what order
 * both sides hear of them. A recording component on each side appends one text line per callback
 * to a list owned by the fixture, stamped with the physics step. A test builds a zone and a mover,
 * changes something between steps, runs a step and compares the list with the lines it expects.
 * The list keeps growing until it is cleared, so tests clear it between the steps they look at.
 */
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/object/GameObject.h"

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

// Writes "<object> <Enter|Stay|Exit> <other object> @<physics step>" for every callback.
class Recorder : public Component {
  public:
    // Not owned. It has to be set before the first callback arrives, because it is used without a
    // null check.
    Lines* lines = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

  private:
    void Note(const char* kind, Collider& other) {
        const Engine& e = Engine::Current();
        // Turns the fixed time into a whole step number. It is rounded and not cut off, since the
        // quotient of two inexact times may fall just below the whole number, such as 2.9999 for
        // step 3.
        const long step =
            std::lround(const_cast<Engine&>(e).time().fixedTime / e.settings().fixedDeltaTime);
        lines->push_back(gameObject()->name + " " + kind + " " + other.gameObject()->name + " @" +
                         std::to_string(step));
        EXPECT_EQ(e.CurrentStep(), FrameStep::FixedSteps) << "trigger callbacks run inside the fixed step";
    }
};

class Hook : public Component {
  public:
    // May be left empty, in which case an Enter does nothing; calling an empty std::function would
    // throw.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        if (onEnter) onEnter(other);
    }
};

class TriggerTest : public gatehold::test::PhysicsTest {
  protected:
    Lines lines;

    // Takes any component and records on its object, so a transform will do for an object that has
    // no collider. The recorder points at the fixture's list.
    Recorder* Rec(Component& c) {
        auto* r = c.gameObject()->AddComponent<Recorder>();
        r->lines = &lines;
        return r;
    }
    // A trigger cube of 2 m without a body, so its faces are 1 m from the given centre.
    BoxCollider* Zone(const std::string& name, const Vector3& at) {
        BoxCollider* zone = Box(name, at, {2, 2, 2});
        zone->SetIsTrigger(true);
        Rec(*zone);
        return zone;
    }
    // A solid ball of radius 0.5 with a body. The body matters: a static trigger and a static
    // collider do not meet.
    SphereCollider* Mover(const std::string& name, const Vector3& at) {
        SphereCollider* s = Sphere(name, at, 0.5f);
        Body(*s, true);
        Rec(*s);
        return s;
    }
    std::string Line(const char* text, long step) { return text + (" @" + std::to_string(step)); }
    // One step, which must record exactly `expected`, each line stamped with that step.
    void ExpectStep(const Lines& expected) {
        lines.clear();
        // The number has to be read before the step runs, as the callbacks are stamped with the
        // step in which they happen.
        const long s = StepIndex() + 1;
        Step();
        Lines stamped;
        for (const std::string& e : expected)
            stamped.push_back(Line(e.c_str(), s));
        EXPECT_EQ(lines, stamped);
    }
};

// With s as the last quiet step, the Enter comes at s + 1, a Stay at s + 2 and s + 3, and the Exit
// at s + 4. The zone was created first, so its line leads each pair.
TEST_F(TriggerTest, EnterOnTheFirstStepStayOnEachStepExitOnTheFirstStepApart) {
    Zone("Zone", {0, 0, 0});
    SphereCollider* mover = Mover("Mover", {5, 0, 0});
    Steps(3);
    EXPECT_TRUE(lines.empty());

    const long s = StepIndex();
    // The ball reaches down to 1.4 - 0.5 = 0.9, which is 0.1 inside the zone.
    mover->transform()->SetPosition({1.4f, 0, 0});  // touching the zone's face at x = 1
    Step();
    EXPECT_EQ(lines, (Lines{Line("Zone Enter Mover", s + 1), Line("Mover Enter Zone", s + 1)}));
    lines.clear();
    Steps(2);
    EXPECT_EQ(lines, (Lines{Line("Zone Stay Mover", s + 2), Line("Mover Stay Zone", s + 2),
                            Line("Zone Stay Mover", s + 3), Line("Mover Stay Zone", s + 3)}));
    lines.clear();
    // The ball now ends at 1.6 - 0.5 = 1.1, which leaves a gap of 0.1.
    mover->transform()->SetPosition({1.6f, 0, 0});
    Step();
    EXPECT_EQ(lines, (Lines{Line("Zone Exit Mover", s + 4), Line("Mover Exit Zone", s + 4)}));
    lines.clear();
    Steps(2);
    EXPECT_TRUE(lines.empty());
}

// The mover overlaps the zone from the start, so the pair is ready to enter all through the pause.
// The first step after it delivers the two Enter lines.
TEST_F(TriggerTest, FramesWithoutAStepDeliverNothing) {
    Zone("Zone", {0, 0, 0});
    Mover("Mover", {0, 0, 0});
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_TRUE(lines.empty()) << "paused: no steps, no events";
    Time::SetTimeScale(1);
    Step();
    EXPECT_EQ(lines.size(), 2u);
}

struct MeetCase {
    const char* name;
    // Builds the pair around the given point. The objects that record must be named A and B, with
    // A created first, because the expected lines are the same for all rows.
    std::function<void(const Vector3&)> build;
    bool meets;
};

// A pair meets when at least one side is a trigger, at least one side has a body, the two do not
// share that body, and their layers do not ignore each other. Each row that does not meet breaks
// one of these rules.
TEST_F(TriggerTest, WhichPairsMeet) {
    auto body = [](Component& c, bool kinematic) {
        auto* rb = c.gameObject()->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kinematic);
        // Without gravity a dynamic ball stays where it was built and does not fall out of the
        // zone.
        rb->SetUseGravity(false);
    };
    const MeetCase cases[] = {
        {"static trigger, static collider",
         [&](const Vector3& p) {
             Zone("A", p);
             Rec(*Sphere("B", p));
         },
         false},
        {"static trigger, kinematic body",
         [&](const Vector3& p) {
             Zone("A", p);
             SphereCollider* b = Sphere("B", p);
             body(*b, true);
             Rec(*b);
         },
         true},
        {"static trigger, dynamic body",
         [&](const Vector3& p) {
             Zone("A", p);
             SphereCollider* b = Sphere("B", p);
             body(*b, false);
             Rec(*b);
         },
         true},
        {"trigger on a kinematic body, static collider",
         [&](const Vector3& p) {
             body(*Zone("A", p), true);
             Rec(*Sphere("B", p));
         },
         true},
        {"two triggers, one on a body",
         [&](const Vector3& p) {
             Zone("A", p);
             SphereCollider* b = Sphere("B", p);
             b->SetIsTrigger(true);
             body(*b, true);
             Rec(*b);
         },
         true},
        {"two static triggers",
         [&](const Vector3& p) {
             Zone("A", p);
             SphereCollider* b = Sphere("B", p);
             b->SetIsTrigger(true);
             Rec(*b);
         },
         false},
        {"a trigger and a collider of the same body",
         [&](const Vector3& p) {
             GameObject* root = Create("Root");
             root->transform()->SetPosition(p);
             // The one body on the root covers both children, so A and B belong to the same body
             // although they are separate objects.
             body(*root->transform(), true);
             GameObject* a = Create("A", root->transform());
             a->AddComponent<BoxCollider>()->SetIsTrigger(true);
             Rec(*a->transform());
             Rec(*Create("B", root->transform())->AddComponent<SphereCollider>());
         },
         false},
        {"layers that ignore each other",
         [&](const Vector3& p) {
             // This setting is global and stays in force until it is undone after the loop.
             Physics::IgnoreLayerCollision(8, 9);
             Zone("A", p)->gameObject()->layer = 8;
             SphereCollider* b = Sphere("B", p, 0.5f, 9);
             body(*b, true);
             Rec(*b);
         },
         false},
    };
    // Earlier cases keep staying; only what enters at this step belongs to the case.
    auto entered = [&] {
        Lines out;
        for (const std::string& l : lines)
            if (l.find(" Enter ") != std::string::npos) out.push_back(l);
        lines.clear();
        return out;
    };
    float x = 0;
    for (const MeetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are left alive, so each one is built 100 m further along to keep it from touching
        // the others.
        x += 100;
        c.build({x, 0, 0});
        lines.clear();
        const long s = StepIndex() + 1;
        Step();
        const Lines expected =
            c.meets ? Lines{Line("A Enter B", s), Line("B Enter A", s)} : Lines{};
        EXPECT_EQ(entered(), expected);
    }
    // The pair from the last row is still overlapping, so lifting the rule lets it enter at the
    // next step. Pairs that met earlier report Stay, which the filter drops.
    Physics::IgnoreLayerCollision(8, 9, false);
    const long s = StepIndex() + 1;
    Step();
    EXPECT_EQ(entered(), (Lines{Line("A Enter B", s), Line("B Enter A", s)}))
        << "layers that meet again";
}

// Enemy has the body but no collider, and still gets a line of its own after the one for its
// child. The zone hears once, and the object named to it is the one with the collider.
TEST_F(TriggerTest, AChildColliderAlsoReportsToItsBodysObject) {
    Zone("Zone", {0, 0, 0});
    GameObject* enemy = Create("Enemy");
    Body(*enemy->transform(), true);
    Rec(*enemy->transform());
    GameObject* hitbox = Create("Hitbox", enemy->transform());
    hitbox->AddComponent<SphereCollider>();
    Rec(*hitbox->transform());
    ExpectStep({"Zone Enter Hitbox", "Hitbox Enter Zone", "Enemy Enter Zone"});
}

// The creation order is A, Z, B, so the pair A and Z comes before Z and B, and within each pair
// the older object is told first. A and B overlap too, but neither is a trigger, so they add no
// lines.
TEST_F(TriggerTest, PairsComeInInstanceOrderLowerSideFirst) {
    Mover("A", {0, 0, 0});
    Zone("Z", {0, 0, 0});
    Mover("B", {0.5f, 0, 0});
    ExpectStep({"A Enter Z", "Z Enter A", "Z Enter B", "B Enter Z"});
}

struct LeaveCase {
    const char* name;
    // Runs between two steps, while the pair is inside and has already had its first Stay.
    std::function<void(Collider& zone, Collider& mover)> act;
    Lines expected;  // at the next step
    // False for a row in which the pair goes on, so that the check for silence afterwards is left
    // out.
    bool pairEnds = true;
};

// Who hears the Exit depends on how the pair ends. With a collider switched off both objects are
// still active, and both hear it. A deactivated object hears nothing, so just the other side is
// told. When the mover or its collider is destroyed, neither side gets an Exit.
TEST_F(TriggerTest, LeavingWhileInside) {
    const LeaveCase cases[] = {
        {"the mover's collider is disabled",
         [](Collider&, Collider& m) { m.SetEnabled(false); },
         {"Zone Exit Mover", "Mover Exit Zone"}},
        {"the mover is deactivated",
         [](Collider&, Collider& m) { m.gameObject()->SetActive(false); },
         {"Zone Exit Mover"}},
        {"the mover is destroyed", [](Collider&, Collider& m) { Destroy(m.gameObject()); }, {}},
        {"the mover's collider is destroyed", [](Collider&, Collider& m) { Destroy(&m); }, {}},
        {"the zone's collider is disabled",
         [](Collider& z, Collider&) { z.SetEnabled(false); },
         {"Zone Exit Mover", "Mover Exit Zone"}},
        {"the zone is deactivated",
         [](Collider& z, Collider&) { z.gameObject()->SetActive(false); },
         {"Mover Exit Zone"}},
        {"the zone stops being a trigger",
         [](Collider& z, Collider&) { z.SetIsTrigger(false); },
         {"Zone Exit Mover", "Mover Exit Zone"}},
        {"the mover's collider is switched off and on between steps",
         [](Collider&, Collider& m) {
             // What counts is the state at the next step, so a collider that is back on by then
             // has not left, and the pair goes on with a Stay.
             m.SetEnabled(false);
             m.SetEnabled(true);
         },
         {"Zone Stay Mover", "Mover Stay Zone"},
         false},
    };
    float x = 0;
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 100;
        BoxCollider* zone = Zone("Zone", {x, 0, 0});
        SphereCollider* mover = Mover("Mover", {x, 0, 0});
        // Kept for the cleanup below, which also runs for rows that have already destroyed the
        // mover.
        const Ref<GameObject> objects[] = {zone->gameObject(), mover->gameObject()};
        Steps(2);
        ASSERT_EQ(lines.size(), 4u);  // entered, then stayed
        c.act(*zone, *mover);
        engine().Frame(0);  // ends the frame (deferred destruction) without a step
        ExpectStep(c.expected);
        if (c.pairEnds) {
            lines.clear();
            Step();
            EXPECT_TRUE(lines.empty()) << "nothing more once the pair has ended";
        }
        for (const Ref<GameObject>& go : objects)
            Destroy(go.Get());
        // Completes the deferred destruction before the next row is built, and the list is then
        // emptied of whatever it left behind.
        engine().Frame(0);
        lines.clear();
    }
}

// Layers are read at each step: a collider moved onto a layer the other side ignores leaves, one
// moved off it meets, whichever side changed.
TEST_F(TriggerTest, ALayerChangeDecidesWhatMeetsAtTheNextStep) {
    // Layer 9 ignores itself alone, so the pair is apart while both sides are on 9 and meets as
    // soon as one of them is on 10.
    Physics::IgnoreLayerCollision(9, 9);
    BoxCollider* zone = Zone("Zone", {0, 0, 0});
    SphereCollider* mover = Mover("Mover", {0, 0, 0});
    zone->gameObject()->layer = 9;
    mover->gameObject()->layer = 9;
    struct Change {
        const char* name;
        Collider* who;
        int layer;
        Lines expected;
    };
    // The rows form a sequence, each starting from the layers the previous one left, so their
    // order matters. Each row sets the layer of one object and runs one step.
    const Change changes[] = {
        {"both on the ignoring layer", mover, 9, {}},
        {"the mover leaves it", mover, 10, {"Zone Enter Mover", "Mover Enter Zone"}},
        {"nothing changes", mover, 10, {"Zone Stay Mover", "Mover Stay Zone"}},
        {"the mover comes back", mover, 9, {"Zone Exit Mover", "Mover Exit Zone"}},
        {"the zone leaves it", zone, 10, {"Zone Enter Mover", "Mover Enter Zone"}},
        {"the zone comes back", zone, 9, {"Zone Exit Mover", "Mover Exit Zone"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.who->gameObject()->layer = c.layer;
        ExpectStep(c.expected);
    }
}

// Here a step runs while the collider is off, which ends the pair, so switching it on again gives
// a new Enter. Off and on with no step in between would give a Stay.
TEST_F(TriggerTest, ReEnablingInsideEntersAgain) {
    Zone("Zone", {0, 0, 0});
    SphereCollider* mover = Mover("Mover", {0, 0, 0});
    Step();
    mover->SetEnabled(false);
    Step();
    mover->SetEnabled(true);
    ExpectStep({"Zone Enter Mover", "Mover Enter Zone"});
}

// The zone and A are the two oldest, so their pair is delivered first. That is when the hook acts,
// while the pairs with B and C are still waiting in the same step.
TEST_F(TriggerTest, CallbacksMayDeactivateAndDestroyWhatIsStillToBeDelivered) {
    BoxCollider* zone = Zone("Z", {0, 0, 0});
    auto* hook = zone->gameObject()->AddComponent<Hook>();
    SphereCollider* a = Mover("A", {0, 0, 0});
    SphereCollider* b = Mover("B", {0.2f, 0, 0});
    SphereCollider* c = Mover("C", {0.4f, 0, 0});
    hook->onEnter = [&](Collider& other) {
        // Acts on the Enter of A alone; the later Enter callbacks for B and C pass through without
        // effect.
        if (&other != a) return;
        b->gameObject()->SetActive(false);
        Destroy(c->gameObject());
    };
    const long s = StepIndex() + 1;
    Step();
    EXPECT_EQ(lines, (Lines{Line("Z Enter A", s), Line("A Enter Z", s), Line("Z Enter B", s),
                            Line("Z Enter C", s), Line("C Enter Z", s)}))
        << "an inactive side hears nothing; a side being destroyed still does this frame";
    lines.clear();
    // Finishes the destruction of C without running a step, so the step that follows is s + 1.
    engine().Frame(0);
    Step();
    EXPECT_EQ(lines,
              (Lines{Line("Z Stay A", s + 1), Line("A Stay Z", s + 1), Line("Z Exit B", s + 1)}))
        << "the destroyed C leaves without an Exit";
}

}  // namespace
