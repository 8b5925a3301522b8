#include "waves/WaveObject.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"

namespace {
using platform::DataNode;
using platform::LoadContext;

const DataNode& Or(const DataNode& node, const DataNode& fallback) {
    return node.IsMissing() ? fallback : node;
}

// A width of 0 or less would put every lane at an infinite or undefined percent, which corrupts
// the enemies' placement and navigation; a negative wave delay means nothing.
void ValidateWave(WaveObject& wave, const DataNode& node, LoadContext& ctx) {
    if (wave.m_WaveWidth <= 0) {
        ctx.Tolerated(Or(node.Member("m_WaveWidth"), node),
                      "wave width " + std::to_string(wave.m_WaveWidth) + " is not above 0; " +
                          std::to_string(WaveObject::kDefaultWaveWidth) + " is used");
        wave.m_WaveWidth = WaveObject::kDefaultWaveWidth;
    }
    if (wave.m_DelayBetweenSpawn < 0) {
        ctx.Tolerated(Or(node.Member("m_DelayBetweenSpawn"), node),
                      "negative delay " + platform::format::General(wave.m_DelayBetweenSpawn) +
                          "; " + platform::format::General(WaveObject::kDefaultDelayBetweenSpawn) +
                          " is used");
        wave.m_DelayBetweenSpawn = WaveObject::kDefaultDelayBetweenSpawn;
    }
}
}  // namespace

GATEHOLD_REFLECT(WaveObject) {
    r.Field("m_DelayBetweenSpawn", &WaveObject::m_DelayBetweenSpawn);
    r.Field("m_Spawners", &WaveObject::m_Spawners);
    r.Field("m_SoulsInWave", &WaveObject::m_SoulsInWave);
    r.Field("m_WaveWidth", &WaveObject::m_WaveWidth);
    r.Field("m_EnemyHPMultiplier", &WaveObject::m_EnemyHPMultiplier);
    r.Field("m_EnemySpeedMultilpier", &WaveObject::m_EnemySpeedMultilpier);
    r.Field("m_EnemyMoneyMultiplier", &WaveObject::m_EnemyMoneyMultiplier);
    r.Field("m_DebugLooping", &WaveObject::m_DebugLooping);
    r.Validate(&ValidateWave);
}
