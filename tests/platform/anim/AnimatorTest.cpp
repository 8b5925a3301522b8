/*
 * Drives animators with controllers written as JSON and checks which state a layer is in, how far
 * it has run and what the object is told. Controller() builds the text, Load() writes it to a
 * content file and reads it back as a record, Make() puts it on an object with a journal, and
 * Step() advances the engine by an eighth of a second. The journal keeps enters, exits and events
 * in the order they arrive, so the order of callbacks is tested too. The last tests run the game's
 * own enemy controller from the real content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/LogCount.h"
#include "support/TestTypes.h"
#include "support/World.h"

namespace gatehold::test {

// Records what an animator tells its object, in order.
class AnimJournal : public platform::Component,
                    public platform::IAnimatorStateListener,
                    public platform::IAnimationEventReceiver {
  public:
    // Makes Step callable by name, so that an event named "Step" arrives both there and at
    // OnAnimationEvent.
    static void Reflect(platform::Registrar<AnimJournal>& r);
    std::vector<std::string> lines;
    // Runs inside OnStateExit, after the line is recorded, so a test can act on the animator in
    // the middle of a transition. Left empty, it does nothing.
    std::function<void(AnimJournal&)> onExit;
    void OnStateEnter(platform::Animator& a, const platform::AnimatorStateInfo&, int l) override {
        lines.push_back("enter " + a.GetCurrentStateName(l));
    }
    // The animator cannot be asked for the name here, since in a crossfade the new state is
    // already current when the old one's exit arrives. The name is found by trying this list with
    // IsName; a state missing from it exits without a line.
    void OnStateExit(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        for (const char* n : {"A", "B", "C", "Loop", "Idle", "Walk", "Hit", "Death_Backward",
                              "Death_Forward", "Ragdoll", "Dead"})
            if (info.IsName(n)) lines.push_back(std::string("exit ") + n);
        if (onExit) onExit(*this);
    }
    void OnAnimationEvent(const std::string& name) override { lines.push_back("event " + name); }
    void Step() { lines.push_back("method Step"); }
};

}  // namespace gatehold::test

void gatehold::test::AnimJournal::Reflect(platform::Registrar<gatehold::test::AnimJournal>& r) {
    r.Method("Step", &gatehold::test::AnimJournal::Step);
}

void gatehold::test::RegisterAnimTestTypes() {
    platform::RegisterType<AnimJournal>();
}

namespace gatehold::test {
namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kStep = 0.125f;  // exact in binary, so normalised times land on their marks

// Parameters and states most tests share; each test adds the transitions it is about.
std::string Controller(const std::string& transitions, const std::string& extraStates = "") {
    // A and B run once over 0.5 s, four steps each, and C loops over 1 s, eight steps.
    // `transitions` is the inside of a list and may be empty. `extraStates` follows C directly, so
    // a text given there must start with a comma. Count starts at 2; the other parameters name no
    // default.
    return R"({"type": "AnimatorController",
      "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Other", "type": "Trigger"},
                     {"name": "Flag", "type": "Bool"}, {"name": "Level", "type": "Float"},
                     {"name": "Count", "type": "Int", "default": 2}],
      "layers": [{"name": "Base", "defaultState": "A", "states": [
        {"name": "A", "length": 0.5}, {"name": "B", "length": 0.5},
        {"name": "C", "length": 1, "loop": true})" +
           extraStates + R"(],
        "transitions": [)" +
           transitions + "]}]}";
}

class AnimatorTest : public WorldTest {
  protected:
    AnimatorTest() { SceneManager::Get().UseContent(files.content()); }

    // Numbers the files so that a second controller in the same test never lands on the path of
    // the first. Counting starts at 0 for each test, which is why the error tests can expect
    // animators/c0.json.
    RecordRef<AnimatorController> Load(const std::string& text, LoadErrors* errors = nullptr) {
        const std::string path = "animators/c" + std::to_string(m_Files++) + ".json";
        files.Write(path, text);
        return SceneManager::Get().LoadRecord<AnimatorController>(path, errors);
    }
    // The journal is in place before the controller is set. `journal` points to the one from the
    // latest Make, so in a test that loops it belongs to the current pass; the earlier animators
    // stay in the world.
    Animator* Make(const std::string& text, const std::string& name = "Body") {
        auto ctrl = Load(text);
        EXPECT_TRUE(ctrl) << text;
        GameObject* go = Create(name);
        journal = go->AddComponent<AnimJournal>();
        Animator* a = go->AddComponent<Animator>();
        a->SetController(ctrl);
        return a;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine().Frame(kStep);
    }

    ContentFixture files;
    AnimJournal* journal = nullptr;

  private:
    int m_Files = 0;
};

// --- Conditions -------------------------------------------------------------------------------

struct ConditionCase {
    const char* name;
    // The inside of the condition list, so a case may give several, separated by commas.
    const char* condition;
    std::function<void(Animator&)> set;
};
// googletest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes when a case fails.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorConditions : public AnimatorTest,
                           public ::testing::WithParamInterface<ConditionCase> {};

// The two steps before `set` would expose a condition that already holds. With no duration the
// change is complete within one step, and the old state's exit is told before the new one's enter;
// in a crossfade the order is the other way round.
TEST_P(AnimatorConditions, HoldOffUntilTheParameterIsSetThenTransitionInThatFrame) {
    const ConditionCase& c = GetParam();
    Animator* a = Make(Controller(R"({"from": "A", "to": "B", "conditions": [)" +
                                  std::string(c.condition) + "]}"));
    Step(2);
    EXPECT_EQ(a->GetCurrentStateName(0), "A");
    c.set(*a);
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
    EXPECT_THAT(journal->lines, ElementsAre("exit A", "enter B"));
}

// A case has to start unfulfilled. Flag begins false, so IfNot alone would fire at once, and
// BoolFalse adds the Go trigger to hold it back. Level begins at 0, which is not below -1, and
// Count at 2, which is neither above 2 nor different from it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimatorConditions,
    ::testing::Values(
        ConditionCase{"Trigger", R"({"parameter": "Go", "mode": "If"})",
                      [](Animator& a) { a.SetTrigger("Go"); }},
        ConditionCase{"BoolTrue", R"({"parameter": "Flag", "mode": "If"})",
                      [](Animator& a) { a.SetBool("Flag", true); }},
        ConditionCase{"BoolFalse", R"({"parameter": "Flag", "mode": "IfNot"},
                                      {"parameter": "Go", "mode": "If"})",
                      [](Animator& a) { a.SetTrigger("Go"); }},
        ConditionCase{"FloatGreaterIsStrict", R"({"parameter": "Level", "mode": "Greater",
                                                  "threshold": 0.5})",
                      [](Animator& a) { a.SetFloat("Level", 0.51f); }},
        ConditionCase{"FloatLess", R"({"parameter": "Level", "mode": "Less", "threshold": -1})",
                      [](Animator& a) { a.SetFloat("Level", -1.5f); }},
        ConditionCase{"IntEquals", R"({"parameter": "Count", "mode": "Equals", "threshold": 5})",
                      [](Animator& a) { a.SetInteger("Count", 5); }},
        ConditionCase{"IntNotEqualToItsDefault",
                      R"({"parameter": "Count", "mode": "NotEqual", "threshold": 2})",
                      [](Animator& a) { a.SetInteger("Count", 3); }},
        ConditionCase{"IntGreater", R"({"parameter": "Count", "mode": "Greater", "threshold": 2})",
                      [](Animator& a) { a.SetInteger("Count", 3); }},
        ConditionCase{"AllConditionsOfATransition",
                      R"({"parameter": "Flag", "mode": "If"}, {"parameter": "Count",
                          "mode": "Less", "threshold": 2})",
                      [](Animator& a) {
                          a.SetBool("Flag", true);
                          a.SetInteger("Count", 1);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// Both transitions wait for Go. The first step takes A to B and uses the trigger up, so B does not
// go on to C, in that step or in the three after it. Other appears in no condition and stays set.
// A trigger set and reset before the step has no effect.
TEST_F(AnimatorTest, ATriggerIsConsumedOnlyByTheTransitionThatUsesIt) {
    Animator* a = Make(Controller(R"({"from": "A", "to": "B",
                                      "conditions": [{"parameter": "Go", "mode": "If"}]},
                                     {"from": "B", "to": "C",
                                      "conditions": [{"parameter": "Go", "mode": "If"}]})"));
    a->SetTrigger("Go");
    a->SetTrigger("Other");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    EXPECT_TRUE(a->IsTriggerSet("Other"));  // no transition used it
    Step(3);
    EXPECT_EQ(a->GetCurrentStateName(0), "B");  // one trigger, one transition
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
}

// Values go in by hash and come out by name, and the other way round for the second Level. Index 4
// is Count because parameters keep the order of the file: Go, Other, Flag, Level, Count.
TEST_F(AnimatorTest, HashAccessReachesTheSameParametersAsNames) {
    Animator* a = Make(Controller(""));
    a->SetFloat(Animator::StringToHash("Level"), 2.5f);
    a->SetInteger(Animator::StringToHash("Count"), 9);
    a->SetBool(Animator::StringToHash("Flag"), true);
    a->SetTrigger(Animator::StringToHash("Go"));
    EXPECT_EQ(a->GetFloat("Level"), 2.5f);
    EXPECT_EQ(a->GetInteger("Count"), 9);
    EXPECT_TRUE(a->GetBool("Flag"));
    EXPECT_TRUE(a->IsTriggerSet("Go"));
    a->SetFloat("Level", -1);
    EXPECT_EQ(a->GetFloat(Animator::StringToHash("Level")), -1);
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int32_t>(0xCBF43926u));
    ASSERT_EQ(a->parameterCount(), 5);
    EXPECT_EQ(a->parameters()[4].name, "Count");
    EXPECT_EQ(a->parameters()[4].defaultInt, 2);
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// --- Exit times and crossfades -----------------------------------------------------------------

TEST_F(AnimatorTest, ExitTimeEndsAStateOnTheFrameItsTimeIsReached) {
    // A lasts 0.5 s: four steps of 0.125 s.
    Animator* a = Make(Controller(R"({"from": "A", "to": "B", "hasExitTime": true,
                                      "exitTime": 1})"));
    Step(3);
    EXPECT_EQ(a->GetCurrentStateName(0), "A");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    // The fourth step brings the time to 0.5 / 0.5 = 1, and the change comes in that same step. B
    // then starts from 0; none of the step's time is passed on to it.
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.5f);
}

TEST_F(AnimatorTest, ALoopingStateOffersItsExitTimeOncePerCycle) {
    // C loops over 1 s; the transition waits for the flag and then for the next half-cycle mark.
    Animator* a = Make(Controller(R"({"from": "A", "to": "C", "conditions": [{"parameter": "Go",
                                      "mode": "If"}]},
                                     {"from": "C", "to": "B", "hasExitTime": true,
                                      "exitTime": 0.5, "conditions": [{"parameter": "Flag",
                                      "mode": "If"}]})"));
    a->SetTrigger("Go");
    Step();
    ASSERT_EQ(a->GetCurrentStateName(0), "C");
    Step(6);  // 0.75 of the cycle: the mark has passed without the flag
    a->SetBool("Flag", true);
    // The flag is set now, but the exit time is offered only when the time crosses its mark. 0.5
    // went by without the flag, so the next chance is 1.5, six steps on from 0.75.
    Step(5);  // 1.375
    EXPECT_EQ(a->GetCurrentStateName(0), "C");
    Step();  // 1.5
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
}

// The fade of 0.25 s is two steps. The step that takes Go makes B current with A still fading out;
// one step later half the fade is done and Other must wait. The next step ends it: A's exit is
// told then, and in the same step Other takes B to C at once, which gives exit B before enter C.
TEST_F(AnimatorTest, ACrossfadeMakesTheNewStateCurrentAndReportsTheOldOneWhenItEnds) {
    Animator* a = Make(Controller(R"({"from": "A", "to": "B", "duration": 0.25,
                                      "conditions": [{"parameter": "Go", "mode": "If"}]},
                                     {"from": "B", "to": "C",
                                      "conditions": [{"parameter": "Other", "mode": "If"}]})"));
    a->SetTrigger("Go");
    a->SetTrigger("Other");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(0), "B");
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_THAT(journal->lines, ElementsAre("enter B"));
    Step();
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentStateName(0), "B");  // nothing interrupts a crossfade
    Step();
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentStateName(0), "C");  // the waiting trigger is taken once it ends
    EXPECT_THAT(journal->lines, ElementsAre("enter B", "exit A", "exit B", "enter C"));
}

// --- Any-state ---------------------------------------------------------------------------------

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndRestartOnlyWhenAllowed) {
    // Go fits both transitions out of A, and the any-state one is taken. Two steps in C make 0.25.
    // At the second Go, C may restart only if canTransitionToSelf is true: then the time is back
    // at 0, the trigger is used, and exit C and enter C bring the journal to four lines. Otherwise
    // the time runs on to 0.375, the trigger stays set and there are two lines.
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf);
        Animator* a = Make(Controller(std::string(R"({"from": "Any", "to": "C",
                "canTransitionToSelf": )") +
                                      (toSelf ? "true" : "false") +
                                      R"(, "conditions": [{"parameter": "Go", "mode": "If"}]},
                {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]})"));
        a->SetTrigger("Go");
        Step();
        EXPECT_EQ(a->GetCurrentStateName(0), "C");
        Step(2);
        a->SetTrigger("Go");
        Step();
        EXPECT_EQ(a->GetCurrentStateName(0), "C");
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, toSelf ? 0 : 0.375f);
        EXPECT_EQ(a->IsTriggerSet("Go"), !toSelf);
        EXPECT_EQ(journal->lines.size(), toSelf ? 4u : 2u);
    }
}

// --- Events ------------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReachedAndOnEveryLoop) {
    // The events are listed with the later one first, but they fire by time. One step is a quarter
    // of the loop.
    Animator* a = Make(Controller(R"({"from": "A", "to": "Loop", "conditions": [{"parameter":
                                      "Go", "mode": "If"}]})",
                                  R"(, {"name": "Loop", "length": 0.5, "loop": true, "events": [
                                      {"time": 0.5, "name": "Step"}, {"time": 0, "name": "Start"}]})"));
    a->SetTrigger("Go");
    Step();
    journal->lines.clear();
    std::vector<std::string> perFrame;
    for (int f = 0; f < 9; ++f) {
        Step();
        std::string s;
        for (const auto& l : journal->lines)
            s += (s.empty() ? "" : ",") + l;
        perFrame.push_back(s);
        journal->lines.clear();
    }
    // Times after each step: 0.25 0.5 0.75 1 1.25 1.5 1.75 2 2.25. The start event fires on
    // entry's first update, then at every wrap; the interface and the method both hear "Step".
    EXPECT_THAT(perFrame, ElementsAre("event Start", "event Step,method Step", "", "event Start",
                                      "", "event Step,method Step", "", "event Start", ""));
}

// A step is half of Once's 0.25 s: the first fires Half at 0.5 and the second fires End at 1.
// Eight steps give 8 * 0.125 / 0.25 = 4, so the time goes on counting past the end without firing
// anything again. The layer names no default state and starts in its first.
TEST_F(AnimatorTest, EventsOfAStateThatDoesNotLoopFireOnce) {
    Animator* a = Make(R"({"type": "AnimatorController", "layers": [{"name": "L", "states": [
        {"name": "Once", "length": 0.25, "events": [{"time": 1, "name": "End"},
                                                    {"time": 0.5, "name": "Half"}]}]}]})");
    Step(8);
    EXPECT_THAT(journal->lines, ElementsAre("event Half", "event End"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 4);
}

// --- Lifecycle ---------------------------------------------------------------------------------

TEST_F(AnimatorTest, RebindRestoresDefaultsWithoutTellingListeners) {
    // When Rebind is called the layer is 0.25 into C, Count is 7 and Other is waiting. All three
    // go back to the controller's start, and the journal gets neither exit C nor enter A, so a
    // listener cannot count on an exit for each enter.
    Animator* a = Make(Controller(R"({"from": "A", "to": "C", "conditions": [{"parameter": "Go",
                                      "mode": "If"}]})"));
    a->SetTrigger("Go");
    Step(3);
    a->SetInteger("Count", 7);
    a->SetTrigger("Other");
    journal->lines.clear();
    a->Rebind();
    EXPECT_EQ(a->GetCurrentStateName(0), "A");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(a->GetInteger("Count"), 2);
    EXPECT_FALSE(a->IsTriggerSet("Other"));
    EXPECT_THAT(journal->lines, IsEmpty());
}

// Small and large controllers alike (an animator keeps a few parameters and layers in place and
// more elsewhere): every parameter keeps its own value and type, each layer runs its own state
// machine, and switching controllers starts from the new one's defaults.
TEST_F(AnimatorTest, EveryParameterAndLayerKeepsItsOwnStateWhateverTheControllerSize) {
    // Writes a controller with floats P0, P1 and so on, whose defaults are their own indices, and
    // then the Bool Go. Layer l goes from A to B when Go is true and P(l % params) is above 50.
    // `params` must be at least 1: Go's entry starts with a comma, and l is divided by it.
    auto sized = [](int params, int layers) {
        std::string text = R"({"type": "AnimatorController", "parameters": [)";
        for (int p = 0; p < params; ++p)
            text += (p ? "," : "") + std::string(R"({"name": "P)") + std::to_string(p) +
                    R"(", "type": "Float", "default": )" + std::to_string(p) + "}";
        text += R"(, {"name": "Go", "type": "Bool"}], "layers": [)";
        for (int l = 0; l < layers; ++l)
            text += (l ? "," : "") + std::string(R"({"name": "L)") + std::to_string(l) +
                    R"(", "states": [{"name": "A"}, {"name": "B"}], "transitions": [
                       {"from": "A", "to": "B", "conditions": [
                         {"parameter": "Go", "mode": "If"},
                         {"parameter": "P)" +
                    std::to_string(l % params) + R"(", "mode": "Greater", "threshold": 50}]}]})";
        return text + "]}";
    };
    struct Size {
        int params, layers;
    };
    // Go adds one to each count, so these have 2, 8, 9 and 13 parameters. With 8 and 3, layers 0,
    // 1 and 2 look at P0 = 100, P1 = 1 and P2 = 102, so they end in B, A and B.
    for (const Size size : {Size{1, 1}, Size{7, 2}, Size{8, 3}, Size{12, 4}}) {
        SCOPED_TRACE(std::to_string(size.params) + " parameters, " + std::to_string(size.layers) +
                     " layers");
        Animator* a = Make(sized(size.params, size.layers));
        ASSERT_EQ(a->parameterCount(), size.params + 1);
        ASSERT_EQ(a->layerCount(), size.layers);
        for (int p = 0; p < size.params; ++p)
            EXPECT_EQ(a->GetFloat("P" + std::to_string(p)), static_cast<float>(p));
        // Only the even parameters pass their layer's threshold.
        for (int p = 0; p < size.params; ++p)
            a->SetFloat("P" + std::to_string(p), p % 2 ? 1.0f : 100.0f + static_cast<float>(p));
        // Being a Bool, Go is not used up by a transition, so several layers can act on it in one
        // step and it is still true afterwards. A trigger would be cleared by the transition that
        // takes it.
        a->SetBool("Go", true);
        Step();
        for (int l = 0; l < size.layers; ++l)
            EXPECT_EQ(a->GetCurrentStateName(l), (l % size.params) % 2 ? "A" : "B") << l;
        EXPECT_TRUE(a->GetBool("Go"));
        for (int p = 0; p < size.params; ++p)
            EXPECT_EQ(a->GetFloat("P" + std::to_string(p)),
                      p % 2 ? 1.0f : 100.0f + static_cast<float>(p));
        EXPECT_EQ(log().Count(LogLevel::Warning), 0);

        // To a controller of another size and back: defaults and first states each time.
        const Size other = size.params > 8 ? Size{2, 1} : Size{12, 4};
        a->SetController(Load(sized(other.params, other.layers)));
        EXPECT_EQ(a->parameterCount(), other.params + 1);
        EXPECT_EQ(a->layerCount(), other.layers);
        EXPECT_EQ(a->GetFloat("P1"), 1.0f);
        // A fresh file with the same text: values set before the first switch, such as P0 = 100,
        // must not come back.
        a->SetController(Load(sized(size.params, size.layers)));
        for (int p = 0; p < size.params; ++p)
            EXPECT_EQ(a->GetFloat("P" + std::to_string(p)), static_cast<float>(p));
        for (int l = 0; l < size.layers; ++l)
            EXPECT_EQ(a->GetCurrentStateName(l), "A");
    }
}

// The first of the three steps enters C and the other two bring it to 0.25. Four inactive steps
// would add 0.5 if they counted. A kept animator comes back in C at 0.25 with Level 4; the other
// starts over in A at 0 with Level 0.
TEST_F(AnimatorTest, DisablingResetsUnlessTheStateIsKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Animator* a = Make(Controller(R"({"from": "A", "to": "C", "conditions": [
                                          {"parameter": "Go", "mode": "If"}]})"));
        a->keepAnimatorStateOnDisable = keep;
        a->SetTrigger("Go");
        Step(3);
        a->SetFloat("Level", 4);
        a->gameObject()->SetActive(false);
        Step(4);  // an inactive animator does not advance
        a->gameObject()->SetActive(true);
        EXPECT_EQ(a->GetCurrentStateName(0), keep ? "C" : "A");
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, keep ? 0.25f : 0);
        EXPECT_EQ(a->GetFloat("Level"), keep ? 4 : 0);
        a->SetEnabled(false);
        a->SetEnabled(true);
        EXPECT_EQ(a->GetCurrentStateName(0), keep ? "C" : "A");
    }
}

// At scale 0 the normal animator gets no time and leaves Go waiting, while the unscaled one enters
// B in the first step and gains 0.125 / 0.5 = 0.25 in the second. At scale 0.5 and speed 2 the
// unscaled one gains 0.125 * 2 / 0.5 = 0.5 and reaches 0.75; the normal one enters B only now, at
// time 0.
TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroUnlessItRunsOnUnscaledTime) {
    for (auto mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime}) {
        Animator* a = Make(Controller(R"({"from": "A", "to": "B", "conditions": [
                                          {"parameter": "Go", "mode": "If"}]})"));
        a->updateMode = mode;
        Time::SetTimeScale(0);
        a->SetTrigger("Go");
        Step(2);
        const bool runs = mode == AnimatorUpdateMode::UnscaledTime;
        EXPECT_EQ(a->GetCurrentStateName(0), runs ? "B" : "A");
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, runs ? 0.25f : 0);
        Time::SetTimeScale(0.5f);
        a->speed = 2;
        Step();  // the waiting trigger is taken at once by the paused animator
        EXPECT_EQ(a->GetCurrentStateName(0), "B");
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, runs ? 0.75f : 0);
        Time::SetTimeScale(1);
    }
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndAListenerMayRebindFromInsideAnExit) {
    Animator* a = Make(Controller(R"({"from": "B", "to": "C", "hasExitTime": true,
                                      "exitTime": 0.5})"));
    // Exit A and enter B arrive during the call itself, with no step. B starts at 0.25, and the
    // next step adds another 0.25 and so reaches the exit time of 0.5.
    a->Play("B", 0, 0.25f);
    EXPECT_THAT(journal->lines, ElementsAre("exit A", "enter B"));
    // Rebinding here changes the layer while its transition is still under way. The transition has
    // to notice this and stop; if it went on, it would put C over the restored A.
    journal->onExit = [a](AnimJournal&) { a->Rebind(); };
    journal->lines.clear();
    Step(2);
    // The exit rebinds, so C is never entered and the layer stays at its default.
    EXPECT_THAT(journal->lines, ElementsAre("exit B"));
    EXPECT_EQ(a->GetCurrentStateName(0), "A");
    a->Play("Nowhere");
    a->Play("Nowhere");
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
}

// --- Bad input ---------------------------------------------------------------------------------

TEST_F(AnimatorTest, AMissingParameterWarnsOncePerControllerAndIsIgnored) {
    // The controller is shared, so XHit, set on both animators and read once more, gives one
    // warning in all; so do the two wrongly typed calls on Level. The lookup by hash has no name
    // to show and prints the number. That makes three, and the third animator's own controller,
    // loaded from another file, adds the fourth.
    const std::string text = Controller("");
    auto ctrl = Load(text);
    Animator* first = Create("One")->AddComponent<Animator>();
    Animator* second = Create("Two")->AddComponent<Animator>();
    first->SetController(ctrl);
    second->SetController(ctrl);
    first->SetFloat("XHit", 1);
    second->SetFloat("XHit", 2);
    EXPECT_EQ(first->GetFloat("XHit"), 0);
    first->SetBool("Level", true);  // a Float
    first->SetBool("Level", true);
    second->SetTrigger(Animator::StringToHash("Nope"));
    EXPECT_EQ(first->GetFloat("Level"), 0);
    const std::vector<std::string> warnings = LoggedTexts(log(), LogLevel::Warning);
    const std::string name = "Animator controller \"" + ctrl.path() + "\": parameter ";
    EXPECT_THAT(warnings,
                ElementsAre(name + "\"XHit\" does not exist; setting or reading it is ignored",
                            name + "\"Level\" is a Float, not a Bool; the call is ignored",
                            name + "with hash " + std::to_string(Animator::StringToHash("Nope")) +
                                " does not exist; setting or reading it is ignored"));
    // Another controller with the same gap warns again.
    Animator* third = Make(text, "Three");
    third->GetFloat("XHit");
    EXPECT_EQ(log().Count(LogLevel::Warning), 4);
}

struct BadController {
    const char* name;
    std::string text;
    // In the order they are reported, without the file name that the test puts in front.
    std::vector<std::string> errors;
};
void PrintTo(const BadController& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorControllerErrors : public AnimatorTest,
                                 public ::testing::WithParamInterface<BadController> {};

// A controller with errors is not handed out at all, and the list has to match in full, so an
// extra or reordered error fails too. One load reports several errors: reading goes on after the
// first.
TEST_P(AnimatorControllerErrors, AreListedWithTheirPointers) {
    LoadErrors errors;
    EXPECT_FALSE(Load(GetParam().text, &errors));
    std::vector<std::string> texts;
    for (const auto& e : errors)
        texts.push_back(e.ToString());
    std::vector<std::string> expected;
    for (const auto& e : GetParam().errors)
        expected.push_back("animators/c0.json: " + e);
    EXPECT_EQ(texts, expected);
}

// Spliced in ahead of the layers, because the conditions in the layers name these parameters and
// the loader insists on that order; the last case below has it the wrong way round.
const std::string kParams = R"("parameters": [{"name": "Go", "type": "Trigger"},
                                              {"name": "Speed", "type": "Float"}])";

// In the Parameters case the name errors of entries 1 and 2 are expected after the errors of entry
// 4: the other members are reported entry by entry, and the names after the whole list.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"UnknownParameterAndModeOfTheWrongKind",
                      "{\"type\": \"AnimatorController\", " + kParams +
                          R"(, "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
                          "transitions": [{"from": "A", "to": "B", "conditions": [
                            {"parameter": "Run", "mode": "If"},
                            {"parameter": "Speed", "mode": "If"}]}]}]})",
                      {"/layers/0/transitions/0/conditions/0/parameter: unknown parameter \"Run\"",
                       "/layers/0/transitions/0/conditions/1/mode: mode If does not apply to "
                       "Float parameter \"Speed\""}},
        BadController{"UnknownStatesAndDefault",
                      R"({"type": "AnimatorController", "layers": [{"name": "L",
                          "defaultState": "Z", "states": [{"name": "A"}],
                          "transitions": [{"from": "Q", "to": "R", "hasExitTime": true}]}]})",
                      {"/layers/0/defaultState: unknown state \"Z\"",
                       "/layers/0/transitions/0/from: unknown state \"Q\"",
                       "/layers/0/transitions/0/to: unknown state \"R\""}},
        BadController{"StateValues",
                      "{\"type\": \"AnimatorController\", " + kParams +
                          R"(, "layers": [{"name": "L", "states": [
                          {"name": "A", "length": 0, "speedParameter": "Go",
                           "events": [{"time": 1.5, "name": "X"}, {"time": 0.5}]},
                          {"name": "A"}, {"name": "Any"}]}]})",
                      {"/layers/0/states/0/length: a state's length is above 0 seconds",
                       "/layers/0/states/0/speedParameter: speed parameter \"Go\" is not a Float",
                       "/layers/0/states/0/events/0/time: an event's time is normalised, 0 to 1",
                       "/layers/0/states/0/events/1/name: an event needs a name",
                       "/layers/0/states/1/name: state \"A\" given twice",
                       "/layers/0/states/2/name: \"Any\" names the any-state in transitions"}},
        BadController{"TransitionShapes",
                      "{\"type\": \"AnimatorController\", " + kParams +
                          R"(, "layers": [{"name": "L", "states": [{"name": "A"}],
                          "transitions": [{"from": "A", "to": "A"},
                            {"from": "Any", "to": "A", "hasExitTime": true},
                            {"from": "A", "to": "A", "canTransitionToSelf": true,
                             "duration": -1, "hasExitTime": true}]}]})",
                      {"/layers/0/transitions/0: a transition without conditions needs an exit "
                       "time, or it would fire on every update",
                       "/layers/0/transitions/1/hasExitTime: an any-state transition has no exit "
                       "time (it has no state to time)",
                       "/layers/0/transitions/2/canTransitionToSelf: only any-state transitions "
                       "take canTransitionToSelf",
                       "/layers/0/transitions/2/duration: a duration is 0 or more seconds"}},
        BadController{
            "Parameters",
            R"({"type": "AnimatorController", "parameters": [
                          {"name": "A", "type": "Bool", "default": 1},
                          {"name": "A", "type": "Float"}, {"type": "Int"},
                          {"name": "T", "type": "Trigger", "default": true},
                          {"name": "U", "type": "Vector", "extra": 1}]})",
            {"/parameters/0/default: expected bool, got the number 1",
             "/parameters/3/default: a trigger has no default (it starts unset)",
             "/parameters/4/extra: unknown member \"extra\" of a parameter (name, type, "
             "default)",
             "/parameters/4/type: unknown AnimatorControllerParameterType \"Vector\" (valid: "
             "Float, Int, Bool, Trigger)",
             "/parameters/1/name: parameter \"A\" given twice",
             "/parameters/2/name: a parameter needs a name"}},
        BadController{"ParametersAfterLayers",
                      R"({"type": "AnimatorController", "layers": [],
                          "parameters": []})",
                      {"/parameters: list \"parameters\" before \"layers\": conditions name "
                       "parameters"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Content -----------------------------------------------------------------------------------

class AnimatorEnemyControllerTest : public WorldTest {
  protected:
    // Opens the game's content from the directory the build passes in, not files written by the
    // test, so these tests also fail when enemy.json itself changes its parameters or states.
    AnimatorEnemyControllerTest() {
        LoadErrors errors;
        SceneManager::Get().UseContent(Content::Open(GATEHOLD_CONTENT_DIR, errors));
    }
};

TEST_F(AnimatorEnemyControllerTest, HasTheEightEnemyParametersAndPlaysALifeToItsEnd) {
    LoadErrors errors;
    auto ctrl = SceneManager::Get().LoadRecord<AnimatorController>("animators/enemy.json", &errors);
    ASSERT_TRUE(ctrl) << (errors.empty() ? "" : errors[0].ToString());
    using T = AnimatorControllerParameterType;
    // Names, types and order are compared, so a parameter moved in the JSON fails as well as a
    // missing one. The size is asserted first because the loop indexes both lists.
    const std::vector<std::pair<std::string, T>> expected = {
        {"GetHit", T::Trigger}, {"Die", T::Trigger},      {"YHit", T::Float},
        {"XHit", T::Float},     {"Speed", T::Float},      {"IsRagdoll", T::Bool},
        {"HitSpeed", T::Float}, {"DissolveOver", T::Bool}};
    ASSERT_EQ(ctrl->parameters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ctrl->parameters[i].name, expected[i].first);
        EXPECT_EQ(ctrl->parameters[i].type, expected[i].second);
    }

    GameObject* body = Create("Body");
    auto* journal = body->AddComponent<AnimJournal>();
    auto* a = body->AddComponent<Animator>();
    a->SetController(ctrl);
    a->SetFloat("Speed", 1.5f);
    Frames(30);
    EXPECT_EQ(a->GetCurrentStateName(0), "Walk");
    a->SetFloat("HitSpeed", 2);
    a->SetTrigger("GetHit");
    Frame();
    EXPECT_EQ(a->GetCurrentStateName(0), "Hit");
    EXPECT_TRUE(RunUntil([&] { return a->GetCurrentStateName(0) == "Idle"; }, 0.5f));
    a->SetTrigger("Die");  // waits for the crossfade back to Idle to end
    EXPECT_TRUE(RunUntil([&] { return a->GetCurrentStateName(0) == "Death_Backward"; }, 0.2f));
    // The death state is left when its animation ends: that exit is what returns the enemy.
    EXPECT_TRUE(RunUntil([&] { return a->GetCurrentStateName(0) == "Dead"; }, 3));
    EXPECT_EQ(journal->lines.back(), "enter Dead");
    // A change with a fade would not have told the exit yet at this point, so finding it means
    // that the death state was left at once.
    EXPECT_NE(std::find(journal->lines.begin(), journal->lines.end(), "exit Death_Backward"),
              journal->lines.end());
    a->Rebind();
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorEnemyControllerTest, AnimatorsNameTheirControllerInSceneData) {
    LoadErrors errors;
    Scene* s = SceneManager::Get().LoadSceneFromText("T", R"({"objects": [{"name": "Body",
        "components": [{"type": "Animator", "controller": "animators/enemy.json", "speed": 2,
                        "keepAnimatorStateOnDisable": true, "updateMode": "UnscaledTime"}]}]})",
                                                     &errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0].ToString());
    auto* a = s->objects()[0]->GetComponent<Animator>();
    ASSERT_TRUE(a);
    // No frame has run yet: loading the scene has already bound the controller and put the layer
    // in its default state.
    EXPECT_TRUE(a->isInitialized());
    EXPECT_EQ(a->parameterCount(), 8);
    EXPECT_EQ(a->speed, 2);
    EXPECT_EQ(a->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
}

}  // namespace
}  // namespace gatehold::test
