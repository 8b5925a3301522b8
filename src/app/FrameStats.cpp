#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

template <class T>
T At(const std::vector<T>& sorted, double q) {
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
}

template <class T>
double Mean(const std::vector<T>& samples) {
    double sum = 0;
    for (T s : samples)
        sum += s;
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

void PrintRow(std::ostream& out, const char* name, std::vector<float> samples, double frameMean) {
    if (samples.empty()) return;
    const double mean = Mean(samples);
    std::sort(samples.begin(), samples.end());
    char line[160];
    std::snprintf(line, sizeof line, "    %-14s %9.2f %9.2f %6.1f%%\n", name, mean,
                  static_cast<double>(At(samples, 0.99)),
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
    m_Engine.SetTimings(&m_Current);
}

FrameStats::~FrameStats() {
    m_Engine.SetTimings(nullptr);
}

void FrameStats::Record(double frameMicros, bool steady) {
    m_WorkMicros += frameMicros;
    if (steady) m_Steady.Add(frameMicros);
    const uint64_t stride = m_Frames.Stride();
    if (!m_Frames.Add(frameMicros)) return;
    if (m_Frames.Stride() != stride) {
        // The frame samples were halved, keeping every second one: so are the breakdowns.
        auto halve = [](std::vector<float>& v) {
            for (size_t i = 0; 2 * i + 1 < v.size(); ++i)
                v[i] = v[2 * i + 1];
            v.resize(v.size() / 2);
        };
        for (auto& s : m_Steps)
            halve(s);
        for (auto& s : m_Services)
            halve(s);
    }
    for (size_t i = 0; i < platform::kFrameStepCount; ++i)
        m_Steps[i].push_back(static_cast<float>(m_Current.steps[i]));
    for (size_t i = 0; i < platform::kServiceCount; ++i)
        m_Services[i].push_back(static_cast<float>(m_Current.services[i]));
}

void FrameStats::Print(std::ostream& out, double playedSeconds, double wallSeconds) const {
    if (m_Frames.SampleCount() == 0) return;
    char line[200];
    const FrameTimes::Percentiles pc = m_Frames.Compute();
    std::snprintf(line, sizeof line, "  frame time (us): p50 %.1f, p90 %.1f, p99 %.1f, max %.1f\n",
                  pc.p50, pc.p90, pc.p99, pc.max);
    out << line;
    const FrameTimes::Percentiles steady = m_Steady.Compute();
    std::snprintf(line, sizeof line,
                  "  frame time outside scene switches (us): p50 %.1f, p90 %.1f, p99 %.1f, max "
                  "%.1f\n",
                  steady.p50, steady.p90, steady.p99, steady.max);
    out << line;
    const double work = m_WorkMicros / 1e6;
    std::snprintf(line, sizeof line,
                  "  speed: %.1f s of game time in %.2f s of frame work (%.0fx real time), %.2f s "
                  "of wall time (%.0fx)\n",
                  playedSeconds, work, work > 0 ? playedSeconds / work : 0.0, wallSeconds,
                  wallSeconds > 0 ? playedSeconds / wallSeconds : 0.0);
    out << line;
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
