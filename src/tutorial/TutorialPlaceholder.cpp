/*
 * Stores the same done mark as TutorialManager::OnTutorialEnd, but as soon as it starts; it has no
 * fields to register.
 */
#include "tutorial/TutorialPlaceholder.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"

void TutorialPlaceholder::Reflect(platform::Registrar<TutorialPlaceholder>&) {}

void TutorialPlaceholder::Start() {
    SaveSystem::SetString(Constant::PLAYERPREFKEY_TUTORIALDONE, "Yes");
    SaveSystem::ApplyChanges();
}
