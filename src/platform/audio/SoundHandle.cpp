/*
 * Looks the instance up afresh in the current AudioSystem on each call, then reads or changes that
 * record. No pointer is kept between calls, so a handle whose instance is gone, or used with no
 * current system, gets false or 0 from queries and no effect from setters.
 */
#include "platform/audio/SoundHandle.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/object/Transform.h"

namespace platform {

namespace {
SoundInstance* Live(const SoundHandle& h) {
    AudioSystem* a = AudioSystem::Current();
    return a ? a->Find(h) : nullptr;
}
}  // namespace

bool SoundHandle::IsPlaying() const {
    return Live(*this) != nullptr;
}

void SoundHandle::Stop() const {
    if (AudioSystem* a = AudioSystem::Current()) a->Stop(*this);
}

bool SoundHandle::OnFinished(std::function<void()> fn) const {
    SoundInstance* in = Live(*this);
    if (!in) return false;
    in->onFinished = std::move(fn);
    return true;
}

void SoundHandle::RemoveOnFinished() const {
    if (SoundInstance* in = Live(*this)) in->onFinished = nullptr;
}

// Whatever is not above 0, NaN included, becomes 0; 1.5 becomes 1.
void SoundHandle::SetVolume(float volume) const {
    if (SoundInstance* in = Live(*this)) in->volume = volume > 0 ? std::fmin(volume, 1.0f) : 0.0f;
}

void SoundHandle::SetPitch(float pitch) const {
    if (SoundInstance* in = Live(*this))
        in->pitch = pitch >= AudioSystem::kMinPitch ? pitch : AudioSystem::kMinPitch;
}

void SoundHandle::SetIgnorePause(bool ignore) const {
    if (SoundInstance* in = Live(*this)) in->ignorePause = ignore;
}

void SoundHandle::AttachTo(Transform* node) const {
    SoundInstance* in = Live(*this);
    if (!in) return;
    // Records that a node was given, apart from the reference itself.
    in->attach = node;
    in->follows = node != nullptr;
    if (node) in->worldPosition = node->position();
}

// At position 2.5 with length 1, a loop reads 0.5 and a one-shot reads its cap, 1.
float SoundHandle::time() const {
    const SoundInstance* in = Live(*this);
    if (!in || !in->begun) return 0;
    if (in->loop) return static_cast<float>(std::fmod(in->position, in->length));
    return static_cast<float>(std::fmin(in->position, in->length));
}

float SoundHandle::volume() const {
    const SoundInstance* in = Live(*this);
    return in ? in->clipVolume * in->volume : 0.0f;
}

float SoundHandle::audibleVolume() const {
    const SoundInstance* in = Live(*this);
    // Current() needs no null check: Live found an instance, so there is a system.
    return in ? in->clipVolume * in->volume * AudioSystem::Current()->masterVolume() : 0.0f;
}

}  // namespace platform
