#include "core/OnFirstGameLaunch.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/store/Store.h"

GATEHOLD_REFLECT(SavedVariables) {
    r.Field("BoolSetup", &SavedVariables::BoolSetup);
}

GATEHOLD_REFLECT(OnFirstGameLaunch) {
    r.Field("InitialVariables", &OnFirstGameLaunch::InitialVariables);
    r.Field("Reset", &OnFirstGameLaunch::Reset);
}

void OnFirstGameLaunch::Awake() {
    // Reset and a missing marker together still run the set-up once.
    platform::Store* store = platform::Store::Current();
    const bool firstLaunch = !store || !store->HasKey(Constant::SAVESYSTEMKEY_FIRSTLAUNCHDONE);
    if (Reset || firstLaunch) SetUp();
}

void OnFirstGameLaunch::SetUp() {
    if (InitialVariables) {
        for (const auto& [key, value] : InitialVariables->BoolSetup)
            SaveSystem::SetBoolean(key, value);
    }
    SaveSystem::SetString(Constant::SAVESYSTEMKEY_FIRSTLAUNCHDONE,
                          platform::Engine::Current().settings().version);
    SaveSystem::ApplyChanges();
}
