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

void WaveObject::Reflect(platform::Registrar<WaveObject>& r) {
    GATEHOLD_FIELDS(r, m_DelayBetweenSpawn, m_Spawners, m_SoulsInWave, m_WaveWidth,
                    m_EnemyHPMultiplier, m_EnemySpeedMultilpier, m_EnemyMoneyMultiplier,
                    m_DebugLooping);
    r.Validate(&ValidateWave);
}
