// FlagCheckGunShootAndReload: passes once the gun held has been shot once and reloaded once.
// Each evaluation copies the marks of the object the hands hold when its name contains "Gun"
// and it carries a gun; marks copied from an earlier gun stay while no gun is held.
#pragma once

#include "platform/object/Object.h"
#include "tutorial/FlagCheck.h"

class PlayerHandsManager;

class FlagCheckGunShootAndReload : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckGunShootAndReload>& r);

    platform::Ref<PlayerHandsManager> m_HandsManager;
    bool _shotOnce = false;
    bool _reloadedOnce = false;

    bool PerformCheck() override;
};
