#include "GameTypes.h"
#include "hub/ApplySkin.h"
#include "hub/EndlessModeSetter.h"
#include "hub/LevelCaroussel.h"
#include "hub/LevelTag.h"
#include "hub/LootButton.h"
#include "hub/LootMachine.h"
#include "hub/SimpleAudioPlayer.h"
#include "hub/SimpleButton.h"
#include "hub/SkinList.h"
#include "hub/SkinSelector.h"
#include "hub/StatBlock.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

void RegisterHubTypes() {
    platform::RegisterType<ApplySkin>();
    platform::RegisterType<EndlessModeSetter>();
    platform::RegisterType<LevelCaroussel>();
    platform::RegisterType<LevelTag>();
    platform::RegisterType<LootButton>();
    platform::RegisterType<LootMachine>();
    platform::RegisterType<ModelElement>();
    platform::RegisterType<SimpleAudioPlayer>();
    platform::RegisterType<SimpleButton>();
    platform::RegisterType<SkinList>();
    platform::RegisterType<SkinSelector>();
    platform::RegisterType<StatBlock>();
    platform::RegisterType<UnlockableTexture>();
    GATEHOLD_ENUM(SkinnableObjects, bow, gun, machinegun, hub);
}
