// AudioLog: every play and stop of the audio system, newest last, for tests, reports and the
// viewer.
//
// A bounded ring (capacity entries, the oldest dropped first) whose slots are reused and whose
// names are reserved to the longest sound name played, so logging in steady state allocates
// nothing. `total()` counts every entry ever written, including dropped ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/SoundHandle.h"
#include "platform/math/Math.h"

namespace platform {

struct AudioLogEntry {
    enum class Event : uint8_t { Play, Stop };

    Event event = Event::Play;
    std::string name;
    float time = 0;                   // game seconds (Time::time) of the frame
    int64_t frame = 0;                // Time::frameCount
    std::optional<Vector3> position;  // world position; none for sounds without one
    float volume = 1;                 // registry volume x the play's volume
    float audibleVolume = 1;          // volume x the listener's master volume
    float pitch = 1;
    SoundHandle handle;
};

const char* AudioEventName(AudioLogEntry::Event event);  // "play", "stop"

class AudioLog {
  public:
    static constexpr size_t kDefaultCapacity = 1024;

    explicit AudioLog(size_t capacity = kDefaultCapacity) { SetCapacity(capacity); }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Slots.size(); }
    uint64_t total() const { return m_Total; }
    // Oldest first.
    const AudioLogEntry& operator[](size_t i) const {
        return m_Slots[(m_Head + i) % m_Slots.size()];
    }
    const AudioLogEntry& back() const { return (*this)[m_Size - 1]; }
    // Entries of one event, oldest first (a copy, for tests).
    std::vector<AudioLogEntry> Events(AudioLogEntry::Event event) const {
        std::vector<AudioLogEntry> out;
        for (size_t i = 0; i < m_Size; ++i)
            if ((*this)[i].event == event) out.push_back((*this)[i]);
        return out;
    }

    // Drops every entry and resizes the ring (at least 1).
    void SetCapacity(size_t capacity) {
        m_Slots.assign(capacity ? capacity : 1, AudioLogEntry{});
        m_Head = m_Size = 0;
        ReserveNames(m_NameLength);
    }
    void Clear() { m_Head = m_Size = 0; }
    // Makes every slot's name hold `length` characters without allocating.
    void ReserveNames(size_t length) {
        m_NameLength = std::max(m_NameLength, length);
        for (AudioLogEntry& slot : m_Slots)
            slot.name.reserve(m_NameLength);
    }
    // The next slot to fill (its previous content is overwritten).
    AudioLogEntry& Append() {
        ++m_Total;
        if (m_Size < m_Slots.size()) return m_Slots[(m_Head + m_Size++) % m_Slots.size()];
        AudioLogEntry& slot = m_Slots[m_Head];
        m_Head = (m_Head + 1) % m_Slots.size();
        return slot;
    }

  private:
    std::vector<AudioLogEntry> m_Slots;
    size_t m_Head = 0;
    size_t m_Size = 0;
    uint64_t m_Total = 0;
    size_t m_NameLength = 0;
};

}  // namespace platform
