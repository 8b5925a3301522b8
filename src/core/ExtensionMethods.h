// Small shared helpers. Those that draw random numbers use the engine's global generator.
#pragma once

#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Random.h"

namespace platform {
class Animator;
}

struct ExtensionMethods {
    // No clamping: values outside the source range map outside the target range.
    static float Remap(float value, float from_low, float from_high, float to_low, float to_high);

    // Unbiased forward shuffle: for i in [0, n-2], swap i with a draw in [i, n).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int n = static_cast<int>(list.size());
        for (int i = 0; i < n - 1; ++i) {
            const int j = Random::Range(i, n);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // Each component is +max or -max; a draw in [-1, 2) of 0 counts as +.
    static platform::Vector3 RandomEulerAngles(float max);

    static void LookAtDirection(platform::Transform& looker, const platform::Vector3& direction,
                                const platform::Vector3& lookerForward);
    static platform::Vector3 GetForwardVectorAngleOffest(const platform::Vector3& forward);

    static void ResetParameters(platform::Animator& animator);

    template <class T>
    static T* GetOrAddComponent(platform::GameObject& object) {
        return platform::GetOrAddComponentOf<T>(object);
    }
};
