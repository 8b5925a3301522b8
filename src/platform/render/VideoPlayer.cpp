#include "platform/render/VideoPlayer.h"

#include "platform/data/Reflect.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

void VideoPlayer::Reflect(Registrar<VideoPlayer>& r) {
    GATEHOLD_FIELDS(r, clip, length, isLooping, playOnAwake, playbackSpeed, onLoopPointReached);
    r.Method("Play", &VideoPlayer::Play);
    r.Method("Pause", &VideoPlayer::Pause);
    r.Method("Stop", &VideoPlayer::Stop);
}

namespace {
// Frame times are floats: within this of the end is at the end, so a 1 s clip at 1/72 s frames
// ends on the 72nd frame whatever the rounding of the sum.
constexpr double kEpsilon = 1e-6;
}  // namespace

void VideoPlayer::OnEnable() {
    PresentationSystem::Get().Add(*this);
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    m_Playing = m_Paused = false;
    m_Time = 0;
    if (PresentationSystem* p = PresentationSystem::Current()) p->Remove(*this);
}

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) return;
    if (!m_Playing && !m_Paused) m_Time = 0;
    m_Playing = true;
    m_Paused = false;
}

void VideoPlayer::Pause() {
    if (!m_Playing) return;
    m_Playing = false;
    m_Paused = true;
}

void VideoPlayer::Stop() {
    m_Playing = m_Paused = false;
    m_Time = 0;
}

void VideoPlayer::SetTime(double t) {
    m_Time = t < 0 ? 0 : (t > length ? length : t);
}

int VideoPlayer::AddLoopPointReached(std::function<void(VideoPlayer&)> fn) {
    m_Listeners.emplace_back(m_NextId, std::move(fn));
    return m_NextId++;
}

void VideoPlayer::RemoveLoopPointReached(int id) {
    for (auto& [i, fn] : m_Listeners)
        if (i == id) fn = nullptr;  // emptied, not erased: a listener may remove itself
}

void VideoPlayer::Advance(float dt) {
    if (!m_Playing) return;
    m_Time += static_cast<double>(dt) * (playbackSpeed > 0 ? playbackSpeed : 0);
    if (m_Time + kEpsilon < length) return;
    if (isLooping && length > 0) {
        while (m_Time + kEpsilon >= length)
            m_Time -= length;
        if (m_Time < 0) m_Time = 0;
    } else {
        m_Time = length;
        m_Playing = false;
    }
    // By index: listeners added meanwhile wait for the next end.
    const size_t n = m_Listeners.size();
    for (size_t i = 0; i < n && i < m_Listeners.size(); ++i)
        if (auto fn = m_Listeners[i].second) fn(*this);
    onLoopPointReached.Invoke();
}

}  // namespace platform
