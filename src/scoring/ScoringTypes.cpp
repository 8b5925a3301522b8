/*
 * Registers the scoring types with the platform and connects enemy deaths to souls.
 * RegisterScoringTypes has to run before data using these types is read and before an enemy dies,
 * since it is what points the drop hooks at Enemy_Soul::DropFrom.
 */
#include "Enemies/EnemyRewards.h"
#include "GameTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "scoring/BonusSoul.h"
#include "scoring/Enemy_Soul.h"
#include "scoring/ScoringManager.h"
#include "scoring/SoulPopper.h"
#include "scoring/UIPlayers.h"
#include "scoring/UIUpdater.h"
#include "scoring/UltManager.h"
#include "scoring/Ultimate.h"
#include "scoring/Wallet.h"
#include "scoring/WaveUi.h"

void RegisterScoringTypes() {
    // A dying enemy leaves its soul through this hook.
    Enemies::EnemyRewards::DefaultDropSoul = &Enemy_Soul::DropFrom;
    // The hook in use is set along with the default, so neither has to be copied to the other.
    Enemies::EnemyRewards::DropSoul = &Enemy_Soul::DropFrom;
    platform::RegisterType<BonusSoul>();
    platform::RegisterType<Enemy_Soul>();
    platform::RegisterType<ScoringManager>();
    platform::RegisterType<SoulPopper>();
    platform::RegisterType<UIPlayers>();
    platform::RegisterType<UIUpdater>();
    platform::RegisterType<Wallet>();
    platform::RegisterType<WaveUi>();
    platform::RegisterType<Ult>();
    platform::RegisterType<UltManager>();
    platform::RegisterType<Ultimate>();
    GATEHOLD_ENUM(UltType, None, Crossbow, GrenadeLauncher);
}
