#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunRecord.h"

namespace platform {

namespace {

// Serials are unique across engines, so a handle kept from an earlier engine never names an
// instance of a later one.
uint32_t g_NextSerial = 1;
// Frame times are floats: an instance within this of its end is at its end, so a 1 s sound at
// 1/72 s frames ends on the 72nd frame whatever the rounding of the sum.
constexpr double kTimeEpsilon = 1e-5;

float Volume01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as silence
}

float PitchOf(float p) {
    return p >= AudioSystem::kMinPitch ? p : AudioSystem::kMinPitch;
}

Scene* SceneOf(const Component* c) {
    return c && c->gameObject() ? c->gameObject()->scene() : nullptr;
}

}  // namespace

const char* AudioEventName(AudioLogEntry::Event event) {
    return event == AudioLogEntry::Event::Play ? "play" : "stop";
}

AudioSystem::AudioSystem() {
    m_Pool.reserve(64);
    m_Free.reserve(64);
    m_Active.reserve(64);
}

// Instances still alive here were played after the last scene unloaded (or with no scene at
// all); they go without notification, since nothing may run while the engine is going away.
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
    return CurrentService<AudioSystem>();
}

AudioSystem& AudioSystem::Get() {
    return Engine::Current().Service<AudioSystem>();
}

bool AudioSystem::LoadRegistry(const Content& content, LoadErrors& errors) {
    const bool ok = m_Registry.Load(content, errors);
    FitRegisteredNames();
    return ok;
}

bool AudioSystem::LoadRegistryFromText(std::string_view json, const std::string& file,
                                       LoadErrors& errors) {
    const bool ok = m_Registry.LoadText(json, file, errors);
    FitRegisteredNames();
    return ok;
}

// Names are copied into pooled records and log slots; sizing them all for the longest name
// once keeps later plays free of allocations.
void AudioSystem::FitNames(size_t length) {
    if (length <= m_NameLength) return;
    m_NameLength = length;
    m_Log.ReserveNames(m_NameLength);
    for (SoundInstance& record : m_Pool)
        record.name.reserve(m_NameLength);
}

// Before a level runs: a long name played the first time mid-level would resize every slot.
void AudioSystem::FitRegisteredNames() {
    size_t longest = 0;
    for (uint32_t i = 0; i < m_Registry.size(); ++i)
        longest = std::max(longest, m_Registry.At(i).name.size());
    FitNames(longest);
}

void AudioSystem::SetMasterVolume(float volume) {
    m_MasterVolume = Volume01(volume);
}

// ---------------------------------------------------------------------------------------------
// Instances

SoundHandle AudioSystem::Play(const PlayRequest& request) {
    if (request.sound >= m_Registry.size()) return {};
    const SoundInfo& info = m_Registry.At(request.sound);
    FitNames(info.name.size());
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Pool.size());
        m_Pool.emplace_back();
        m_Pool.back().name.reserve(m_NameLength);
        // Returning records to the free list must never allocate: it can hold them all.
        m_Free.reserve(m_Pool.capacity());
    }
    SoundInstance& in = m_Pool[index];
    in.serial = g_NextSerial++;
    if (g_NextSerial == 0) g_NextSerial = 1;
    in.sound = request.sound;
    in.name.assign(info.name);  // the slot keeps its capacity
    in.length = info.length;
    in.clipVolume = info.volume;
    in.volume = Volume01(request.volume);
    in.pitch = PitchOf(request.pitch);
    in.loop = request.loop.value_or(info.loop);
    in.ignorePause = request.ignorePause.value_or(info.ignoresPause);
    in.begun = false;
    in.held = false;
    in.delayLeft = request.delay > 0 ? request.delay : 0.0;
    in.position = 0;
    in.playFrame = Engine::Current().time().frameCount;
    in.worldPosition = request.position;
    in.follows = request.attach != nullptr;
    in.attach = request.attach;
    in.fromSource = request.source != nullptr;
    in.source = request.source;
    in.onFinished = nullptr;
    m_Active.push_back(index);
    if (in.fromSource) SyncFromSource(in);
    Follow(in);
    const SoundHandle handle(index, in.serial);
    if (in.delayLeft <= kTimeEpsilon) {
        in.delayLeft = 0;
        Begin(index);
    }
    return handle;
}

SoundInstance* AudioSystem::Find(SoundHandle handle) {
    if (handle.serial() == 0 || handle.index() >= m_Pool.size()) return nullptr;
    SoundInstance& in = m_Pool[handle.index()];
    return in.serial == handle.serial() ? &in : nullptr;
}

const SoundInstance* AudioSystem::Find(SoundHandle handle) const {
    return const_cast<AudioSystem*>(this)->Find(handle);
}

void AudioSystem::Stop(SoundHandle handle) {
    if (!Find(handle)) return;
    ++m_Running;
    Finish(handle.index(), End::Stopped);
    if (--m_Running == 0) Compact();
}

int AudioSystem::StopAll(std::string_view name) {
    int count = 0;
    ++m_Running;
    const size_t n = m_Active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = m_Active[i];
        const SoundInstance& in = m_Pool[index];
        if (in.serial == 0 || in.fromSource || in.name != name) continue;
        Finish(index, End::Stopped);
        ++count;
    }
    if (--m_Running == 0) Compact();
    return count;
}

