/*
 * Steps through its child objects, with CurrentFlag as the index of the one in play. Awake
 * deactivates the children after the first, and CurrentFlagChecked moves the index forward until
 * it reaches the child count, after which further calls do nothing. Reaching the end saves nothing
 * by itself: that is the work of OnTutorialEnd, which also schedules the load of the hub.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SceneDefinition.h"
#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "tutorial/FlagDefinition.h"

using namespace platform;

void TutorialManager::Reflect(platform::Registrar<TutorialManager>& r) {
    GATEHOLD_FIELDS(r, CurrentFlag, SetupEvents, HUB_LEVEL, ClearedCategories);
    r.Method("OnTutorialEnd", &TutorialManager::OnTutorialEnd);
    r.Method("CurrentFlagChecked", &TutorialManager::CurrentFlagChecked);
}

void TutorialManager::Awake() {
    // The children deactivated here before their own turn get no callbacks at all.
    Transform* t = transform();
    // Child 0 keeps its state, as CurrentFlag starts at 0 and nothing here activates that child.
    for (int i = 1; i < t->childCount(); ++i)
        t->GetChild(i)->gameObject()->SetActive(false);
    SetupEvents.Invoke();
}

FlagDefinition* TutorialManager::CurrentDefinition() const {
    // GetChild is given CurrentFlag as it stands, so both ends of the range are ruled out first.
    if (SequenceEnded() || CurrentFlag < 0) return nullptr;
    return transform()->GetChild(CurrentFlag)->gameObject()->GetComponent<FlagDefinition>();
}

bool TutorialManager::SequenceEnded() const {
    return CurrentFlag >= transform()->childCount();
}

// A child without a definition is recorded under an empty name.
void TutorialManager::Note(const FlagDefinition* flag, bool skipped) {
    m_Cleared.push_back({flag ? flag->Flag : std::string(), Time::time(), skipped});
}

void TutorialManager::CurrentFlagChecked() {
    Transform* t = transform();
    const int count = t->childCount();
    if (CurrentFlag < 0 || CurrentFlag >= count) return;
    GameObject* current = t->GetChild(CurrentFlag)->gameObject();
    Note(current->GetComponent<FlagDefinition>(), false);
    // The old flag goes off before the next comes on, so their checks do not run side by side.
    current->SetActive(false);
    ++CurrentFlag;
    FlagDefinition* next = nullptr;
    // If flag 0 clears while flags 1 and 2 are in cleared categories, the index goes from 0 to 3
    // and three entries are noted, two of them skipped. The categories are searched anew for each
    // flag, so one added by a skipped flag's end events counts for those after it. A child without
    // a definition is not skipped.
    for (; CurrentFlag < count; ++CurrentFlag) {
        next = t->GetChild(CurrentFlag)->gameObject()->GetComponent<FlagDefinition>();
        const bool skip = next && std::find(ClearedCategories.begin(), ClearedCategories.end(),
                                            next->Category) != ClearedCategories.end();
        if (!skip) break;
        next->EventsEnd.Invoke();
        Note(next, true);
    }
    if (CurrentFlag >= count) return;  // the sequence ends here
    t->GetChild(CurrentFlag)->gameObject()->SetActive(true);
    if (next) next->EventsBegin.Invoke();
}

void TutorialManager::OnTutorialEnd() {
    // Stored and saved before the hub is requested, so the result does not depend on that load.
    SaveSystem::SetString(Constant::PLAYERPREFKEY_TUTORIALDONE, "Yes");
    SaveSystem::ApplyChanges();
    m_Ended = true;
    Invoke(
        kHubDelay, [this] { DelayedSceneLoad(); }, "DelayedSceneLoad");
}

void TutorialManager::DelayedSceneLoad() {
    MainSceneManager* scenes = MainSceneManager::Instance;
    if (!scenes) {
        Debug::LogWarning("The tutorial ended without a scene manager: the hub is not loaded",
                          this);
        return;
    }
    scenes->LoadNewScene(HUB_LEVEL);
}
