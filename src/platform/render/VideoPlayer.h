// VideoPlayer: plays a clip of a known length (intro and outro films). Headless, a clip is a
// name and a length; the player keeps its clock. It advances at frame step 6 by the frame's
// game time times playbackSpeed, so a pause (time scale 0) holds it. When the clock reaches
// the length, the loopPointReached listeners (code listeners, then the onLoopPointReached calls
// configured in data) run in that same advance, once per end: a looping
// player carries on from the start, any other stops at the end (isPlaying false, time = length).
// Listeners may play, stop or destroy the player.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/EventList.h"
#include "platform/object/Component.h"

namespace platform {

class VideoPlayer : public Component {
  public:
    static void Reflect(Registrar<VideoPlayer>& r);
    std::string clip;
    float length = 0;  // seconds
    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1;
    EventList onLoopPointReached;

    void Play();  // from the start when stopped or finished, else resumes
    void Pause();
    void Stop();  // back to time 0
    bool isPlaying() const { return m_Playing; }
    bool isPaused() const { return m_Paused; }
    double time() const { return m_Time; }
    void SetTime(double t);

    // loopPointReached: returns an id for RemoveLoopPointReached.
    int AddLoopPointReached(std::function<void(VideoPlayer&)> fn);
    void RemoveLoopPointReached(int id);

    void OnEnable() override;
    void OnDisable() override;

    // PresentationSystem use.
    void Advance(float dt);

  private:
    std::vector<std::pair<int, std::function<void(VideoPlayer&)>>> m_Listeners;
    int m_NextId = 1;
    double m_Time = 0;
    bool m_Playing = false;
    bool m_Paused = false;
};

}  // namespace platform
