/*
 * Checks that jingles start by themselves after a delay or on request by number. The fixture
 * builds the player asleep with three slots, so each test can set its flags before waking it. All
 * slots share the same two sound names, so play counts tell how many jingles ran and the particle
 * systems tell which.
 */
#include "ScoringWorld.h"
#include "platform/render/ParticleSystem.h"
#include "scoring/UIPlayers.h"

using namespace platform;

namespace {

class UIPlayersTest : public gatehold::test::ScoringWorld {
  protected:
    UIPlayersTest() {
        GameObject* root = Create("Jingles");
        root->SetActive(false);  // configured before it wakes, as data would be
        players = root->AddComponent<UIPlayers>();
        for (int i = 0; i < 3; ++i) {
            GameObject* burst = Create("Burst" + std::to_string(i), root->transform());
            // Bursts start inactive, so an active one shows that its jingle was played.
            burst->SetActive(false);
            systems[i] = burst->AddComponent<ParticleSystem>();
            players->Systems.emplace_back(systems[i]);
            players->m_SoundsUI.emplace_back("UI_Jingle");
            players->m_SoundsVoice.emplace_back("Voice_Good");
        }
    }
    UIPlayers* players = nullptr;
    ParticleSystem* systems[3] = {};
};

TEST_F(UIPlayersTest, TheStartJingleComesThreeSecondsAfterTheFirstFrame) {
    players->gameObject()->SetActive(true);
    RunFor(2.9f);
    EXPECT_EQ(Plays("UI_Jingle"), 0u);
    // 2.9 + 0.2 = 3.1 s, just past the delay.
    RunFor(0.2f);
    EXPECT_TRUE(systems[0]->gameObject()->activeSelf());
    EXPECT_TRUE(systems[0]->isPlaying());
    EXPECT_FALSE(systems[1]->gameObject()->activeSelf());
    EXPECT_EQ(Plays("UI_Jingle"), 1u);
    EXPECT_EQ(Plays("Voice_Good"), 1u);
}

TEST_F(UIPlayersTest, RequestedJinglesPlayTheirVoiceOnlyWhenAskedAndBadNumbersWarn) {
    players->ShouldPlayBegin = false;
    players->PlayVoice = false;
    players->gameObject()->SetActive(true);
    // Longer than the 3 s delay, so silence here proves that the start jingle is off.
    RunFor(3.5f);
    EXPECT_EQ(Plays("UI_Jingle"), 0u);
    players->PlaySystem(2);
    Frame();
    EXPECT_TRUE(systems[2]->isPlaying());
    EXPECT_EQ(Plays("UI_Jingle"), 1u);
    EXPECT_EQ(Plays("Voice_Good"), 0u);
    // Valid numbers are 0 to 2; these two lie just outside either end.
    players->PlaySystem(3);
    players->PlaySystem(-1);
    EXPECT_TRUE(log().Contains("UIPlayers has no jingle 3", LogLevel::Warning));
    EXPECT_TRUE(log().Contains("UIPlayers has no jingle -1", LogLevel::Warning));
}

}  // namespace
