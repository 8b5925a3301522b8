/*
 * Gathers the registration of the tutorial's types in one function, so start-up code needs a
 * single call for the whole group. Each type is named explicitly as a template argument, which is
 * why its header is included here; a new type has to be added in both places.
 */
#include "GameTypes.h"
#include "platform/data/Reflect.h"
#include "tutorial/ClipsList.h"
#include "tutorial/FinishTuto.h"
#include "tutorial/FlagCheck.h"
#include "tutorial/FlagCheckGameplayStat.h"
#include "tutorial/FlagCheckGunShootAndReload.h"
#include "tutorial/FlagCheckIsSoundPlaying.h"
#include "tutorial/FlagCheckIsUltiActive.h"
#include "tutorial/FlagCheckObjectGrabbed.h"
#include "tutorial/FlagCheckSimpleBool.h"
#include "tutorial/FlagCheckWait.h"
#include "tutorial/FlagCheckWaitForAllDead.h"
#include "tutorial/FlagCheckWaveEnd.h"
#include "tutorial/FlagCheckWaveStarted.h"
#include "tutorial/FlagCheckWeaponBought.h"
#include "tutorial/FlagDefinition.h"
#include "tutorial/Training.h"
#include "tutorial/TutoDelayedEvent.h"
#include "tutorial/TutoPictos.h"
#include "tutorial/TutoSoundCuePlayer.h"
#include "tutorial/TutoSubtitlesPlayer.h"
#include "tutorial/TutoUltiPictoShow.h"
#include "tutorial/TutorialHelper.h"
#include "tutorial/TutorialManager.h"

// The list is alphabetical with capitals before small letters, which is why TutoUltiPictoShow
// stands before TutorialHelper.
void RegisterTutorialTypes() {
    platform::RegisterType<ClipsList>();
    // ComboStr is not a component but the element type of the combos list in TutoPictos.
    platform::RegisterType<ComboStr>();
    platform::RegisterType<FinishTuto>();
    platform::RegisterType<FlagCheck>();
    platform::RegisterType<FlagCheckGameplayStat>();
    platform::RegisterType<FlagCheckGunShootAndReload>();
    platform::RegisterType<FlagCheckIsSoundPlaying>();
    platform::RegisterType<FlagCheckIsUltiActive>();
    platform::RegisterType<FlagCheckObjectGrabbed>();
    platform::RegisterType<FlagCheckSimpleBool>();
    platform::RegisterType<FlagCheckWait>();
    platform::RegisterType<FlagCheckWaitForAllDead>();
    platform::RegisterType<FlagCheckWaveEnd>();
    platform::RegisterType<FlagCheckWaveStarted>();
    platform::RegisterType<FlagCheckWeaponBought>();
    platform::RegisterType<FlagDefinition>();
    // Like ComboStr, this is a plain record: TutoSubtitlesPlayer holds a list of them.
    platform::RegisterType<Subtitle>();
    platform::RegisterType<Training>();
    platform::RegisterType<TutoDelayedEvent>();
    platform::RegisterType<TutoPictos>();
    platform::RegisterType<TutoSoundCuePlayer>();
    platform::RegisterType<TutoSubtitlesPlayer>();
    platform::RegisterType<TutoUltiPictoShow>();
    platform::RegisterType<TutorialHelper>();
    platform::RegisterType<TutorialManager>();
}