bool AudioSystem::IsPlaying(std::string_view name) const {
    for (uint32_t index : m_Active) {
        const SoundInstance& in = m_Pool[index];
        if (in.serial != 0 && !in.fromSource && in.name == name) return true;
    }
    return false;
}

int AudioSystem::PlayingCount() const {
    int count = 0;
    for (uint32_t index : m_Active)
        if (m_Pool[index].serial != 0) ++count;
    return count;
}

void AudioSystem::WarnUnknown(const std::string& name) {
    if (m_Warned.find(name) != m_Warned.end()) return;
    m_Warned.insert(name);
    Debug::LogWarning("Sound \"" + name + "\" is not in the sound registry");
}

// ---------------------------------------------------------------------------------------------
// Update

void AudioSystem::Run() {
    const TimeState& t = Engine::Current().time();
    const double dt = t.unscaledDeltaTime;
    ++m_Running;
    // Instances played by callbacks are appended behind `n` and count from the next update.
    const size_t n = m_Active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = m_Active[i];
        SoundInstance& in = m_Pool[index];
        if (in.serial == 0) continue;
        if ((in.follows && !in.attach) || (in.fromSource && !in.source)) {
            Finish(index, End::Gone);
            continue;
        }
        if (in.fromSource) SyncFromSource(in);
        Follow(in);
        if (in.playFrame >= t.frameCount || in.held || (m_Paused && !in.ignorePause)) continue;
        double step = dt;
        if (!in.begun) {
            in.delayLeft -= step;
            if (in.delayLeft > kTimeEpsilon) continue;
            // The part of the frame past the delay already plays.
            step = std::max(0.0, -in.delayLeft);
            in.delayLeft = 0;
            Begin(index);
        }
        in.position += step * in.pitch;
        if (!in.loop && in.position + kTimeEpsilon >= in.length) Finish(index, End::Natural);
    }
    if (--m_Running == 0) Compact();
}

// The objects still exist here, so callbacks may read them one last time.
void AudioSystem::OnSceneUnloading(Scene& scene) {
    const auto& loaded = Engine::Current().LoadedScenes();
    const bool lastScene = loaded.size() == 1 && loaded.front() == &scene;
    ++m_Running;
    const size_t n = m_Active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = m_Active[i];
        const SoundInstance& in = m_Pool[index];
        if (in.serial == 0) continue;
        bool dies = lastScene;
        if (in.follows) dies = dies || !in.attach || SceneOf(in.attach.Get()) == &scene;
        if (in.fromSource) dies = dies || !in.source || SceneOf(in.source.Get()) == &scene;
        if (dies) Finish(index, End::Gone);
    }
    if (--m_Running == 0) Compact();
}

void AudioSystem::Follow(SoundInstance& in) {
    if (in.follows) {
        if (Transform* node = in.attach.Get()) in.worldPosition = node->position();
    } else if (in.fromSource) {
        AudioSource* s = in.source.Get();
        if (!s) return;
        if (s->spatialBlend > 0)
            in.worldPosition = s->transform()->position();
        else
            in.worldPosition.reset();
    }
}

void AudioSystem::SyncFromSource(SoundInstance& in) {
    const AudioSource* s = in.source.Get();
    if (!s) return;
    in.volume = s->mute ? 0.0f : Volume01(s->volume);
    in.pitch = PitchOf(s->pitch);
    in.loop = s->loop;
    in.ignorePause = s->ignoreListenerPause;
}

void AudioSystem::Begin(uint32_t index) {
    SoundInstance& in = m_Pool[index];
    in.begun = true;
    Record(in, AudioLogEntry::Event::Play, SoundHandle(index, in.serial));
}

void AudioSystem::Finish(uint32_t index, End end) {
    SoundInstance& in = m_Pool[index];
    if (in.serial == 0) return;
    if (end != End::Natural && in.begun)
        Record(in, AudioLogEntry::Event::Stop, SoundHandle(index, in.serial));
    // The record is finished before the callback runs, so the callback sees the sound as not
    // playing and may play it again.
    std::function<void()> fn = std::move(in.onFinished);
    in.onFinished = nullptr;
    in.serial = 0;
    in.attach.Reset();
    in.source.Reset();
    if (fn) fn();
}

void AudioSystem::Record(const SoundInstance& in, AudioLogEntry::Event event, SoundHandle handle) {
    const TimeState& t = Engine::Current().time();
    AudioLogEntry& e = m_Log.Append();
    e.event = event;
    e.name.assign(in.name);
    e.time = t.time;
    e.frame = t.frameCount;
    e.position = in.worldPosition;
    e.volume = in.clipVolume * in.volume;
    e.audibleVolume = e.volume * m_MasterVolume;
    e.pitch = in.pitch;
    e.handle = handle;
    if (RunRecord* record = RunRecord::Current())
        record->WriteSound(AudioEventName(event), in.name, in.worldPosition);
}

// Finished records leave the play-order list and return to the pool only here, outside every
// walk of the list, so a walk never meets a slot reused by a newer instance.
void AudioSystem::Compact() {
    size_t kept = 0;
    for (uint32_t index : m_Active) {
        if (m_Pool[index].serial != 0)
            m_Active[kept++] = index;
        else
            m_Free.push_back(index);
    }
    m_Active.resize(kept);
}

}  // namespace platform
