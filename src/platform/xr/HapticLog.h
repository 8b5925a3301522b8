// HapticLog: every vibration command XrInput accepted and every time-out stop, newest last, for
// tests, reports and the autopilot. A bounded ring (the oldest entry dropped first) of plain
// records, so logging allocates nothing; `total()` counts every entry ever written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/xr/HeadsetState.h"

namespace platform::xr {

struct HapticLogEntry {
    Controller controller = Controller::None;  // Left or Right
    float frequency = 0;
    float amplitude = 0;
    double realtime = 0;  // Time::realtimeSinceStartup of the command
    float time = 0;       // game seconds of the frame
    int64_t frame = 0;
    bool timedOut = false;  // the stop XrInput made because nothing refreshed the vibration
};

class HapticLog {
  public:
    static constexpr size_t kDefaultCapacity = 1024;

    explicit HapticLog(size_t capacity = kDefaultCapacity) { SetCapacity(capacity); }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    uint64_t total() const { return m_Total; }
    // Oldest first.
    const HapticLogEntry& operator[](size_t i) const {
        return m_Slots[(m_Head + i) % m_Slots.size()];
    }
    const HapticLogEntry& back() const { return (*this)[m_Size - 1]; }

    void SetCapacity(size_t capacity) {
        m_Slots.assign(capacity ? capacity : 1, HapticLogEntry{});
        m_Head = m_Size = 0;
    }
    void Clear() { m_Head = m_Size = 0; }
    void Append(const HapticLogEntry& entry) {
        ++m_Total;
        if (m_Size < m_Slots.size()) {
            m_Slots[(m_Head + m_Size++) % m_Slots.size()] = entry;
            return;
        }
        m_Slots[m_Head] = entry;
        m_Head = (m_Head + 1) % m_Slots.size();
    }

  private:
    std::vector<HapticLogEntry> m_Slots;
    size_t m_Head = 0;
    size_t m_Size = 0;
    uint64_t m_Total = 0;
};

}  // namespace platform::xr
