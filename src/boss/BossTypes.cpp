/*
 * Registers the boss's types and three of their enums with the platform, and hands it the reset
 * for the static list of target towers.
 */
#include "GameTypes.h"
#include "boss/BaseBossState.h"
#include "boss/BossAnimEvents.h"
#include "boss/BossAppearingState.h"
#include "boss/BossAttackingState.h"
#include "boss/BossDamagedState.h"
#include "boss/BossDataStorage.h"
#include "boss/BossDissappearingState.h"
#include "boss/BossDyingState.h"
#include "boss/BossHiddenWaitingState.h"
#include "boss/BossIdleState.h"
#include "boss/BossStateMachine.h"
#include "boss/BossTargetTower.h"
#include "boss/BossWeakPoint.h"
#include "boss/HeadAnimation.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void RegisterBossTypes() {
    // m_Targets is static and belongs to no single object, so clearing it needs this separate
    // hook.
    platform::Engine::AddStaticReset(&BossTargetTower::ResetStatics);
    platform::RegisterType<BaseBossState>();
    platform::RegisterType<BossAnimEvents>();
    platform::RegisterType<BossAppearingState>();
    platform::RegisterType<BossAttackingState>();
    platform::RegisterType<BossDamagedState>();
    platform::RegisterType<BossDataStorage>();
    platform::RegisterType<BossDissappearingState>();
    platform::RegisterType<BossDyingState>();
    platform::RegisterType<BossHiddenWaitingState>();
    platform::RegisterType<BossIdleState>();
    platform::RegisterType<BossStateMachine>();
    platform::RegisterType<BossTargetTower>();
    platform::RegisterType<BossWeakPoint>();
    platform::RegisterType<HeadAnimation>();
    // The enumerators must be spelled as the enum declares them: the state is Dissapearing, while
    // its class is BossDissappearingState.
    GATEHOLD_ENUM(BossStateMachine::BossState, None, HiddenWaiting, Appearing, Idle, Attacking,
                  Damaged, Dissapearing, Dying);
    GATEHOLD_ENUM(BossStateMachine::BossPhase, Phase_1, Phase_2);
    // BossWeakPoint::TypeName returns these same three names. A new kind of weak point needs a
    // case there too, or its break is announced as "Head".
    GATEHOLD_ENUM(BossWeakPoint::WeakPointType, Head, HandLeft, HandRight);
}
