// Instantiate of a 20-object template: a root, four arms of three parts each and three more
// children; every object has a component with plain values and references inside the template
// (remapped on each copy), and the arms have an event call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTypes.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {

// Mixes plain values, single references, a list of references and an event list, so a copy has
// each of these to deal with. The template never sets speed or offset, which keep their defaults.
class BenchPart : public Component {
  public:
    static void Reflect(platform::Registrar<BenchPart>& r);
    void Ping() {}
    int32_t hits = 3;
    float speed = 1.5f;
    std::string label;
    Vector3 offset{0, 0, 0};
    Ref<GameObject> root;
    Ref<BenchPart> next;
    Ref<Transform> anchor;
    std::vector<Ref<GameObject>> group;
    EventList onHit;
};

// Writes the template as JSON. The count is 1 root, 4 arms, 4 x 3 parts, and Core, Top and Base:
// 20 objects. Part names repeat from arm to arm, so references go only to names that occur once,
// such as Arm0 or Core.
std::string TemplateText() {
    std::string arms;
    for (int a = 0; a < 4; ++a) {
        std::string parts;
        for (int p = 0; p < 3; ++p)
            parts += std::string(p ? "," : "") + R"({"name": "P)" + std::to_string(p) +
                     R"(", "components": [{"type": "BenchPart", "root": ".", "hits": 2,
                        "next": "Arm)" +
                     std::to_string(a) + R"(:BenchPart"}]})";
        // Every arm ends in a comma, which is valid JSON only because Core, Top and Base always
        // follow.
        arms += R"({"name": "Arm)" + std::to_string(a) + R"(", "position": [1, 0, 0],
            "components": [{"type": "BenchPart", "label": "arm", "root": ".",
                "anchor": "Core", "group": ["Core", "Arm0", "Top"],
                "onHit": [{"target": "Core", "call": "Ping"}]}],
            "children": [)" +
                parts + "]},";
    }
    return R"({"name": "Turret", "components": [{"type": "BenchPart", "next": "Core:BenchPart"}],
        "children": [)" +
           arms +
           R"({"name": "Core", "components": [{"type": "BenchPart"}]},
              {"name": "Top", "components": [{"type": "BenchPart"}]},
              {"name": "Base", "components": [{"type": "BenchPart"}]}]})";
}

void BM_InstantiateTemplate20(benchmark::State& state) {
    // The process id keeps benchmark programs running at the same time out of each other's
    // directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("gatehold-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before it is loaded.
    std::ofstream(dir / "prefabs" / "turret.json") << TemplateText();
    Engine engine;
    engine.CreateScene("BENCH");
    SceneManager::Get().UseContent(std::make_shared<Content>(dir.string(), ProjectSettings()));
    LoadErrors errors;
    Template turret = SceneManager::Get().LoadTemplate("prefabs/turret.json", &errors);
    // Removed before the check, so the early return leaves no files behind either.
    std::filesystem::remove_all(dir);
    // Only direct children count: four arms plus Core, Top and Base make 7.
    if (!turret || turret->transform()->childCount() != 7) {
        state.SkipWithError(errors.empty() ? "bad template" : errors[0].ToString().c_str());
        return;
    }
    std::vector<GameObject*> copies;
    // Room for a full batch, so the list never grows while the clock runs.
    copies.reserve(256);
    for (auto _ : state) {
        copies.push_back(Instantiate(turret));
        // Copies are destroyed in batches with the clock stopped, so the clean-up isn't timed and
        // the cost of pausing is spread over 256 copies.
        if (copies.size() == 256) {
            state.PauseTiming();
            for (GameObject* c : copies)
                Destroy(c);
            engine.Frame();
            copies.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = 20;
}
BENCHMARK(BM_InstantiateTemplate20)->Unit(benchmark::kMicrosecond);

}  // namespace

// The names given here are those the template text uses: field names as keys, and "Ping" as the
// call in the arms' onHit.
void BenchPart::Reflect(platform::Registrar<BenchPart>& r) {
    GATEHOLD_FIELDS(r, hits, speed, label, offset, root, next, anchor, group, onHit);
    r.Method("Ping", &BenchPart::Ping);
}

// BenchPart is local to this file, so it has to be registered from here; main calls this before
// running the benchmarks, as the template names the type.
void RegisterBenchTypes() {
    platform::RegisterType<BenchPart>();
}
