#include "tutorial/TutorialPlaceholder.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"

GATEHOLD_REFLECT(TutorialPlaceholder) {}

void TutorialPlaceholder::Start() {
    SaveSystem::SetString(Constant::PLAYERPREFKEY_TUTORIALDONE, "Yes");
    SaveSystem::ApplyChanges();
}
