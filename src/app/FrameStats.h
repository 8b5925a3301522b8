// FrameStats: what `play --stats` prints about the engine's work per frame, timed on this
// machine: the frame's percentiles (of all frames and of those outside scene switches), the
// speed against game time, and each frame step's and each engine service's mean, p99 and
// share of the mean frame, so a performance question starts from a breakdown. The clock never
// reaches the game; the engine fills one FrameTimings per frame while the stats are attached.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <vector>

#include "app/FrameTimes.h"
#include "platform/runtime/Engine.h"

namespace app {

class FrameStats {
  public:
    // Room for `frames` frames up front (up to FrameTimes::kCapacity), so recording allocates
    // nothing in a running level. A longer run keeps an even spread of its frames, as FrameTimes
    // does, with each kept frame's breakdown.
    FrameStats(platform::Engine& engine, size_t frames);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // After each frame: its whole time and the engine's breakdown of it; `steady` when no scene
    // switch ran in it.
    void Record(double frameMicros, bool steady);
    // `playedSeconds` of game time took the frames' work and `wallSeconds` of wall time.
    void Print(std::ostream& out, double playedSeconds, double wallSeconds) const;

  private:
    platform::Engine& m_Engine;
    platform::FrameTimings m_Current;
    FrameTimes m_Frames;
    FrameTimes m_Steady;  // the frames no scene switch ran in
    double m_WorkMicros = 0;
    std::array<std::vector<float>, platform::kFrameStepCount> m_Steps;
    std::array<std::vector<float>, platform::kServiceCount> m_Services;
};

}  // namespace app
