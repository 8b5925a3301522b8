// Vector comparisons with a tolerance, for tests of positions and directions.
#pragma once

#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace gatehold::test {

inline void ExpectNear(const platform::Vector3& a, const platform::Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace gatehold::test
