/*
 * Draws repeatable pseudo-random numbers from four 32-bit words of state. Seed fills the words,
 * NextU32 scrambles them and yields one number, and the integer and float draws are built on
 * NextU32. The free functions at the end pass on to the current engine's generator, so their
 * callers share one sequence: an extra draw shifts the results after it.
 */
#include "platform/runtime/Random.h"

#include "platform/runtime/Engine.h"

namespace platform {
namespace {
uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
    uint64_t x = seed;
    for (uint32_t& s : m_S)
        s = SplitMix(x);
    // From an all-zero state the xors and rotations give zero again, so the generator would return
    // 0 forever.
    if ((m_S[0] | m_S[1] | m_S[2] | m_S[3]) == 0) m_S[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
    const uint32_t result = Rotl(m_S[1] * 5, 7) * 9;
    const uint32_t t = m_S[1] << 9;
    m_S[2] ^= m_S[0];
    m_S[3] ^= m_S[1];
    m_S[1] ^= m_S[2];
    m_S[0] ^= m_S[3];
    m_S[2] ^= t;
    m_S[3] = Rotl(m_S[3], 11);
    return result;
}

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // Unbiased bounded draw (rejection on the low product bits).
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // The high half of the 64-bit product is the offset from min: with span 10, a draw of
    // 0x90000000 gives 5.625 * 2^32, so offset 5.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span in 32-bit arithmetic: 6 for span 10, so low values 0 to 5 are
        // redrawn.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(min + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Guard against rounding past the upper bound.
    if (min <= max) return v > max ? max : (v < min ? min : v);
    return v < max ? max : (v > min ? min : v);
}

}  // namespace platform

namespace Random {
void InitState(uint32_t seed) {
    platform::Engine::Current().random().Seed(seed);
}
int32_t Range(int32_t min, int32_t max) {
    return platform::Engine::Current().random().Range(min, max);
}
float Range(float min, float max) {
    return platform::Engine::Current().random().Range(min, max);
}
float value() {
    return platform::Engine::Current().random().Value();
}
}  // namespace Random
