/*
 * Collects the work time of each frame with the engine's breakdown of it, and prints percentiles,
 * speed and two tables. The engine writes the breakdown into m_Current, so Record must run after
 * each frame and before the next one. Step and service samples are stored only for frames that
 * m_Frames keeps, and the lists are thinned together so that one index means one frame in all of
 * them.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Takes the samples by value because the quantile needs them sorted, while the stored lists must
// stay in frame order for later thinning.
void PrintRow(std::ostream& out, const char* name, std::vector<float> samples, double frameMean) {
    if (samples.empty()) return;
    const double mean = MeanOf(samples);
    std::sort(samples.begin(), samples.end());
    char line[160];
    std::snprintf(line, sizeof line, "    %-14s %9.2f %9.2f %6.1f%%\n", name, mean,
                  static_cast<double>(QuantileOf(samples, 0.99)),
                  frameMean > 0 ? 100.0 * mean / frameMean : 0.0);
    out << line;
}

}  // namespace

FrameStats::FrameStats(platform::Engine& engine, size_t frames) : m_Engine(engine) {
    m_Frames.Reserve(frames);
    m_Steady.Reserve(frames);
    frames = std::min(frames, FrameTimes::kCapacity);
    for (auto& s : m_Steps)
        s.reserve(frames);
    for (auto& s : m_Services)
        s.reserve(frames);
    // The engine holds a pointer into this object from here until the destructor clears it, so the
    // engine must outlive the stats.
    m_Engine.SetTimings(&m_Current);
}

FrameStats::~FrameStats() {
    m_Engine.SetTimings(nullptr);
}

void FrameStats::Record(double frameMicros, bool steady) {
    // Summed before the early return below, so the speed line also counts frames the stride skips.
    m_WorkMicros += frameMicros;
    if (steady) m_Steady.Add(frameMicros);
    // Add may halve its list before it appends, and a changed stride is the sign of that. The
    // breakdowns must then be halved before their own append, or their entries would no longer
    // line up with m_Frames.
    const uint64_t stride = m_Frames.Stride();
    if (!m_Frames.Add(frameMicros)) return;
    if (m_Frames.Stride() != stride) {
        // The frame samples were halved, keeping every second one: so are the breakdowns.
        for (auto& s : m_Steps)
            KeepEverySecond(s);
        for (auto& s : m_Services)
            KeepEverySecond(s);
    }
    for (size_t i = 0; i < platform::kFrameStepCount; ++i)
        m_Steps[i].push_back(static_cast<float>(m_Current.steps[i]));
    for (size_t i = 0; i < platform::kServiceCount; ++i)
        m_Services[i].push_back(static_cast<float>(m_Current.services[i]));
}

void FrameStats::Print(std::ostream& out, double playedSeconds, double wallSeconds) const {
    if (m_Frames.SampleCount() == 0) return;
    char line[200];
    auto percentiles = [&](const char* label, const FrameTimes& times) {
        const FrameTimes::Percentiles pc = times.Compute();
        std::snprintf(line, sizeof line, "  %s (us): p50 %.1f, p90 %.1f, p99 %.1f, max %.1f\n",
                      label, pc.p50, pc.p90, pc.p99, pc.max);
        out << line;
    };
    percentiles("frame time", m_Frames);
    percentiles("frame time outside scene switches", m_Steady);
    const double work = m_WorkMicros / 1e6;
    std::snprintf(line, sizeof line,
                  "  speed: %.1f s of game time in %.2f s of frame work (%.0fx real time), %.2f s "
                  "of wall time (%.0fx)\n",
                  playedSeconds, work, work > 0 ? playedSeconds / work : 0.0, wallSeconds,
                  wallSeconds > 0 ? playedSeconds / wallSeconds : 0.0);
    out << line;
    // This mean and the row means cover the same kept frames, so a step averaging 200 us in a mean
    // frame of 1000 us shows 20.0%.
    const double frameMean = m_Frames.Mean();
    std::snprintf(line, sizeof line, "  %-16s %9s %9s %7s\n", "step (us)", "mean", "p99", "share");
    out << line;
    // Step 0 is "outside a frame": nothing runs there.
    for (size_t i = 1; i < platform::kFrameStepCount; ++i)
        PrintRow(out, platform::FrameStepName(static_cast<platform::FrameStep>(i)), m_Steps[i],
                 frameMean);
    std::snprintf(line, sizeof line, "  %-16s %9s %9s %7s\n", "service (us)", "mean", "p99",
                  "share");
    out << line;
    for (size_t i = 0; i < platform::kServiceCount; ++i)
        if (platform::kServiceSteps[i] != platform::FrameStep::None)
            PrintRow(out, platform::ServiceName(static_cast<platform::ServiceId>(i)), m_Services[i],
                     frameMean);
}

}  // namespace app
