/*
 * Checks that voice lines play one at a time and that a later request is dropped, not queued,
 * while one is in force. A valid request sets m_IsPlayingVoiceClip at once, and the flag clears
 * when the line ends or is stopped. The tests advance simulated time and count play events in the
 * audio log to see which requests got through.
 */
#include "core/GlobalAudio.h"
#include "platform/audio/AudioSystem.h"
#include "support/GameWorld.h"

using namespace platform;

namespace {

class GlobalAudioTest : public gatehold::test::GameWorldTest {
  protected:
    GlobalAudioTest() {
        LoadErrors errors;
        AudioSystem::Get().LoadRegistryFromText(
            R"({ "Voice_A": { "length": 1.0 }, "Voice_B": { "length": 0.5 } })", "voices.json",
            errors);
    }
    size_t Plays(const std::string& name) {
        size_t n = 0;
        for (auto& e : AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play))
            n += e.name == name;
        return n;
    }
};

TEST_F(GlobalAudioTest, OneLineAtATimeAndTheNextPlaysOnceItHasEnded) {
    GlobalAudio::PlayAsVoiceClip(SoundEffect("Voice_A"), 0.5f);
    GlobalAudio::PlayAsVoiceClip(SoundEffect("Voice_B"), 0);  // same frame: dropped
    EXPECT_TRUE(GlobalAudio::m_IsPlayingVoiceClip) << "blocked from the request on, delay included";
    RunFor(1.0f);
    EXPECT_EQ(Plays("Voice_A"), 1u);
    EXPECT_EQ(Plays("Voice_B"), 0u);
    GlobalAudio::PlayAsVoiceClip(SoundEffect("Voice_B"), 0);  // A still playing: dropped
    // Voice_A starts after its 0.5 s delay and lasts 1.0 s, so it ends at 1.5 s; this run reaches
    // 1.6 s.
    RunFor(0.6f);
    EXPECT_FALSE(GlobalAudio::m_IsPlayingVoiceClip);
    EXPECT_TRUE(log().Contains("End Of voice Feedback  : False", LogLevel::Info));
    GlobalAudio::PlayAsVoiceClip(SoundEffect("Voice_B"), 0);
    Frame();
    EXPECT_EQ(Plays("Voice_B"), 1u);
}

TEST_F(GlobalAudioTest, AnInvalidOrStoppedLineNeverBlocksLaterOnes) {
    GlobalAudio::PlayAsVoiceClip(SoundEffect("NoSuchLine"), 0);
    EXPECT_FALSE(GlobalAudio::m_IsPlayingVoiceClip) << "an invalid sound leaves the flag alone";
    SoundEffect a("Voice_A");
    GlobalAudio::PlayAsVoiceClip(a, 0);
    Frame();
    EXPECT_TRUE(GlobalAudio::m_IsPlayingVoiceClip);
    a.Stop();
    EXPECT_FALSE(GlobalAudio::m_IsPlayingVoiceClip) << "stopping ends the line too";
    GlobalAudio::PlayAsVoiceClip(SoundEffect("Voice_B"), 0);
    // The flag was false just before this request, so true here means Voice_B was accepted.
    EXPECT_TRUE(GlobalAudio::m_IsPlayingVoiceClip);
}

}  // namespace
