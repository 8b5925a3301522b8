// FlagDefinition: one step of the tutorial, on a child object of the TutorialManager together
// with its checks (FlagCheck components, evaluated in the order they sit on the object).
//
// Becoming active runs EventsBegin and starts the object's voice cue and subtitles. Before its
// first frame the flag finds its manager and collects its checks; after every frame's updates it
// evaluates them:
//   - every check runs, in order; all-passed starts true, complete starts false;
//   - a passing check marked isSkip sets SkipRestIfCleared, one marked CompleteIfCleared sets
//     complete; a failing check clears all-passed;
//   - after each check, one marked isOptional sets all-passed back to true (so an optional
//     check after a failing one lets the flag clear, and an optional first check only excuses
//     its own failure);
//   - all-passed, complete, or IsFlagCleared set from outside: the flag clears.
// A flag without checks logs "No Flag Cheker Found For Flag [<Flag>]" every frame and waits for
// a ClearFlag from an event.
//
// Clearing sets IsFlagCleared, adds the category to the manager's skipped ones when
// SkipRestIfCleared is set, runs EventsEnd and tells the manager, which moves on.
#pragma once

#include <string>
#include <vector>

#include "platform/data/EventList.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class FlagCheck;
class TutorialManager;

class FlagDefinition : public platform::Component {
  public:
    static void Reflect(platform::Registrar<FlagDefinition>& r);

    std::string Flag;
    std::string Category;
    bool SkipRestIfCleared = false;
    bool IsFlagCleared = false;
    platform::EventList EventsBegin;
    platform::EventList EventsEnd;

    platform::Ref<TutorialManager> _Manager;
    std::vector<platform::Ref<FlagCheck>> _Checkers;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    // One evaluation of the checks (above); answers whether the flag cleared.
    bool Check();
    void ClearFlag();

  private:
    TutorialManager* Manager();

    std::string m_NoCheckWarning;
    bool m_NoManagerLogged = false;
};
