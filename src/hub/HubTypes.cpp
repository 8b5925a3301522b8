/*
 * Registers the hub's types and two of its enums with the platform's reflection, in one function
 * that has to be called before data using them is loaded. It holds no logic of its own: what a
 * type exposes is set in that type's Reflect, and this list only decides which types are known.
 */
#include "GameTypes.h"
#include "hub/ApplySkin.h"
#include "hub/EndlessModeSetter.h"
#include "hub/HideObjectOnInputFocusLost.h"
#include "hub/LevelCaroussel.h"
#include "hub/LevelTag.h"
#include "hub/LootButton.h"
#include "hub/LootMachine.h"
#include "hub/MenuFlattener.h"
#include "hub/MenuManager.h"
#include "hub/PauseManager.h"
#include "hub/Pointer.h"
#include "hub/PointerEvents.h"
#include "hub/RenderLayerManager.h"
#include "hub/Selector.h"
#include "hub/SimpleAudioPlayer.h"
#include "hub/SimpleButton.h"
#include "hub/SkinList.h"
#include "hub/SkinSelector.h"
#include "hub/StatBlock.h"
#include "hub/VRSimpleButton.h"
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
    // The list is registered along with ModelElement and UnlockableTexture, the entries that its
    // Model and Texture lookups return.
    platform::RegisterType<SkinList>();
    platform::RegisterType<SkinSelector>();
    platform::RegisterType<StatBlock>();
    platform::RegisterType<UnlockableTexture>();
    // Its Reflect is empty because it has no authored fields, yet the type is registered like the
    // others.
    platform::RegisterType<HideObjectOnInputFocusLost>();
    platform::RegisterType<MenuFlattener>();
    platform::RegisterType<MenuManager>();
    platform::RegisterType<PauseManager>();
    platform::RegisterType<Pointer>();
    platform::RegisterType<PointerEvents>();
    platform::RegisterType<RenderLayerManager>();
    platform::RegisterType<Selector>();
    platform::RegisterType<SpecialSceneMenu>();
    platform::RegisterType<VRSimpleButton>();
    // The enumerators are written out by hand, so a value added to the enum has to be added here
    // as well.
    GATEHOLD_ENUM(SkinnableObjects, bow, gun, machinegun, hub);
    GATEHOLD_ENUM(VRSimpleButton::Animation, None, Scale, Press);
}
