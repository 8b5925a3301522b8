/*
 * Makes the interaction classes known to the platform in one call: first the functions that reset
 * static state, then the component and data types, then the enums with their value names. The
 * resets are handed over as function pointers and do not run here. A new class of this folder with
 * static state needs an entry in the first group as well as in the second.
 */
#include "GameTypes.h"
#include "hub/PauseManager.h"
#include "interaction/ControllerInput.h"
#include "interaction/EngagedHand.h"
#include "interaction/GenericMenuRadial.h"
#include "interaction/InitialTargetPoints.h"
#include "interaction/LevelSelectorLogic.h"
#include "interaction/MenuInfo.h"
#include "interaction/NavMeshSnap.h"
#include "interaction/PlayerHandInput.h"
#include "interaction/PlayerHandsManager.h"
#include "interaction/SimpleSelectorLogic.h"
#include "interaction/TargetPoint.h"
#include "interaction/TargetPointFinder.h"
#include "interaction/TargetPointLogic.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/TeleportationManager.h"
#include "interaction/Ui_Element_Display.h"
#include "interaction/VRInput.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void RegisterInteractionTypes() {
    // Static members outlive an engine. Without these entries, values such as the
    // NavMeshSnap::m_Snappers list would carry over into the next one.
    platform::Engine::AddStaticReset(&ControllerInput::ResetStatics);
    platform::Engine::AddStaticReset(&PlayerHandsManager::ResetStatics);
    platform::Engine::AddStaticReset(&TargetPoint::ResetStatics);
    platform::Engine::AddStaticReset(&TargetPointFinder::ResetStatics);
    platform::Engine::AddStaticReset(&NavMeshSnap::ResetStatics);
    // The hub's pause flag, which the hands read.
    platform::Engine::AddStaticReset(&PauseManager::ResetStatics);
    platform::RegisterType<ControllerInput>();
    platform::RegisterType<GenericMenuRadial>();
    platform::RegisterType<InitialTargetPoints>();
    platform::RegisterType<LevelSelectorLogic>();
    platform::RegisterType<MenuInfo>();
    platform::RegisterType<NavMeshSnap>();
    platform::RegisterType<PlayerHandInput>();
    // A struct nested in the manager with a Reflect of its own; the manager's two role fields have
    // this type.
    platform::RegisterType<PlayerHandsManager::HandCharacteristics>();
    platform::RegisterType<PlayerHandsManager>();
    platform::RegisterType<SimpleSelectorLogic>();
    platform::RegisterType<TargetPoint>();
    platform::RegisterType<TargetPointFinder>();
    platform::RegisterType<TargetPointLogic>();
    platform::RegisterType<TeleportPointLogic>();
    platform::RegisterType<TeleportationManager>();
    platform::RegisterType<Ui_Element_Display>();
    platform::RegisterType<VRInput>();
    // Enumerators are listed by hand, so one added to an enum has to be added here too.
    GATEHOLD_ENUM(EngagedHand, none, right, left, both);
    GATEHOLD_ENUM(PlayerHandsManager::HandType, Weapons, Utility);
    GATEHOLD_ENUM(TargetPointLogic::TargetingType, Displayed, Hover);
}
