/*
 * Keeps a list of enabled animators and advances each once per Run, on scaled or unscaled time.
 * Each animator stores its own slot, so removal needs no search: it blanks the slot, and Compact
 * closes the gaps at once or, during a pass, after it.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"

namespace platform {

void AnimatorSystem::Add(Animator& animator) {
    if (animator.m_Slot >= 0) return;
    animator.m_System = this;
    animator.m_Slot = static_cast<int>(m_Animators.size());
    m_Animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    if (animator.m_Slot < 0) return;
    m_Animators[static_cast<size_t>(animator.m_Slot)] = nullptr;
    animator.m_Slot = -1;
    ++m_Holes;
    // Compacting during a pass would shift later animators down and make Run skip one.
    if (!m_Running) Compact();
}

// Keeps the order and renumbers slots: A, null, C becomes A, C, with C now in slot 1.
void AnimatorSystem::Compact() {
    if (m_Holes == 0) return;
    size_t out = 0;
    for (Animator* a : m_Animators) {
        if (!a) continue;
        a->m_Slot = static_cast<int>(out);
        m_Animators[out++] = a;
    }
    m_Animators.resize(out);
    m_Holes = 0;
}

void AnimatorSystem::Run() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    m_Running = true;
    // Animators enabled by callbacks during the pass wait for the next frame.
    const size_t n = m_Animators.size();
    constexpr size_t kAhead = 4;  // animators are scattered: fetch the next ones' state early
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (const Animator* next = m_Animators[i + kAhead]) {
                const char* values = reinterpret_cast<const char*>(&next->m_Values);
                __builtin_prefetch(&next->controller);
                __builtin_prefetch(&next->m_Bound);
                __builtin_prefetch(&next->m_Layers);
                __builtin_prefetch(values);
                __builtin_prefetch(values + 64);
            }
        // Read afresh by index, as callbacks may have blanked this slot or grown the list.
        if (Animator* a = m_Animators[i])
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    m_Running = false;
    Compact();
}

bool AnimatorSystem::FirstWarning(const void* controller, int32_t hash, int kind) {
    return m_Warned.emplace(controller, hash, kind).second;
}

}  // namespace platform
