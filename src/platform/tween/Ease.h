// Eases: the standard Penner curves that shape a tween's progress.
//
// An ease maps normalised time t in [0, 1] to progress; every curve here maps 0 to 0 and 1 to 1.
// Back and Elastic overshoot the [0, 1] range on the way (Back by the overshoot 1.70158 unless
// told otherwise), Bounce stays inside it. Names are the enumerator names exactly as written
// ("OutCubic", "InBack"), so data files can name eases. A custom curve is any function of t;
// it is called on the main thread during the tween update and must not start or stop tweens.
// Evaluating an ease is pure and never allocates.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr float kDefaultOvershoot = 1.70158f;

// A custom ease: progress as a function of normalised time.
using EaseCurve = std::function<float(float)>;

// Progress at normalised time t (clamped to [0, 1]). `overshoot` only affects the Back eases.
float EaseEvaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutCubic" -> Ease::OutCubic. Case-sensitive; false (and `out` untouched) for unknown names.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace platform
