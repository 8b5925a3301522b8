/*
 * Plays a registry sound by name and loads that name from data. Play calls meet in Start, which
 * resolves the name to a registry index, combines the effect's own settings with those of the call
 * and passes a request to the AudioSystem. Stop and IsPlaying work by name instead, so they cover
 * instances started through other effects too, but not those of an AudioSource.
 */
#include "platform/audio/SoundEffect.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/data/Suggest.h"
#include "platform/object/Transform.h"

namespace platform {

void SoundEffect::SetName(std::string name) {
    m_Name = std::move(name);
    // The cached index belongs to the old name; with the stamp left matching, Resolve would go on
    // returning it.
    m_Index = SoundRegistry::kNone;
    m_Stamp = 0;
}

uint32_t SoundEffect::Resolve() const {
    const AudioSystem* audio = AudioSystem::Current();
    if (!audio || m_Name.empty()) return SoundRegistry::kNone;
    const SoundRegistry& registry = audio->registry();
    // The name is looked up again only when the registry's stamp differs from the cached one. A
    // miss is cached as well, as kNone.
    if (m_Stamp != registry.stamp()) {
        m_Index = registry.IndexOf(m_Name);
        m_Stamp = registry.stamp();
    }
    return m_Index;
}

bool SoundEffect::IsValid() const {
    return Resolve() != SoundRegistry::kNone;
}

float SoundEffect::length() const {
    const uint32_t i = Resolve();
    // A valid index implies that Resolve found an audio system, so Current() is not null here.
    return i == SoundRegistry::kNone ? 0.0f : AudioSystem::Current()->registry().At(i).length;
}

SoundHandle SoundEffect::PlayDelayed(float delay) const {
    return Start(std::nullopt, delay, 1, 1);
}

SoundHandle SoundEffect::PlayAt(const Vector3& position, float delay, float volume,
                                float pitch) const {
    return Start(position, delay, volume, pitch);
}

SoundHandle SoundEffect::Start(const std::optional<Vector3>& position, float delay, float volume,
                               float pitch) const {
    if (m_Name.empty() || !Engine::TryCurrent()) return {};
    // Get() must come before Resolve, which uses Current() and would report kNone while the
    // service does not exist yet.
    AudioSystem& audio = AudioSystem::Get();
    const uint32_t index = Resolve();
    if (index == SoundRegistry::kNone) {
        audio.WarnUnknown(m_Name);
        return {};
    }
    AudioSystem::PlayRequest request;
    request.sound = index;
    // The factors multiply and the system clamps the product: 0.5 x 0.5 plays at 0.25, 0.5 x 4 at
    // 1.
    request.volume = m_Volume * volume;
    request.pitch = m_Pitch * pitch;
    request.delay = delay;
    request.ignorePause = m_IgnorePause;
    request.position = position;
    // A followed node wins over the position, which the system replaces before it logs the play.
    request.attach = m_Attach.Get();
    return audio.Play(request);
}

void SoundEffect::Stop() const {
    if (AudioSystem* audio = AudioSystem::Current(); audio && IsSet()) audio->StopAll(m_Name);
}

bool SoundEffect::IsPlaying() const {
    const AudioSystem* audio = AudioSystem::Current();
    return audio && IsSet() && audio->IsPlaying(std::string_view(m_Name));
}

void SoundEffect::SetVolume(float volume) {
    // NaN fails the comparison and becomes 0.
    m_Volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
}

void SoundEffect::SetPitch(float pitch) {
    // The floor also catches zero, negatives and NaN, so the clip always advances and can end.
    m_Pitch = pitch >= AudioSystem::kMinPitch ? pitch : AudioSystem::kMinPitch;
}

JsonValue Codec<SoundEffect>::Schema() {
    JsonValue types = JsonValue::Array();
    types.Append("string");
    types.Append("null");
    JsonValue s = JsonValue::Object();
    s.Set("type", std::move(types));
    s.Set("description", "the name of a sound of the sound registry");
    s.Set("x-gatehold-kind", "sound");
    return s;
}

void Codec<SoundEffect>::Load(SoundEffect& value, const DataNode& node, LoadContext& ctx) {
    if (node.IsNull()) {
        value.SetName({});
        return;
    }
    if (!node.IsString()) {
        ctx.ExpectedError(node, TypeName());
        return;
    }
    std::string name = node.AsString();
    // Checked only against a registry read from content: without one, names cannot be judged.
    const AudioSystem* audio = AudioSystem::Current();
    if (!name.empty() && audio && audio->registry().isLoaded() && !audio->registry().Find(name)) {
        std::vector<std::string> names;
        for (const SoundInfo& s : audio->registry().sounds())
            names.push_back(s.name);
        ctx.Error(node, "unknown sound \"" + name + "\" (not in " + SoundRegistry::kFile + ")" +
                            DidYouMean(name, names));
        // On an error the value keeps its earlier name.
        return;
    }
    value.SetName(std::move(name));
}

void Codec<SoundEffect>::Copy(SoundEffect& dst, const SoundEffect& src, const CopyContext& ctx) {
    dst.m_Name = src.m_Name;
    dst.m_Volume = src.m_Volume;
    dst.m_Pitch = src.m_Pitch;
    dst.m_IgnorePause = src.m_IgnorePause;
    // The index and stamp stay valid beside the copied name, sparing a lookup until the registry
    // changes.
    dst.m_Index = src.m_Index;
    dst.m_Stamp = src.m_Stamp;
    Codec<Ref<Transform>>::Copy(dst.m_Attach, src.m_Attach, ctx);
}

}  // namespace platform
