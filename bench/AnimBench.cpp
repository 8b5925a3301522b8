// Animator costs: one frame of N animators running a walk / hit / idle machine with a looping
// event keyframe, their speed changing every frame (goal: 1,000 animators well under 1 ms per
// frame in a release build, no allocations).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"

using namespace platform;

namespace {

// Builds the machine in code. The two lambdas append to a local layer, which moves into the
// controller only when complete; Build comes last, when parameters, states and transitions are all
// in place.
std::shared_ptr<AnimatorController> WalkerController() {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"GetHit", T::Trigger, 0, 0, false}, {"Speed", T::Float, 0, 0, false}};
    AnimatorControllerLayer layer;
    layer.name = "Base";
    auto state = [&](const char* name, float length, bool loop, const char* speedParameter,
                     std::vector<AnimatorStateEvent> events) {
        AnimatorState st;
        st.name = name;
        st.length = length;
        st.loop = loop;
        st.speedParameter = speedParameter;
        st.events = std::move(events);
        layer.states.push_back(std::move(st));
    };
    state("Idle", 2, true, "", {});
    state("Walk", 0.8f, true, "Speed", {{0.25f, "FootStep"}, {0.75f, "FootStep"}});
    state("Hit", 0.5f, false, "", {});
    auto add = [&](const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                   bool exit, float duration) {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.conditions = std::move(conditions);
        t.hasExitTime = exit;
        t.duration = duration;
        layer.transitions.push_back(std::move(t));
    };
    add("Any", "Hit", {{"GetHit", M::If, 0, -1}}, false, 0);
    add("Idle", "Walk", {{"Speed", M::Greater, 0.1f, -1}}, false, 0.2f);
    add("Walk", "Idle", {{"Speed", M::Less, 0.1f, -1}}, false, 0.2f);
    // Hit has no condition to leave on; its exit time alone takes it back to Idle.
    add("Hit", "Idle", {}, true, 0.1f);
    c->layers.push_back(std::move(layer));
    c->Build();
    return c;
}

// Times whole engine frames plus the parameter changes that drive the animators. Scene set-up and
// ten warm-up frames stay outside both the timing and the allocation count.
void BM_AnimatorUpdate(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("Bench");
    RecordRef<AnimatorController> controller(WalkerController(), "bench/walker.json");
    std::vector<Animator*> animators;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* a = GameObject::Create("Walker " + std::to_string(i))->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    // Names are hashed once here, so the timed loop passes integers.
    const int32_t speed = Animator::StringToHash("Speed");
    const int32_t hit = Animator::StringToHash("GetHit");
    int64_t frames = 0;
    // Each animator's index shifts its phase, so they don't all change state together. At frame
    // 10, animator 85 gets (95 % 90) / 30, about 0.17. Speeds run from 0 to about 2.97; remainders
    // 0 to 2 fall below the 0.1 threshold between Idle and Walk, those from 4 up lie above it.
    auto drive = [&] {
        for (size_t i = 0; i < animators.size(); ++i) {
            animators[i]->SetFloat(
                speed, static_cast<float>((frames + static_cast<int64_t>(i)) % 90) / 30.0f);
            // An animator is hit once in 200 frames; with 1,000 animators that makes five hits in
            // each frame, with 200 just one.
            if ((frames + static_cast<int64_t>(i)) % 200 == 0) animators[i]->SetTrigger(hit);
        }
    };
    // The warm-up advances the same frame counter, so the timed loop carries on the pattern
    // without a jump.
    for (int i = 0; i < 10; ++i, ++frames) {
        drive();
        engine.Frame();
    }
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    // The counter already stands at 10 here, so the warm-up frames have to be subtracted from the
    // divisor below.
    const int64_t first = frames;
    for (auto _ : state) {
        drive();
        engine.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames - first);
}
BENCHMARK(BM_AnimatorUpdate)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
