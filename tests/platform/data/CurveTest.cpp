/*
 * Checks that a curve interpolates between its keys, holds the end values outside them, and stays
 * sorted as keys are added.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/data/Curve.h"

namespace platform {
namespace {

TEST(CurveTest, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Curve linear({{0, 0}, {1, 2}, {3, 0}});
    // Keys are time, value, in tangent, out tangent. At 0.25 this one gives 3 x 0.0625 - 2 x
    // 0.015625 = 0.15625.
    const Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});   // flat ends: smoothstep
    const Curve steep({{0, 0, 0, 4}, {1, 1, 4, 0}});  // tangents overshoot
    const Curve step({{0, 1, 0, kInf}, {1, 5}});      // holds until the next key
    const Curve single({{2, 3}});
    struct Case {
        const char* name;
        // Brace initialization keeps the Curve::Constant(0) temporary alive as long as the array.
        // Giving Case a constructor would leave this reference dangling.
        const Curve& curve;
        float t, expected;
    } cases[] = {
        {"linear before", linear, -1, 0},   {"linear key", linear, 1, 2},
        {"linear middle", linear, 0.5f, 1}, {"linear falling", linear, 2, 1},
        {"linear after", linear, 10, 0},    {"ease quarter", ease, 0.25f, 0.15625f},
        {"ease half", ease, 0.5f, 0.5f},    {"steep quarter", steep, 0.25f, 0.53125f},
        {"step inside", step, 0.99f, 1},    {"step at key", step, 1, 5},
        {"single key", single, -4, 3},      {"empty", Curve::Constant(0), 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
    EXPECT_EQ(Curve().Evaluate(1), 0.0f);
}

TEST(CurveTest, AddedKeysStaySortedByTime) {
    Curve c;
    c.AddKey({2, 20});
    c.AddKey({0, 0});
    c.AddKey({1, 10});
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].time, 1);
    // Halfway between the keys at 1 and 2, which only works if they ended up as neighbours.
    EXPECT_NEAR(c.Evaluate(1.5f), 15, 1e-5f);
}

}  // namespace
}  // namespace platform
