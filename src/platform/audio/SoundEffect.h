// SoundEffect: a named sound of the sound registry, as game components hold it in fields.
//
// A value: the sound's name plus this holder's play settings (volume, pitch, a node to follow, an
// ignore-pause override), applied to every later play of it. In data it is the name string
// ("ArrowShot"), or null / "" for no sound. An unset effect plays nothing, silently; an effect
// whose name is not registered plays nothing and logs one warning per name (per engine).
//
// Plays go to the current engine's AudioSystem (see AudioSystem.h for the clock, the pause and
// the finished notification). Stop and IsPlaying act on every instance of the name played
// through SoundEffect values; AudioSource components keep their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/SoundHandle.h"
#include "platform/data/Codec.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {

class Transform;

class SoundEffect {
  public:
    SoundEffect() = default;
    explicit SoundEffect(std::string name) : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }
    void SetName(std::string name);
    // A name is set (it may still be unknown to the registry).
    bool IsSet() const { return !m_Name.empty(); }
    // The name is in the current engine's sound registry.
    bool IsValid() const;
    // The registry's length in seconds (0 when not valid).
    float length() const;

    // Plays now, or after `delay` seconds of audio time. An invalid handle when not valid.
    SoundHandle Play() const { return PlayDelayed(0); }
    SoundHandle PlayDelayed(float delay) const;
    // Plays at a world position; `volume` and `pitch` multiply this effect's own settings.
    // A followed node (AttachTo) takes over the position.
    SoundHandle PlayAt(const Vector3& position, float delay = 0, float volume = 1,
                       float pitch = 1) const;
    // Stops every instance of this name (finished notifications fire before this returns).
    void Stop() const;
    // Some instance of this name is playing (delayed and paused ones count).
    bool IsPlaying() const;

    // Settings for later plays.
    void SetVolume(float volume);  // 0..1
    float volume() const { return m_Volume; }
    void SetPitch(float pitch);  // at least 0.01
    float pitch() const { return m_Pitch; }
    // Later plays follow `node` and end when it is destroyed; nullptr stops following.
    void AttachTo(Transform* node) { m_Attach = node; }
    Transform* attachedTo() const { return m_Attach.Get(); }
    // Overrides the registry's ignoresPause for later plays; nullopt goes back to the registry.
    void SetIgnorePause(std::optional<bool> ignore) { m_IgnorePause = ignore; }

    bool operator==(const SoundEffect& other) const { return m_Name == other.m_Name; }

  private:
    friend struct Codec<SoundEffect>;
    // The registry index of the name, cached until the registry changes.
    uint32_t Resolve() const;
    SoundHandle Start(const std::optional<Vector3>& position, float delay, float volume,
                      float pitch) const;

    std::string m_Name;
    float m_Volume = 1;
    float m_Pitch = 1;
    Ref<Transform> m_Attach;
    std::optional<bool> m_IgnorePause;
    mutable uint32_t m_Index = UINT32_MAX;
    mutable uint64_t m_Stamp = 0;
};

// In data: the sound's name. When a registry file is loaded, a name it does not hold is an error.
template <>
struct Codec<SoundEffect> {
    static void Load(SoundEffect& value, const DataNode& node, LoadContext& ctx);
    static void Copy(SoundEffect& dst, const SoundEffect& src, const CopyContext& ctx);
    static std::string TypeName() { return "a sound name"; }
    static JsonValue Schema();
    static JsonValue Save(const SoundEffect& value) {
        return value.name().empty() ? JsonValue() : JsonValue(value.name());
    }
};

}  // namespace platform
