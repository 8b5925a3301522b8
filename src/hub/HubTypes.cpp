#include "GameTypes.h"
#include "hub/EndlessModeSetter.h"
#include "hub/LevelCaroussel.h"
#include "hub/LevelTag.h"
#include "hub/SimpleAudioPlayer.h"
#include "hub/SimpleButton.h"
#include "hub/StatBlock.h"
#include "platform/data/Reflect.h"

void RegisterHubTypes() {
    platform::RegisterType<EndlessModeSetter>();
    platform::RegisterType<LevelCaroussel>();
    platform::RegisterType<LevelTag>();
    platform::RegisterType<SimpleAudioPlayer>();
    platform::RegisterType<SimpleButton>();
    platform::RegisterType<StatBlock>();
}
