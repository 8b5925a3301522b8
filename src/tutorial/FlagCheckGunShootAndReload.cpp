/*
 * Watches the gun in the player's hands and passes on the marks the gun itself keeps of its shots
 * and reloads.
 */
#include "tutorial/FlagCheckGunShootAndReload.h"

#include "Weapons/BaseShooter.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void FlagCheckGunShootAndReload::Reflect(platform::Registrar<FlagCheckGunShootAndReload>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, m_HandsManager);
}

bool FlagCheckGunShootAndReload::PerformCheck() {
    PlayerHandsManager* hands = m_HandsManager.Get();
    if (!hands) return PassMissing("hands manager");
    if (platform::xr::Grabbable* held = hands->m_GrabbedObject.Get()) {
        platform::GameObject* object = held->gameObject();
        // A name alone proves nothing: holders and props may be called "Gun..." too.
        if (object->name.find("Gun") != std::string::npos)
            if (auto* gun = object->GetComponent<Weapons::BaseShooter>()) {
                // The marks are overwritten, not added up: taking a second, unused gun after
                // firing the first sets _shotOnce back to false, so both marks come from the same
                // gun.
                _shotOnce = gun->_shotOnce;
                _reloadedOnce = gun->_reloadedOnce;
            }
    }
    return _shotOnce && _reloadedOnce;
}
