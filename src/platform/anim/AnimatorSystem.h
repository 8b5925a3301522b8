// AnimatorSystem: updates every enabled Animator of active objects at frame step 6, after the
// tweens and before navigation, in the order the animators were enabled.
//
// Animators enabled during the pass are updated from the next frame; animators disabled during
// it are skipped at once. The system also remembers which missing-parameter warnings were given,
// so each (controller, parameter) is reported once per engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "platform/runtime/Engine.h"

namespace platform {

class Animator;

class AnimatorSystem final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Animators;
    static AnimatorSystem& Get() { return Engine::Current().Service<AnimatorSystem>(); }

    void Run() override;
    size_t count() const { return m_Animators.size() - m_Holes; }

    // Animator use.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    // True the first time it is asked about this (controller, parameter, kind of mistake).
    bool FirstWarning(const void* controller, int32_t hash, int kind);

  private:
    void Compact();

    std::vector<Animator*> m_Animators;
    size_t m_Holes = 0;
    bool m_Running = false;
    std::set<std::tuple<const void*, int32_t, int>> m_Warned;
};

}  // namespace platform
