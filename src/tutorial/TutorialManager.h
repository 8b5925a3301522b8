// TutorialManager: the tutorial's sequence of steps. Its children, in order, are the flags (an
// object with a FlagDefinition and its checks); only the current one is active. When the current
// flag clears, the manager deactivates it, passes over the flags of categories an earlier flag
// asked to skip (their end events run, they never become active), activates the next one and runs
// its begin events once more (activation already ran them: begin events must be safe to run
// twice). The last step's events call OnTutorialEnd: "TutorialDone" = "Yes" is stored and saved,
// and the hub is requested 0.1 s later.
//
// The manager also keeps, for reports and tools, the game time at which each flag cleared.
#pragma once

#include <string>
#include <vector>

#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"

class FlagDefinition;
class SceneDefinition;

class TutorialManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutorialManager>& r);
    static constexpr float kHubDelay = 0.1f;

    struct ClearedFlag {
        std::string flag;
        float time = 0;  // game time since start-up
        bool skipped = false;
    };

    int CurrentFlag = 0;
    platform::EventList SetupEvents;
    platform::RecordRef<SceneDefinition> HUB_LEVEL;
    std::vector<std::string> ClearedCategories;

    void Awake() override;

    // A flag cleared: on to the next one (see above).
    void CurrentFlagChecked();
    void OnTutorialEnd();
    void DelayedSceneLoad();

    // The current flag's definition; nullptr once the sequence has ended or when the current
    // child has none.
    FlagDefinition* CurrentDefinition() const;
    bool SequenceEnded() const;
    bool TutorialEnded() const { return m_Ended; }
    const std::vector<ClearedFlag>& clearedFlags() const { return m_Cleared; }

  private:
    void Note(const FlagDefinition* flag, bool skipped);

    std::vector<ClearedFlag> m_Cleared;
    bool m_Ended = false;
};
