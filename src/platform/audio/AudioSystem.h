// AudioSystem: the engine's audio service. It owns the sound registry, every playing instance of
// a sound, the listener's master volume and global pause, and the audio log. Headless, a sound
// is state with a clock; nothing is decoded or mixed.
//
// Clock. Sounds run on audio time: the unscaled frame time, as a real mixer plays regardless of
// Time::timeScale; the game stops sound with the listener's pause (which it sets together with
// time scale 0). An instance played during frame F counts from frame F's time: it advances from
// the next audio update on, so a sound of length L at pitch p ends at the update of the first
// frame whose time reaches start + delay + L / p (a 1 s sound played at 1/72 s frames ends 72
// frames later). Looping sounds never end by themselves. The delay is audio time and is not
// scaled by the pitch.
//
// Pause. While the listener is paused, instances stand still (delay included) unless they
// ignore the pause (the registry's ignoresPause, a per-play override, or an AudioSource's
// ignoreListenerPause). Paused instances still count as playing.
//
// Update. Run() is at frame step 6, after tweens, animators and agents, so a followed node is
// read at its pose for the frame. Instances are visited in play order. Nothing allocates per
// frame: records are pooled and the log is a ring.
//
// Finished notification. Each instance's callback fires exactly once: at the update where it
// ends naturally; inside Stop (synchronously, after the stop is logged), which is also how an
// AudioSource ends its clip when disabled or destroyed; at the first update after the node it
// follows is gone; or, while the objects still exist, when the scene of that node or source
// unloads. Sounds that follow nothing belong to the world:
// they finish when the last loaded scene unloads (the engine's shutdown), so no notification is
// ever lost. Callbacks may play and stop sounds (also the one finishing); they must not destroy
// the engine.
//
// Log. Every start (after its delay) and every stop of a started instance is appended to Log()
// and, when a run record is current, written as a "sound" line. Natural ends are not logged;
// the registry gives every sound's length.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioLog.h"
#include "platform/audio/SoundHandle.h"
#include "platform/audio/SoundRegistry.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/runtime/Engine.h"

namespace platform {

class AudioSource;
class Content;
class Scene;
class Transform;

// One playing instance: a pooled record (engine use; game code holds SoundHandles).
struct SoundInstance {
    uint32_t serial = 0;  // 0: free or finished
    uint32_t sound = SoundRegistry::kNone;
    std::string name;
    float length = 0;
    float clipVolume = 1;  // the registry's
    float volume = 1;      // the play's, 0..1
    float pitch = 1;
    bool loop = false;
    bool ignorePause = false;
    bool begun = false;    // past its delay: the play is logged
    bool held = false;     // paused by its AudioSource
    bool follows = false;  // `attach` was set (an empty Ref then means destroyed)
    bool fromSource = false;
    double delayLeft = 0;
    double position = 0;  // seconds into the clip
    int64_t playFrame = 0;
    std::optional<Vector3> worldPosition;
    Ref<Transform> attach;
    Ref<AudioSource> source;
    std::function<void()> onFinished;
};

class AudioSystem final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Audio;
    static constexpr float kMinPitch = 0.01f;

    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of the current engine: Current() only if it exists, Get() creates it.
    static AudioSystem* Current();
    static AudioSystem& Get();

    void Run() override;
    void OnSceneUnloading(Scene& scene) override;

    // Registry. Call LoadRegistry once the content is known and before scenes load, so data
    // naming unknown sounds is refused. A content without audio/sounds.json has no sounds.
    bool LoadRegistry(const Content& content, LoadErrors& errors);
    bool LoadRegistryFromText(std::string_view json, const std::string& file, LoadErrors& errors);
    SoundRegistry& registry() { return m_Registry; }
    const SoundRegistry& registry() const { return m_Registry; }

    // Listener.
    float masterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float volume);  // clamped to [0, 1]
    bool paused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    // Playing.
    struct PlayRequest {
        uint32_t sound = SoundRegistry::kNone;  // registry index
        float volume = 1;
        float pitch = 1;
        float delay = 0;
        std::optional<bool> loop;         // the registry's when unset
        std::optional<bool> ignorePause;  // the registry's when unset
        std::optional<Vector3> position;
        Transform* attach = nullptr;
        AudioSource* source = nullptr;
    };
    SoundHandle Play(const PlayRequest& request);
    void Stop(SoundHandle handle);
    // Stops every instance of `name` not played by an AudioSource; returns how many.
    int StopAll(std::string_view name);
    bool IsPlaying(SoundHandle handle) const { return Find(handle) != nullptr; }
    bool IsPlaying(std::string_view name) const;
    // The live record of a handle, nullptr once it has finished.
    SoundInstance* Find(SoundHandle handle);
    const SoundInstance* Find(SoundHandle handle) const;
    // Logs "Sound "<name>" is not in the sound registry" the first time a name is played.
    void WarnUnknown(const std::string& name);

    // Counters for tests and benchmarks.
    int PlayingCount() const;
    size_t PoolSize() const { return m_Pool.size(); }

    AudioLog& Log() { return m_Log; }
    const AudioLog& Log() const { return m_Log; }

  private:
    enum class End { Natural, Stopped, Gone };

    void Begin(uint32_t index);
    void Finish(uint32_t index, End end);
    void Follow(SoundInstance& in);
    void SyncFromSource(SoundInstance& in);
    void Record(const SoundInstance& in, AudioLogEntry::Event event, SoundHandle handle);
    void Compact();
    void FitNames(size_t length);
    void FitRegisteredNames();

    SoundRegistry m_Registry;
    std::vector<SoundInstance> m_Pool;
    std::vector<uint32_t> m_Free;
    std::vector<uint32_t> m_Active;  // play order
    int m_Running = 0;               // nesting of Run / unload walks: no compaction inside
    float m_MasterVolume = 1;
    bool m_Paused = false;
    size_t m_NameLength = 0;  // the longest name registered or played so far
    std::set<std::string, std::less<>> m_Warned;
    AudioLog m_Log;
};

}  // namespace platform
