/*
 * Forwards each read and write to whichever store is current at the time of the call, holding no
 * state of its own. Booleans share the integer path, so both have the same storage format and the
 * same saving behaviour.
 */
#include "core/SaveSystem.h"

#include "platform/store/Store.h"

using platform::Store;

bool SaveSystem::RequestBoolean(std::string_view name) {
    // GetInt yields 0 for a missing key and for a float or string, so only the integer 1 is true.
    const Store* store = Store::Current();
    // A stored 2 is therefore false here, while RequestInteger returns 2 for the same key.
    return store && store->GetInt(name) == 1;
}

void SaveSystem::SetBoolean(std::string_view name, bool value) {
    SetInteger(name, value ? 1 : 0);
}

int SaveSystem::RequestInteger(std::string_view name) {
    const Store* store = Store::Current();
    // A 0 does not tell a missing key from a stored 0; a caller that needs the difference asks the
    // store's HasKey, as ApplySkin does.
    return store ? store->GetInt(name) : 0;
}

void SaveSystem::SetInteger(std::string_view name, int value) {
    if (Store* store = Store::Current()) {
        store->SetInt(name, value);
        // Each call saves, so a loop over ten values saves ten times.
        store->Save();
    }
}

float SaveSystem::RequestFloat(std::string_view name) {
    const Store* store = Store::Current();
    return store ? store->GetFloat(name) : 0.0f;
}

void SaveSystem::SetFloat(std::string_view name, float value) {
    if (Store* store = Store::Current()) {
        store->SetFloat(name, value);
        store->Save();
    }
}

std::string SaveSystem::RequestString(std::string_view name) {
    const Store* store = Store::Current();
    return store ? store->GetString(name) : std::string();
}

void SaveSystem::SetString(std::string_view name, std::string_view value) {
    if (Store* store = Store::Current()) store->SetString(name, value);
}

void SaveSystem::ApplyChanges() {
    if (Store* store = Store::Current()) store->Save();
}
