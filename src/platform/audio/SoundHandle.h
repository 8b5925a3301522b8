// SoundHandle: names one played instance of a sound (a SoundEffect play or an AudioSource's).
//
// A handle is a small value; it reads as not playing once its instance has finished (natural
// end, stop, or the death of the node or source it belongs to), and never names a later
// instance, even one reusing the same pooled record or made by a later engine.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math/Math.h"

namespace platform {

class Transform;

class SoundHandle {
  public:
    SoundHandle() = default;
    SoundHandle(uint32_t index, uint32_t serial) : m_Index(index), m_Serial(serial) {}

    // True from the play until the instance finishes; also during its delay and while paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsPlaying(); }
    // Stops the instance: its finished notification fires before this returns.
    void Stop() const;

    // The one-shot finished notification of this instance: it fires exactly once, on natural end,
    // on Stop, or when the node it follows or the source that plays it is destroyed (or its scene
    // unloads). Registering again replaces the earlier callback. False, and `fn` is dropped, when
    // the instance has already finished.
    bool OnFinished(std::function<void()> fn) const;
    void RemoveOnFinished() const;

    // Live changes; nothing when the instance has finished. Volume is clamped to [0, 1] and
    // multiplies the registry volume; pitch scales the playback speed (at least 0.01).
    void SetVolume(float volume) const;
    void SetPitch(float pitch) const;
    void SetIgnorePause(bool ignore) const;
    // Follows `node` (its world position) from now on; the instance ends when the node is
    // destroyed. nullptr detaches it (it stays where it is).
    void AttachTo(Transform* node) const;

    // Seconds into the clip (wrapping for loops); 0 when finished or still delayed.
    float time() const;
    float volume() const;         // registry volume x the play's volume
    float audibleVolume() const;  // volume() x the listener's master volume

    uint32_t index() const { return m_Index; }
    uint32_t serial() const { return m_Serial; }
    bool operator==(const SoundHandle&) const = default;

  private:
    uint32_t m_Index = UINT32_MAX;
    uint32_t m_Serial = 0;
};

}  // namespace platform
