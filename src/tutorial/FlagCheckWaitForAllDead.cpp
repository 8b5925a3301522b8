/*
 * Asks the enemy manager whether its active list is empty.
 */
#include "tutorial/FlagCheckWaitForAllDead.h"

#include "Enemies/EnnemyManager.h"
#include "platform/data/Reflect.h"

void FlagCheckWaitForAllDead::Reflect(platform::Registrar<FlagCheckWaitForAllDead>& r) {
    r.Base<FlagCheck>();
}

// Nothing latches: it passes before the first enemy appears and fails again when one does.
bool FlagCheckWaitForAllDead::PerformCheck() {
    EnnemyManager* enemies = EnnemyManager::Instance();
    return !enemies || enemies->ActiveEnemies.empty();
}
