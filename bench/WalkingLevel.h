// A level for benchmarks: N live enemies of the shipped content walking a looping two-segment
// network for ever (there and back again), on walkable ground, with their pools and manager.
//
// Two ways to fill the walk. Packed: rows of 50 lanes 0.8 m apart, one row a frame, so a
// thousand bodies of 1 m stand on each other from the start and the crowd solver works on
// permanent overlaps (a stress case no wave produces). Spaced: 40 lanes 1.2 m apart and a row
// every half second, as a spawner's rows come, so the crowd has room to walk (z from 0 to 45,
// x within 24 m of the middle).
#pragma once

#include <string>
#include <vector>

#include "Enemies/EnemyDefault.h"
#include "Enemies/EnnemyManager.h"
#include "platform/runtime/Engine.h"

class Segment;

namespace gatehold::bench {

enum class Layout { Packed, Spaced };

// The shipped content folder.
std::string ContentRoot();

class WalkingLevel {
  public:
    explicit WalkingLevel(int n, Layout layout = Layout::Packed, float health = 10);

    platform::Engine& engine() { return m_Engine; }
    const std::vector<Enemies::EnemyDefault*>& enemies() const { return m_Enemies; }
    size_t live() const { return m_Manager->ActiveEnemies.size(); }
    // A pool of a template of the content.
    static void Pool(const std::string& id, const std::string& file, int size);

  private:
    static Segment* MakeSegment(const char* name, const platform::Vector3& at, float half);

    platform::Engine m_Engine;
    EnnemyManager* m_Manager = nullptr;
    std::vector<Enemies::EnemyDefault*> m_Enemies;
};

}  // namespace gatehold::bench
