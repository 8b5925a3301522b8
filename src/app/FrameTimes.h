// FrameTimes: the per-frame work times behind `play --stats`, in bounded memory.
//
// Every sample is kept up to kCapacity; when full, every second sample is dropped and from then
// on only every second frame is sampled, and so on, so a run of any length keeps an even spread
// over its whole length. The maximum is always exact. Adding never allocates once Reserve ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

// Sample helpers shared with FrameStats, whose per-step samples thin out with the frame samples.
// Keeps every second sample (the odd ones), halving the list.
template <class T>
void KeepEverySecond(std::vector<T>& samples) {
    for (size_t i = 0; 2 * i + 1 < samples.size(); ++i)
        samples[i] = samples[2 * i + 1];
    samples.resize(samples.size() / 2);
}

template <class T>
double MeanOf(const std::vector<T>& samples) {
    double sum = 0;
    for (T s : samples)
        sum += s;
    return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

// The `q` quantile (0..1) of sorted, non-empty samples.
template <class T>
T QuantileOf(const std::vector<T>& sorted, double q) {
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
}

class FrameTimes {
  public:
    static constexpr size_t kCapacity = size_t{1} << 20;  // 8 MB; 4 hours of frames at 72 Hz

    struct Percentiles {
        double p50 = 0, p90 = 0, p99 = 0, max = 0;
    };

    // Room for `frames` samples, up to kCapacity.
    void Reserve(size_t frames);
    // True when the sample was kept (false: skipped by the stride).
    bool Add(double micros);
    Percentiles Compute() const;
    // The mean of the kept samples.
    double Mean() const { return MeanOf(m_Samples); }

    size_t SampleCount() const { return m_Samples.size(); }
    size_t Capacity() const { return m_Samples.capacity(); }
    // One sample is kept every Stride() frames; it doubles each time the samples are halved.
    uint64_t Stride() const { return m_Stride; }

  private:
    std::vector<double> m_Samples;
    double m_Max = 0;
    uint64_t m_Stride = 1;  // one sample kept every m_Stride frames
    uint64_t m_Skipped = 0;
};

}  // namespace app
