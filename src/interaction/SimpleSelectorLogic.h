// SimpleSelectorLogic: a point with one entry whose confirm plays a sound and invokes an event
// list of the level data.
#pragma once

#include <span>

#include "interaction/TargetPointLogic.h"
#include "platform/data/EventList.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

namespace platform {
class AudioSource;
}

class SimpleSelectorLogic : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<SimpleSelectorLogic>& r);
    MenuInfo Info;
    platform::EventList OnSelectEvent;
    platform::Ref<platform::AudioSource> audioSource;

    std::span<const MenuInfo> GetMenuInfo() override;
    bool TriggerEvent();
};
