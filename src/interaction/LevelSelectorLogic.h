// LevelSelectorLogic: a hub point with one entry that starts a level unless the level is locked.
// The lock is the persistent boolean under Identifier, read at set-up; LockDisplay shows while
// it holds. The point keeps no world feedback of its own.
#pragma once

#include <span>
#include <string>

#include "interaction/TargetPointLogic.h"
#include "platform/data/EventList.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

class LevelSelectorLogic : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<LevelSelectorLogic>& r);
    MenuInfo Info;
    std::string Identifier;
    bool IsLocked = true;
    platform::EventList OnSelectEvent;
    platform::Ref<platform::GameObject> LockDisplay;

    void Init() override;
    std::span<const MenuInfo> GetMenuInfo() override;
    void SetWorldFeedBack(bool, bool) override {}
    void Update() override;

    // False while locked; otherwise invokes OnSelectEvent.
    bool DoLevelChange();
};
