/*
 * Samples frame times at a stride that doubles whenever the buffer is full, and reads percentiles
 * from a sorted copy.
 */
#include "app/FrameTimes.h"

#include <algorithm>

namespace app {

void FrameTimes::Reserve(size_t frames) {
    m_Samples.reserve(std::min(frames, kCapacity));
}

bool FrameTimes::Add(double micros) {
    // Updated before the stride check, so a skipped frame still counts towards the maximum.
    m_Max = std::max(m_Max, micros);
    if (++m_Skipped < m_Stride) return false;
    m_Skipped = 0;
    if (m_Samples.size() == kCapacity) {
        KeepEverySecond(m_Samples);
        m_Stride *= 2;
    }
    m_Samples.push_back(micros);
    return true;
}

FrameTimes::Percentiles FrameTimes::Compute() const {
    if (m_Samples.empty()) return {};
    std::vector<double> sorted = m_Samples;
    std::sort(sorted.begin(), sorted.end());
    return {QuantileOf(sorted, 0.5), QuantileOf(sorted, 0.9), QuantileOf(sorted, 0.99), m_Max};
}

}  // namespace app
