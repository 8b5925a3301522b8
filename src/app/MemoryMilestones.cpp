/*
 * Samples the process and the engine at chosen wave counts and keeps the samples for a printout at
 * the end. Observe may be called every frame, because it acts only when the count differs from the
 * one it saw last.
 */
#include "app/MemoryMilestones.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>

#include "Enemies/EnnemyManager.h"
#include "core/ObjectPool.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

namespace app {

namespace {
// 10, 50, 100 and 200 pass; 20 and 150 do not. Zero needs its own test, since 0 % 100 is 0.
bool IsMilestone(int wave) {
    return wave == 10 || wave == 50 || (wave > 0 && wave % 100 == 0);
}
}  // namespace

MemoryMilestones::MemoryMilestones() {
    // Room for 10, 50 and 62 hundreds, so up to wave 6200 the list itself does not reallocate.
    m_Taken.reserve(64);
}

void MemoryMilestones::Observe(int clearedWaves, const platform::Engine& engine) {
    if (clearedWaves == m_Cleared) return;
    m_Cleared = clearedWaves;
    if (!IsMilestone(clearedWaves)) return;
    MemoryMilestone m;
    m.wave = clearedWaves;
    m.residentMB = ResidentMegabytes();
    m.objects = engine.ObjectCount();
    for (const ObjectPool* p : LoadedPools(engine))
        m.poolCopies += p->poolSize();
    if (EnnemyManager* enemies = EnnemyManager::Instance())
        m.enemies = enemies->ActiveEnemies.size();
    m_Taken.push_back(m);
}

void MemoryMilestones::Print(std::ostream& out) const {
    for (const MemoryMilestone& m : m_Taken) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "  after wave %d: resident %.1f MB, %zu objects, %d pooled copies, %zu "
                      "enemies alive\n",
                      m.wave, m.residentMB, m.objects, m.poolCopies, m.enemies);
        out << line;
    }
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // Both fields count pages; the first is read only to reach the second. 25600 pages of 4096
    // bytes make 100 MB.
    if (!(statm >> pages >> resident)) return 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return static_cast<double>(resident) * static_cast<double>(pageSize > 0 ? pageSize : 4096) /
           (1024.0 * 1024.0);
}

// The pointers are borrowed from the scenes' objects and must not be kept beyond them.
std::vector<ObjectPool*> LoadedPools(const platform::Engine& engine) {
    std::vector<ObjectPool*> pools;
    for (platform::Scene* s : engine.LoadedScenes())
        for (auto& go : s->objects())
            for (ObjectPool* p : go->GetComponents<ObjectPool>())
                pools.push_back(p);
    return pools;
}

}  // namespace app
