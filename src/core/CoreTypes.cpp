/*
 * Registers the core component types, the statistics keys and three enums with the platform, and
 * hands it the reset for GlobalAudio's static state.
 */
#include "GameTypes.h"
#include "core/DynamicPooledObject.h"
#include "core/GameplayStatistics.h"
#include "core/GlobalAudio.h"
#include "core/HapticFeedback.h"
#include "core/HighScore.h"
#include "core/ObjectPool.h"
#include "core/OnFirstGameLaunch.h"
#include "core/PoolManager.h"
#include "core/StatisticsKeys.h"
#include "core/TextFeedback.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void RegisterCoreTypes() {
    platform::Engine::AddStaticReset(&GlobalAudio::ResetStatics);
    RegisterStatisticsKeys();
    platform::RegisterType<DynamicPooledObject>();
    platform::RegisterType<GameplayStatistics>();
    platform::RegisterType<HapticFeedback>();
    platform::RegisterType<ObjectPool>();
    platform::RegisterType<SavedVariables>();
    platform::RegisterType<OnFirstGameLaunch>();
    platform::RegisterType<PoolManager>();
    platform::RegisterType<TextFeedback>();
    GATEHOLD_ENUM(GameplayStatistics::StatType, Bool, Int, Float);
    // SaveData in GameplayStatistics picks between these two by the saved endless flag, and the
    // mode becomes part of the high-score key, so each mode has its own table per scene.
    GATEHOLD_ENUM(GamePlayMode, normal, endless);
    GATEHOLD_ENUM(TextColor, Orange, Blue, Red, Explo, Sniper, Phase, Slow);
}
