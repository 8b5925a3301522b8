/*
 * Manages the fixed listener slots and works out who dealt a blow. The slots hold plain pointers
 * and own nothing, so a listener must be removed before it is destroyed.
 */
#include "core/GameEvents.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

std::string_view DamageSourceName(DamageSourceKind kind) {
    switch (kind) {
        case DamageSourceKind::Player:
            return "player";
        case DamageSourceKind::Tower:
            return "tower";
        case DamageSourceKind::Door:
            return "door";
        case DamageSourceKind::Gate:
            return "gate";
        case DamageSourceKind::Unknown:
            break;
    }
    return "unknown";
}

DamageSource DamageSourceOf(const platform::Transform* from) {
    // Guards the gameObject() call below; the default source is Unknown with no weapon.
    if (!from) return {};
    if (const auto* s = from->gameObject()->GetComponentInParent<IDamageSource>(true))
        return s->GetDamageSource();
    return {};
}

bool GameEvents::AddListener(GameEventListener* listener) {
    if (!listener) return false;
    // The whole array is searched before a slot is filled, because removal leaves gaps. With A
    // removed from {A, B}, adding B again must find it in the second slot, not fill the first and
    // be told everything twice.
    if (std::find(s_Listeners.begin(), s_Listeners.end(), listener) != s_Listeners.end())
        return true;
    for (GameEventListener*& slot : s_Listeners)
        if (!slot) {
            slot = listener;
            return true;
        }
    return false;
}

void GameEvents::RemoveListener(GameEventListener* listener) {
    // The slot empties in place, so a listener removed while others are told stays skipped.
    for (GameEventListener*& slot : s_Listeners)
        if (slot == listener) slot = nullptr;
}
