// The global random generator, seeded from the run. Our own algorithm (xoshiro128**), so the
// sequence is the same with every standard library.
//   Range(int min, int max)     integer in [min, max); min when max <= min
//   Range(float min, float max) float in [min, max], both bounds included
//   value()                     float in [0, 1], both bounds included
#pragma once

#include <cstdint>

namespace platform {

class RandomGenerator {
  public:
    explicit RandomGenerator(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    int32_t Range(int32_t min, int32_t max);
    float Range(float min, float max);
    float Value();

  private:
    uint32_t m_S[4];
};

}  // namespace platform

// The game's entry points to the engine's generator.
namespace Random {
void InitState(uint32_t seed);
int32_t Range(int32_t min, int32_t max);
float Range(float min, float max);
float value();
}  // namespace Random
