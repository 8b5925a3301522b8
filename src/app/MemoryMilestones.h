// MemoryMilestones: what a long endless run holds after 10, 50 and every 100 cleared waves: the
// process's resident memory, the objects alive, the copies its object pools have made and the
// enemies alive. The waves grow without end but the enemies on the paths at once do not, so a
// run that keeps something per wave shows it as growth between the later milestones.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

class ObjectPool;
namespace platform {
class Engine;
}

namespace app {

struct MemoryMilestone {
    int wave = 0;  // waves cleared
    double residentMB = 0;
    size_t objects = 0;
    int poolCopies = 0;
    size_t enemies = 0;
};

class MemoryMilestones {
  public:
    MemoryMilestones();
    // After a frame: takes a milestone when `clearedWaves` has just reached one.
    void Observe(int clearedWaves, const platform::Engine& engine);
    const std::vector<MemoryMilestone>& taken() const { return m_Taken; }
    // One line per milestone; nothing when none was reached.
    void Print(std::ostream& out) const;

  private:
    std::vector<MemoryMilestone> m_Taken;
    int m_Cleared = 0;
};

// The process's resident memory in megabytes (0 where the system does not tell).
double ResidentMegabytes();
// The object pools of the loaded scenes, in scene and object order.
std::vector<ObjectPool*> LoadedPools(const platform::Engine& engine);

}  // namespace app
