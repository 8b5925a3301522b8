// A world with a small sound registry, for the audio tests. Lengths are chosen against the
// 1/72 s frame: 1 s ends after 72 frames, 0.8 s after 58 (57.6 rounded up).
#pragma once

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundEffect.h"
#include "support/World.h"

namespace gatehold::test {

constexpr const char* kTestSounds = R"({
  "Shot": { "length": 1.0, "volume": 0.8, "spatial": true },
  "Short": { "length": 0.8 },
  "Hum": { "length": 2.0, "loop": true },
  "Click": { "length": 0.5, "ignoresPause": true },
  "Voice": { "length": 1.5 }
})";

class AudioTest : public WorldTest {
  protected:
    AudioTest() {
        platform::LoadErrors errors;
        loaded = audio().LoadRegistryFromText(kTestSounds, "sounds.json", errors);
    }
    void SetUp() override { ASSERT_TRUE(loaded); }

    platform::AudioSystem& audio() { return platform::AudioSystem::Get(); }
    const platform::AudioLog& audioLog() { return audio().Log(); }
    int64_t frame() { return engine().time().frameCount; }
    // Runs frames until the instance has finished; the frame on which it did, -1 on time-out.
    int64_t RunToEnd(platform::SoundHandle h, float timeout = 10) {
        return RunUntil([&] { return !h.IsPlaying(); }, timeout) ? frame() : -1;
    }

    bool loaded = false;
};

}  // namespace gatehold::test
