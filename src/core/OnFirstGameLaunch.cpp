/*
 * Checks once, when the component awakes, whether the store still needs its defaults, and seeds it
 * through SaveSystem if so. The launch marker is written after the booleans, so a run cut short
 * while seeding leaves no marker and seeds again at the next start.
 */
#include "core/OnFirstGameLaunch.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/store/Store.h"

void SavedVariables::Reflect(platform::Registrar<SavedVariables>& r) {
    GATEHOLD_FIELDS(r, BoolSetup);
}

void OnFirstGameLaunch::Reflect(platform::Registrar<OnFirstGameLaunch>& r) {
    GATEHOLD_FIELDS(r, InitialVariables, Reset);
}

void OnFirstGameLaunch::Awake() {
    // Reset and a missing marker together still run the set-up once.
    platform::Store* store = platform::Store::Current();
    // With no current store this counts as a first launch too; SetUp then runs, but its writes do
    // nothing.
    const bool firstLaunch = !store || !store->HasKey(Constant::SAVESYSTEMKEY_FIRSTLAUNCHDONE);
    if (Reset || firstLaunch) SetUp();
}

void OnFirstGameLaunch::SetUp() {
    if (InitialVariables) {
        for (const auto& [key, value] : InitialVariables->BoolSetup)
            SaveSystem::SetBoolean(key, value);
    }
    // SetString does not save by itself, so the marker depends on the ApplyChanges call that
    // follows.
    SaveSystem::SetString(Constant::SAVESYSTEMKEY_FIRSTLAUNCHDONE,
                          platform::Engine::Current().settings().version);
    SaveSystem::ApplyChanges();
}
