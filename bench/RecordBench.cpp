// What watching costs: a whole nova autopilot run with and without its run record (the record's
// size and the time it adds), and the live viewer's capture and encoding of the state stream
// (time per captured frame and the stream's rate at the served 36 frames a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/PlayCommand.h"
#include "platform/runtime/Engine.h"
#include "platform/view/ViewCodec.h"
#include "platform/view/ViewState.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() {
    const fs::path dir = fs::temp_directory_path() / "gatehold-record-bench";
    fs::create_directories(dir);
    return dir;
}

PlayOptions Nova(const fs::path& dir) {
    PlayOptions o;
    o.level = "nova";
    o.pilot = "auto";
    o.seed = 1;
    o.quiet = true;
    o.dataDir = (dir / "data").string();
    return o;
}

void BM_NovaAutopilotRun(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    const fs::path dir = BenchDir();
    PlayOptions o = Nova(dir);
    if (record) o.record = (dir / "run.jsonl").string();
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        std::ostringstream out, err;
        if (RunPlay(o, {"play"}, out, err) != 0) state.SkipWithError(err.str().c_str());
    }
    if (record) state.counters["record_MB"] = static_cast<double>(fs::file_size(o.record)) / 1e6;
}
BENCHMARK(BM_NovaAutopilotRun)
    ->ArgName("record")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Runs nova unpaced and captures the view every other frame, as `serve` does, timing only the
// capture and the encoding of the changes a page is sent.
class CaptureHooks final : public RunHooks {
  public:
    explicit CaptureHooks(int64_t frames) : m_Frames(frames) {}
    bool Begin(platform::Engine&, std::ostream&) override { return true; }
    platform::xr::InputSource* Input(platform::xr::InputSource* pilot) override { return pilot; }
    bool BeforeFrame(platform::Engine&, bool (*)()) override { return m_Frame < m_Frames; }
    void AfterFrame(platform::Engine& engine) override {
        if (++m_Frame % 2) return;
        const auto t0 = std::chrono::steady_clock::now();
        m_Capture.Capture(engine, m_View);
        m_Text.clear();
        platform::view::AppendChanges(&m_Sent, m_View, m_Text);
        m_Sent = m_View;
        const auto t1 = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        bytes += static_cast<double>(m_Text.size());
        ++captures;
    }
    bool PilotPlays() const override { return true; }

    double seconds = 0, bytes = 0;
    int64_t captures = 0;

  private:
    int64_t m_Frames, m_Frame = 0;
    platform::view::Capturer m_Capture{{.detail = true}};
    platform::view::ViewFrame m_View, m_Sent;  // as captured; as the page was sent it
    std::string m_Text;
};

void BM_ServeCaptureOfNova(benchmark::State& state) {
    const fs::path dir = BenchDir();
    double seconds = 0, bytes = 0;
    int64_t captures = 0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        CaptureHooks hooks(72 * 120);  // the first two minutes, most waves
        std::ostringstream out, err;
        RunPlay(Nova(dir), {"serve"}, out, err, nullptr, &hooks);
        seconds += hooks.seconds;
        bytes += hooks.bytes;
        captures += hooks.captures;
    }
    state.counters["capture_us"] = 1e6 * seconds / static_cast<double>(captures);
    state.counters["bytes_per_state"] = bytes / static_cast<double>(captures);
    state.counters["stream_Mbit_s"] = bytes / static_cast<double>(captures) * 36 * 8 / 1e6;
}
BENCHMARK(BM_ServeCaptureOfNova)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
