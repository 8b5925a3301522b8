/*
 * Registers a wave record's fields with the loader and repairs values that would break lane
 * placement or timing. Reflect names the fields, then hands ValidateWave to the registrar.
 * ValidateWave replaces impossible widths and delays first, reporting each one while the field
 * still holds the authored value, and then passes the delay, the multipliers and the soul counts
 * through range checks.
 */
#include "waves/WaveObject.h"

#include <string>

#include "platform/data/Enum.h"
#include "platform/data/Ranges.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"

namespace {
using platform::DataNode;
using platform::LoadContext;

// Points a report at the field's own node, or at the whole record when the field is not written
// there. The result refers to one of the arguments, so it has to be used within the same
// expression.
const DataNode& Or(const DataNode& node, const DataNode& fallback) {
    return node.IsMissing() ? fallback : node;
}

// A width of 0 or less would put every lane at an infinite or undefined percent, which corrupts
// the enemies' placement and navigation; a negative wave delay means nothing.
void ValidateWave(WaveObject& wave, const DataNode& node, LoadContext& ctx) {
    if (wave.m_WaveWidth > WaveRow::kMaxCells) {
        ctx.Tolerated(Or(node.Member("m_WaveWidth"), node),
                      "wave width " + std::to_string(wave.m_WaveWidth) + " is above " +
                          std::to_string(WaveRow::kMaxCells) + ", the widest row; " +
                          std::to_string(WaveRow::kMaxCells) + " is used");
        wave.m_WaveWidth = WaveRow::kMaxCells;
    }
    if (wave.m_WaveWidth <= 0) {
        ctx.Tolerated(Or(node.Member("m_WaveWidth"), node),
                      "wave width " + std::to_string(wave.m_WaveWidth) + " is not above 0; " +
                          std::to_string(WaveObject::kDefaultWaveWidth) + " is used");
        wave.m_WaveWidth = WaveObject::kDefaultWaveWidth;
    }
    // Runs before the range check on the same field, so -0.5 becomes the default 1 second and is
    // no longer negative when that check sees it.
    if (wave.m_DelayBetweenSpawn < 0) {
        ctx.Tolerated(Or(node.Member("m_DelayBetweenSpawn"), node),
                      "negative delay " + platform::format::General(wave.m_DelayBetweenSpawn) +
                          "; " + platform::format::General(WaveObject::kDefaultDelayBetweenSpawn) +
                          " is used");
        wave.m_DelayBetweenSpawn = WaveObject::kDefaultDelayBetweenSpawn;
    }
    using platform::KeepInRange;
    KeepInRange(wave.m_DelayBetweenSpawn, 0.0f, 3600.0f, node, "m_DelayBetweenSpawn", ctx);
    KeepInRange(wave.m_EnemyHPMultiplier, 0.0f, 1000.0f, node, "m_EnemyHPMultiplier", ctx);
    KeepInRange(wave.m_EnemySpeedMultilpier, 0.0f, 1000.0f, node, "m_EnemySpeedMultilpier", ctx);
    KeepInRange(wave.m_EnemyMoneyMultiplier, 0.0f, 1000.0f, node, "m_EnemyMoneyMultiplier", ctx);
    // The count is bound by reference, so a correction lands in the wave itself. The bonus name
    // tells the entries apart, as they share one node.
    for (auto& [bonus, count] : wave.m_SoulsInWave)
        platform::KeepInRange(count, 0, 10000, node.Member("m_SoulsInWave"),
                              platform::EnumName(bonus), ctx);
}
}  // namespace

void WaveObject::Reflect(platform::Registrar<WaveObject>& r) {
    GATEHOLD_FIELDS(r, m_DelayBetweenSpawn, m_Spawners, m_SoulsInWave, m_WaveWidth,
                    m_EnemyHPMultiplier, m_EnemySpeedMultilpier, m_EnemyMoneyMultiplier,
                    m_DebugLooping);
    r.Validate(&ValidateWave);
}
