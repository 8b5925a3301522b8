/*
 * Runs one tutorial step from activation to clearing. LateUpdate evaluates the checks each frame,
 * and Check ends in ClearFlag, which events can also call directly. ClearFlag is the one place
 * that records a skipped category and hands control back to the manager.
 */
#include "tutorial/FlagDefinition.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "tutorial/FlagCheck.h"
#include "tutorial/TutoSoundCuePlayer.h"
#include "tutorial/TutoSubtitlesPlayer.h"
#include "tutorial/TutorialManager.h"

using namespace platform;

void FlagDefinition::Reflect(platform::Registrar<FlagDefinition>& r) {
    GATEHOLD_FIELDS(r, Flag, Category, SkipRestIfCleared, IsFlagCleared, EventsBegin, EventsEnd);
    r.Method("ClearFlag", &FlagDefinition::ClearFlag);
}

void FlagDefinition::Awake() {
    // Built once: the warning may be logged every frame.
    m_NoCheckWarning = "No Flag Cheker Found For Flag [" + Flag + "]";
}

void FlagDefinition::OnEnable() {
    EventsBegin.Invoke();
    // Every component of the object has run Awake by now, so the cue has found its source.
    if (auto* cue = GetComponent<TutoSoundCuePlayer>()) cue->PlaySound();
    if (auto* subtitles = GetComponent<TutoSubtitlesPlayer>()) subtitles->StartdisplayingSubs();
}

// Looking up the manager here reports a missing one early, not only when the flag clears.
void FlagDefinition::Start() {
    Manager();
    _Checkers.clear();
    for (FlagCheck* check : gameObject()->GetComponents<FlagCheck>())
        _Checkers.emplace_back(check);
}

// Caches the manager and searches again while there is none; the error is logged once.
TutorialManager* FlagDefinition::Manager() {
    if (!_Manager) _Manager = GetComponentInParent<TutorialManager>(true);
    if (!_Manager && !m_NoManagerLogged) {
        m_NoManagerLogged = true;
        Debug::LogError("Flag [" + Flag +
                            "] has no TutorialManager among its parents; the "
                            "tutorial does not go on from it",
                        this);
    }
    return _Manager.Get();
}

void FlagDefinition::LateUpdate() {
    Check();
}

bool FlagDefinition::Check() {
    if (_Checkers.empty()) {
        Debug::LogWarning(m_NoCheckWarning, this);
        return false;
    }
    bool allPassed = true;
    bool complete = false;
    for (const Ref<FlagCheck>& ref : _Checkers) {
        FlagCheck* check = ref.Get();
        // If every check is gone, the list is still not empty and allPassed stays true, so the
        // flag clears.
        if (!check) continue;  // removed since: it no longer has a say
        if (check->PerformCheck()) {
            // Stays set: the category is skipped even if the flag clears at a later evaluation,
            // when this check no longer passes.
            if (check->isSkip) SkipRestIfCleared = true;
            if (check->CompleteIfCleared) complete = true;
        } else {
            allPassed = false;
        }
        // A failing plain check followed by a failing optional one ends true, and the flag clears.
        // In the opposite order it ends false, and the flag waits.
        if (check->isOptional) allPassed = true;
    }
    if (!allPassed && !complete && !IsFlagCleared) return false;
    ClearFlag();
    return true;
}

// Does its work even when IsFlagCleared is already set, because Check comes here for a flag marked
// from outside.
void FlagDefinition::ClearFlag() {
    IsFlagCleared = true;
    // Uses the lookup, not _Manager, since an event may clear the flag before Start has run.
    TutorialManager* manager = Manager();
    // The category is added once, and before CurrentFlagChecked, so the manager's list is up to
    // date when it moves on.
    if (SkipRestIfCleared && manager &&
        std::find(manager->ClearedCategories.begin(), manager->ClearedCategories.end(), Category) ==
            manager->ClearedCategories.end())
        manager->ClearedCategories.push_back(Category);
    EventsEnd.Invoke();
    if (manager) manager->CurrentFlagChecked();
}
