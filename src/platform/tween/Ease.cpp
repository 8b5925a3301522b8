/*
 * Turns normalised time into tween progress and maps eases to and from their names. EaseEvaluate
 * clamps t once, then picks a formula by enumerator; the power and bounce families share small
 * helpers, and the In and InOut bounces are built from OutBounce by mirroring and halving. kNames
 * is the single name table, read by ParseEase, by EaseName and by the enum registration that runs
 * during static initialisation. The table is indexed by enumerator value, so its order has to
 * follow the enum.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Enum.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
// Elastic periods: 0.3 of the duration for the one-sided curves, 0.45 for InOut.
constexpr float kElasticStep = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutStep = 2.0f * kPi / 4.5f;
// InOutBack scales the overshoot so each half overshoots as far as the one-sided curves.
constexpr float kInOutBackScale = 1.525f;

// Four parabolas of equal curvature, each shifted so its arc meets the next at 1. Since n equals d
// * d, the first reaches n / (d * d) = 1 at t = 1/d. The second is centred on 1.5/d with
// half-width 0.5/d, so at both edges it gives 0.25 + 0.75 = 1. Changing n or d alone opens jumps
// between the arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Plain repeated multiplication, enough for the small whole exponents used here; an exponent of 0
// gives 1.
float Pow(float b, int e) {
    float r = 1.0f;
    for (int i = 0; i < e; ++i)
        r *= b;
    return r;
}

// In, Out and InOut of the power curves t^p.
float InPow(float t, int p) {
    return Pow(t, p);
}
float OutPow(float t, int p) {
    return 1.0f - Pow(1.0f - t, p);
}
// The factor 2^(p-1) makes the halves meet at 0.5: for p = 3 and t = 0.5 the first formula tends
// to 4 * 0.125 = 0.5 and the second gives 1 - 1 * 0.5 = 0.5.
float InOutPow(float t, int p) {
    if (t < 0.5f) return Pow(2.0f, p - 1) * Pow(t, p);
    return 1.0f - Pow(-2.0f * t + 2.0f, p) * 0.5f;
}

// A new ease needs its name at the same position as its enumerator, or parsing and printing shift
// for the entries after it.
constexpr const char* kNames[kEaseCount] = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};

}  // namespace

float EaseEvaluate(Ease ease, float t, float overshoot) {
    // The formulas rely on this range: InCirc, for example, would take the square root of a
    // negative number for t above 1.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        // The exponential curves never reach their ends by formula; the ends are pinned.
        case Ease::InExpo:
            // Without the pin, t = 0 would give 2^-10, about 0.001, and a tween would start with a
            // small jump.
            return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - Pow(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
        case Ease::InElastic:
            if (t == 0.0f || t == 1.0f) return t;
            // At t = 1 the sine's argument is -0.75 * 2π/3 = -π/2, so the curve arrives at exactly
            // 1 in theory; the pins above cover rounding there and the small residue at 0.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticStep);
        case Ease::OutElastic:
            if (t == 0.0f || t == 1.0f) return t;
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticStep) + 1.0f;
        case Ease::InOutElastic:
            if (t == 0.0f || t == 1.0f) return t;
            // Both halves have a sine argument of -π/2 at t = 0.5, so each gives 0.5 and the curve
            // is continuous.
            if (t < 0.5f)
                return -(std::exp2(20.0f * t - 10.0f) *
                         std::sin((20.0f * t - 11.125f) * kElasticInOutStep)) *
                       0.5f;
            return std::exp2(-20.0f * t + 10.0f) *
                       std::sin((20.0f * t - 11.125f) * kElasticInOutStep) * 0.5f +
                   1.0f;
        case Ease::InBack:
            // With the default overshoot the curve dips to about -0.1 near t = 0.42 before rising
            // to 1.
            return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes this InBack turned half a turn about the centre.
            const float u = t - 1.0f;
            return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
        }
        case Ease::InOutBack: {
            const float s = overshoot * kInOutBackScale;
            if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((s + 1.0f) * 2.0f * t - s) * 0.5f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((s + 1.0f) * u + s) + 2.0f) * 0.5f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays the bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

namespace {
// Data names an ease by its name ("OutExpo"), from the same table.
[[maybe_unused]] const bool kEaseRegistered = [] {
    EnumInfo& info = EnumOf<Ease>();
    info.SetName("Ease");
    for (int i = 0; i < kEaseCount; ++i)
        info.Add(kNames[i], i);
    return true;
}();
}  // namespace

bool ParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i)
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

const char* EaseName(Ease ease) {
    // The range check matters because a cast can put any uint8_t value in an Ease; "Unknown" is
    // not in the table, so ParseEase rejects it.
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Unknown";
}

}  // namespace platform
