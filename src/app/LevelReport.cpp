#include "app/LevelReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "app/AutoPilot.h"
#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "platform/math/Math.h"
#include "platform/scene/FindObjects.h"
#include "scoring/ScoringManager.h"
#include "scoring/Wallet.h"
#include "waves/DoorManager.h"
#include "waves/WavesManagerTwo.h"

namespace app {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Kills the player made: the kill counters count only enemies whose death pays.
int PlayerKills() {
    int total = 0;
    for (std::string_view name : kStatisticsKeyNames)
        if (EndsWith(name, "Killed")) total += GameplayStatistics::GetIntValue(name);
    return total;
}

int Stat(StatisticsKeys key) {
    return GameplayStatistics::GetIntValue(StatisticsKeyName(key));
}

}  // namespace

LevelReport::LevelReport() {
    m_Waves.reserve(64);
    m_Alive.reserve(256);
    m_Scratch.reserve(256);
}

LevelReport::Wave* LevelReport::Open() {
    return m_OpenWave >= 0 ? &m_Waves[static_cast<size_t>(m_OpenWave)] : nullptr;
}

void LevelReport::TrackSpawns() {
    EnnemyManager* enemies = EnnemyManager::Instance();
    m_Scratch.clear();
    if (enemies)
        for (const auto& ref : enemies->ActiveEnemies)
            if (const Enemies::Base_Enemy* e = ref.Get()) m_Scratch.push_back(e);
    // A pooled enemy leaves the live list when it dies, long before its copy can come back, so
    // one that was not alive last frame is a new spawn.
    int fresh = 0;
    for (const Enemies::Base_Enemy* e : m_Scratch)
        if (std::find(m_Alive.begin(), m_Alive.end(), e) == m_Alive.end()) ++fresh;
    std::swap(m_Alive, m_Scratch);
    if (fresh == 0) return;
    if (Wave* w = Open())
        w->spawned += fresh;
    else if (!m_Waves.empty())
        m_Waves.back().spawned += fresh;  // a late spawn of a wave already cleared
}

void LevelReport::Observe() {
    WavesManagerTwo* director = WavesManagerTwo::m_Instance;
    if (!m_Door) m_Door = platform::FindFirstObjectOfType<DoorManager>();
    DoorManager* door = m_Door.Get();
    if (!director && !door) {
        m_Alive.clear();
        return;  // no level loaded (before it, or after it was left)
    }
    m_SawLevel = true;

    // Figures that die with the level scene are copied while it is alive.
    if (GameplayStatistics::Instance()) {
        m_Kills = PlayerKills();
        m_Shots = Stat(StatisticsKeys::ArrowsShot);
        m_Hits = Stat(StatisticsKeys::EnemysHit);
        m_SpecialShots = Stat(StatisticsKeys::SpecialArrowShot);
        m_SoulsShot = Stat(StatisticsKeys::SoulsShot);
    }
    if (ScoringManager::Instance()) m_Score = ScoringManager::GetCurretnScore();
    if (Wallet::Instance()) m_Money = Wallet::GetMoneyAmount();
    if (door) {
        m_Gate = door->m_Health;
        m_GateMax = door->m_Maxhealth;
        // Each arrival costs a tenth of the full strength, so the loss counts them.
        const float step = door->m_Maxhealth / 10.0f;
        if (step > 0)
            m_Arrivals = static_cast<int>(std::lround((door->m_Maxhealth - door->m_Health) / step));
        if (door->m_EndTriggered && m_Outcome == Outcome::None) m_Outcome = Outcome::Lost;
    }
    if (director && WavesManagerTwo::m_LevelEnded && m_Outcome == Outcome::None &&
        !(door && door->m_EndTriggered))
        m_Outcome = Outcome::Won;

    const bool started = WavesManagerTwo::m_IsWaveStarted;
    if (started && !m_WasStarted && director && m_OpenWave < 0) {
        Wave w;
        w.index = director->m_CurrentWaveID;
        m_Waves.push_back(w);
        m_OpenWave = static_cast<int>(m_Waves.size()) - 1;
        m_KillsAtOpen = m_Kills;
        m_ArrivalsAtOpen = m_Arrivals;
    }
    TrackSpawns();
    if (Wave* w = Open()) {
        w->killed = m_Kills - m_KillsAtOpen;
        w->reached = m_Arrivals - m_ArrivalsAtOpen;
        w->gateStrength = m_Gate;
        w->gateMax = m_GateMax;
        w->score = m_Score;
        w->money = m_Money;
        if (!started && m_WasStarted) {
            w->ended = true;
            m_OpenWave = -1;
        }
    }
    m_WasStarted = started;
}

void LevelReport::Print(std::ostream& out, const char* outcome,
                        const AutoPilotReport* pilot) const {
    for (const Wave& w : m_Waves) {
        out << "  wave " << (w.index + 1) << ": spawned " << w.spawned << ", killed " << w.killed
            << ", reached the gate " << w.reached << ", gate "
            << platform::format::General(std::max(w.gateStrength, 0.0f)) << '/'
            << platform::format::General(w.gateMax) << ", score "
            << platform::format::General(w.score) << ", money "
            << platform::format::General(w.money) << (w.ended ? "" : " (not cleared)") << '\n';
    }
    out << "outcome " << outcome << ", score " << platform::format::General(m_Score) << '\n';
    out << "  shots " << m_Shots << ", hits " << m_Hits << ", precision ";
    if (m_Shots > 0)
        out << platform::format::F2(static_cast<float>(m_Hits) / static_cast<float>(m_Shots) *
                                    100.0f)
            << '%';
    else
        out << "n/a";
    out << ", souls shot " << m_SoulsShot << '\n';
    if (pilot) {
        out << "  autopilot: " << pilot->shots << " shots, " << pilot->starterShots
            << " at the wave starter, " << pilot->soulShots << " at souls\n";
        out << "  armoury: guns bought " << pilot->gunsBought << ", bow " << pilot->shots
            << " shots " << pilot->bowKills << " kills, gun " << pilot->gunShots << " shots "
            << pilot->gunKills << " kills, explosives set off " << pilot->explosivesSetOff << '\n';
    }
}

}  // namespace app
