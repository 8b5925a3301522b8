/*
 * Checks numeric helpers against tables of inputs and expected results: rounding, float-to-text
 * formatting, Euler angles, look rotations and interpolation. The tests share no state and can run
 * in any order. Rotations are compared mostly by the vectors they turn, or by the absolute dot
 * product of two quaternions, because q and -q stand for the same rotation and a plain comparison
 * could fail on the sign alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Math.h"
#include "support/Expect.h"

using namespace platform;
using gatehold::test::ExpectNear;

namespace {

TEST(MathTest, RoundingIsHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    // Exact halves go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, while 1.5 gives 2 and
    // 3.5 gives 4. The values 2.4999 and 2.5001 show that only an exact half is treated this way.
    for (Case c : {Case{0.5f, 0},
                   {1.5f, 2},
                   {2.5f, 2},
                   {3.5f, 4},
                   {-0.5f, 0},
                   {-1.5f, -2},
                   {-2.5f, -2},
                   {2.4999f, 2},
                   {2.5001f, 3},
                   {7.0f, 7},
                   {-7.6f, -8}}) {
        EXPECT_EQ(math::RoundToInt(c.in), c.out) << c.in;
    }
}

TEST(MathTest, GeneralFormatIsShortestRoundTrip) {
    struct Case {
        float in;
        const char* out;
    };
    // Magnitude alone does not choose the notation: 16777216 is written in full, yet the smaller
    // 1e7 becomes 1E+07. At the small end the switch falls between 0.0001 and 0.00001.
    for (Case c : {Case{0.75f, "0.75"},
                   {3.0f, "3"},
                   {-1.5f, "-1.5"},
                   {0.1f, "0.1"},
                   {100.0f, "100"},
                   {1234567.0f, "1234567"},
                   {16777216.0f, "16777216"},
                   {1e7f, "1E+07"},
                   {0.0001f, "0.0001"},
                   {0.00001f, "1E-05"},
                   {1.0f / 3.0f, "0.33333334"},
                   {0.0f, "0"},
                   {12.25f, "12.25"}}) {
        EXPECT_EQ(format::General(c.in), c.out) << c.in;
        if (std::isfinite(c.in)) {
            // Parsing the text must give back the identical float, so the comparison has no
            // tolerance.
            EXPECT_EQ(std::stof(format::General(c.in)), c.in) << "round trip of " << c.in;
        }
    }
    EXPECT_EQ(format::General(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(format::General(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(MathTest, F2HasExactlyTwoDecimals) {
    // 0.375f is exact too, and its tie between 0.37 and 0.38 goes to the even digit 8.
    struct Case {
        float in;
        const char* out;
    };
    // 2.675f is stored as 2.67499995..., so it rounds down; 0.125f is exact and rounds to even.
    for (Case c : {Case{2.5f, "2.50"},
                   {2.675f, "2.67"},
                   {0.125f, "0.12"},
                   {0.375f, "0.38"},
                   {-0.126f, "-0.13"},
                   {1000.0f, "1000.00"},
                   {0.0f, "0.00"}}) {
        EXPECT_EQ(format::F2(c.in), c.out) << c.in;
    }
}

TEST(MathTest, EulerAppliesZThenXThenYAndPositiveYawTurnsForwardToRight) {
    ExpectNear(math::Euler(0, 90, 0) * math::Forward, math::Right);
    ExpectNear(math::Euler(90, 0, 0) * math::Forward, math::Down);
    ExpectNear(math::Euler(0, 0, 90) * math::Right, math::Up);
    // Z first, then X, then Y: the roll happens in the object's own frame.
    const Quaternion composed =
        math::Euler(0, 90, 0) * math::Euler(30, 0, 0) * math::Euler(0, 0, 45);
    // A non-zero angle on each axis makes the order matter; with two of them zero, a wrong order
    // would go unnoticed.
    const Quaternion q = math::Euler(30, 90, 45);
    EXPECT_NEAR(std::fabs(glm::dot(q, composed)), 1.0f, 1e-5f);
}

TEST(MathTest, ToEulerRoundTripsIntoZeroTo360) {
    for (Vector3 e :
         {Vector3(10, 20, 30), Vector3(-10, 200, 5), Vector3(80, 350, 270), Vector3(0, 0, 0)}) {
        // An input of -10 degrees cannot come back as -10 because of the range, so the rotations
        // are compared and not the angles.
        const Vector3 back = math::ToEuler(math::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        const Quaternion a = math::Euler(e), b = math::Euler(back);
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(MathTest, LookRotationAndDegenerateInputs) {
    const Quaternion q = math::LookRotation(Vector3(1, 0, 1));
    ExpectNear(q * math::Forward, math::Normalize(Vector3(1, 0, 1)));
    ExpectNear(q * math::Up, math::Up);
    const Quaternion keep = math::Euler(0, 45, 0);
    // With no direction to look in, the third argument is returned exactly as it was passed.
    EXPECT_EQ(math::LookRotation(math::Zero, math::Up, keep), keep)
        << "zero forward changes nothing";
    ExpectNear(math::LookRotation(math::Up) * math::Forward, math::Up);  // parallel to up
    EXPECT_EQ(math::Normalize(math::Zero), math::Zero);
    const Quaternion a = math::Euler(0, 0, 0), b = math::Euler(0, 90, 0);
    // The factor is clamped to 0..1: 2 gives the same result as 1, and -1 the same as 0.
    EXPECT_EQ(math::Slerp(a, b, 2.0f), math::Slerp(a, b, 1.0f));
    EXPECT_EQ(math::Slerp(a, b, -1.0f), math::Slerp(a, b, 0.0f));
}

}  // namespace
