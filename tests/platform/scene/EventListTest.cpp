/*
 * Exercises lists of calls that a component holds, most of them written as JSON in a scene. Load
 * builds a fixed three-object scene around the list under test, Invoke on the Button's probe runs
 * it, and the results are read back from the journal and from the fields of the target probes. The
 * journal is shared between tests, so the fixture clears it on both sides, and tests that load a
 * scene clear it again before invoking.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/EventList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/TestTypes.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using ::testing::ElementsAre;

class EventListTest : public WorldTest {
  protected:
    EventListTest() {
        Journal().clear();
        SceneManager::Get().UseContent(files.content());
    }
    ~EventListTest() override { Journal().clear(); }

    // A scene with a Door (Probe + Marker), a Lamp (Probe) and a Button whose probe holds
    // `calls` as its onFire list.
    Scene* Load(const std::string& calls, LoadErrors* errors = nullptr) {
        // The list is pasted in as raw text, so it must be a complete JSON array. Button is the
        // third object and its probe the first component, which fixes the error prefix
        // /objects/2/components/0/onFire/ expected further down.
        const std::string text = R"({"objects": [
            {"name": "Door", "components": [{"type": "TestProbe"}, {"type": "TestMarker"}]},
            {"name": "Lamp", "components": [{"type": "TestProbe"}]},
            {"name": "Button", "components": [{"type": "TestProbe", "onFire": )" +
                                 calls + "}]}]}";
        return SceneManager::Get().LoadSceneFromText("Room", text, errors, "scenes/room.json");
    }
    Probe* Of(Scene* s, const char* name) { return s->FindByPath(name)->GetComponent<Probe>(); }

    ContentFixture files;
};

TEST_F(EventListTest, InvokeCallsEachLiveTargetInOrderWithItsArgument) {
    Scene* s = Load(R"([
        {"target": "Door", "call": "Ping"},
        {"target": "Lamp:TestProbe", "call": "SetCount", "args": [7]},
        {"target": "Lamp", "call": "SetLabel", "args": ["lit"]},
        {"target": "Lamp", "call": "Scale", "args": [0.5]},
        {"target": "Door", "call": "Aim", "args": ["Lamp"]},
        {"target": "Door", "call": "AimAt", "args": ["Lamp"]},
        {"target": "Lamp", "call": "Ping"},
        {"target": "Lamp", "call": "SetActive", "args": [false]},
        {"target": "Door:TestMarker", "call": "SetEnabled", "args": [false]}])");
    ASSERT_NE(s, nullptr);
    Probe* door = Of(s, "Door");
    Probe* lamp = Of(s, "Lamp");
    // Loading has already journaled Awake and OnEnable lines; without this they would come before
    // the Ping lines.
    Journal().clear();
    Of(s, "Button")->onFire.Invoke();
    // Lamp's Ping stands before its SetActive(false) in the list, and the journal keeps that
    // order. The other calls write no line and are checked through the fields they set.
    EXPECT_THAT(Journal(), ElementsAre("Ping Door", "Ping Lamp", "OnDisable Lamp"));
    EXPECT_EQ(lamp->count, 7);
    EXPECT_EQ(lamp->label, "lit");
    EXPECT_EQ(lamp->speed, 0.5f);
    EXPECT_EQ(door->aimed.Get(), lamp->gameObject());
    EXPECT_EQ(door->aimedProbe.Get(), lamp);
    EXPECT_FALSE(s->FindByPath("Door")->GetComponent<Marker>()->enabled());
}

TEST_F(EventListTest, DestroyedTargetsAreSkippedAndDestroyedArgumentsArriveEmpty) {
    Scene* s = Load(R"([{"target": "Door", "call": "Ping"}, {"target": "Lamp", "call": "Ping"},
                        {"target": "Lamp", "call": "Aim", "args": ["Door"]}])");
    ASSERT_NE(s, nullptr);
    Probe* lamp = Of(s, "Lamp");
    // Aimed starts out set, so finding it empty afterwards shows that Aim did run with an empty
    // argument and was not skipped.
    lamp->aimed = lamp->gameObject();
    Destroy(s->FindByPath("Door"));
    // Lets the destruction of Door finish before the list is invoked.
    Frame();
    Journal().clear();
    Of(s, "Button")->onFire.Invoke();
    EXPECT_THAT(Journal(), ElementsAre("Ping Lamp"));
    EXPECT_FALSE(lamp->aimed);
}

TEST_F(EventListTest, ListenersAddedDuringInvokeRunFromTheNextInvoke) {
    EventList list;
    int runs = 0;
    list.AddListener([&] {
        ++runs;
        // The second Invoke adds 1 and then the 100 of the listener added in the first, giving
        // 102. It also adds another such listener; running that one at once would give 202.
        list.AddListener([&] { runs += 100; });
    });
    list.Invoke();
    EXPECT_EQ(runs, 1);
    list.Invoke();
    EXPECT_EQ(runs, 102);
}

TEST_F(EventListTest, UnknownMethodsAndWrongArgumentsAreLoadErrors) {
    LoadErrors errors;
    EXPECT_EQ(Load(R"([
        {"target": "Door", "call": "Opne"},
        {"target": "Door", "call": "Ping", "args": [1]},
        {"target": "Door", "call": "SetCount"},
        {"target": "Door", "call": "SetCount", "args": ["x"]},
        {"target": "Door", "call": "Aim", "args": ["Nowhere"]},
        {"target": "Door:TestMarker", "call": "Ping"},
        {"target": "Attic", "call": "Ping"},
        {"target": "Door", "method": "Ping"}])",
                   &errors),
              nullptr);
    std::vector<std::string> lines;
    for (const auto& e : errors)
        lines.push_back(e.ToString());
    const std::string at = "scenes/room.json: /objects/2/components/0/onFire/";
    // The order is part of the check. Entry 7 fails first on its shape and gives two errors, then
    // targets, methods and plain arguments are reported by entry, and the object argument of entry
    // 4 comes last, after entry 6.
    EXPECT_THAT(lines,
                ElementsAre(at + "7/method: unknown call member \"method\" (target, call, args)",
                            at + "7: a call needs a \"call\" (the method's name)",
                            at + "0/call: no method \"Opne\" on \"Door\"",
                            at + "1/args: \"Ping\" takes no argument",
                            at + "2: \"SetCount\" takes one int argument",
                            at + "3/args/0: expected int, got the string \"x\"",
                            at + "5/call: no method \"Ping\" on \"Door:TestMarker\"",
                            at + "6/target: no object \"Attic\" in this scene",
                            at + "4/args/0: no object \"Nowhere\" in this scene"));
}

}  // namespace
}  // namespace gatehold::test
