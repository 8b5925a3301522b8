// Allocations in a running boss level: a whole dante autopilot run, counting the heap
// allocations of each frame, apart for the frames in which an ultimate runs, the frames of a
// wave under way otherwise, and the rest (loading, between waves).
#include <benchmark/benchmark.h>

#include <sstream>

#include "AllocCounter.h"
#include "app/PlayCommand.h"
#include "platform/runtime/Engine.h"
#include "scoring/UltManager.h"
#include "waves/WavesManagerTwo.h"

namespace {

class CountingHooks final : public RunHooks {
  public:
    bool Begin(platform::Engine&, std::ostream&) override { return true; }
    platform::xr::InputSource* Input(platform::xr::InputSource* pilot) override { return pilot; }
    // Until the level ends (or ten minutes of frames).
    bool BeforeFrame(platform::Engine&, bool (*)()) override {
        m_Before = gatehold::bench::AllocationCount();
        return !WavesManagerTwo::m_LevelEnded && ++m_Frames < 72 * 600;
    }
    void AfterFrame(platform::Engine&) override {
        const uint64_t n = gatehold::bench::AllocationCount() - m_Before;
        const UltManager* ult = UltManager::Instance();
        if (ult && ult->m_IsUsingUlt) {
            ultFrames += 1;
            ultAllocations += n;
        } else if (WavesManagerTwo::WaveIsRunning) {
            waveFrames += 1;
            waveAllocations += n;
        }
    }
    bool PilotPlays() const override { return true; }

    uint64_t ultFrames = 0, ultAllocations = 0, waveFrames = 0, waveAllocations = 0;

  private:
    uint64_t m_Before = 0;
    int64_t m_Frames = 0;
};

void BM_DanteAllocationsPerFrame(benchmark::State& state) {
    PlayOptions o;
    o.level = "dante";
    o.pilot = "auto";
    o.seed = 1;
    o.quiet = true;
    o.freshStore = true;
    CountingHooks hooks;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (RunPlay(o, {"play"}, out, err, nullptr, &hooks) != 0)
            state.SkipWithError(err.str().c_str());
    }
    auto per = [](uint64_t a, uint64_t f) {
        return f ? static_cast<double>(a) / static_cast<double>(f) : 0.0;
    };
    state.counters["ult_frames"] = static_cast<double>(hooks.ultFrames);
    state.counters["allocs_per_ult_frame"] = per(hooks.ultAllocations, hooks.ultFrames);
    state.counters["wave_frames"] = static_cast<double>(hooks.waveFrames);
    state.counters["allocs_per_wave_frame"] = per(hooks.waveAllocations, hooks.waveFrames);
}
BENCHMARK(BM_DanteAllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
