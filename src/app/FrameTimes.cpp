#include "app/FrameTimes.h"

#include <algorithm>

namespace app {

void FrameTimes::Reserve(size_t frames) {
    m_Samples.reserve(std::min(frames, kCapacity));
}

bool FrameTimes::Add(double micros) {
    m_Max = std::max(m_Max, micros);
    if (++m_Skipped < m_Stride) return false;
    m_Skipped = 0;
    if (m_Samples.size() == kCapacity) {
        for (size_t i = 0; i < kCapacity / 2; ++i)
            m_Samples[i] = m_Samples[2 * i + 1];
        m_Samples.resize(kCapacity / 2);
        m_Stride *= 2;
    }
    m_Samples.push_back(micros);
    return true;
}

FrameTimes::Percentiles FrameTimes::Compute() const {
    if (m_Samples.empty()) return {};
    std::vector<double> sorted = m_Samples;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    return {at(0.5), at(0.9), at(0.99), m_Max};
}

double FrameTimes::Mean() const {
    double sum = 0;
    for (double s : m_Samples)
        sum += s;
    return m_Samples.empty() ? 0.0 : sum / static_cast<double>(m_Samples.size());
}

}  // namespace app
