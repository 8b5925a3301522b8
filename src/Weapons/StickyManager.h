// StickyManager: one per level scene; moves every stuck object once per frame.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/object/Object.h"

namespace Weapons {

class StickyObject;

class StickyManager : public Singleton<StickyManager> {
  public:
    static void Reflect(platform::Registrar<StickyManager>& r);
    std::vector<platform::Ref<StickyObject>> m_stickies;

    // Lists `_sticky` once (listing it again changes nothing); without a manager, nothing.
    static void NotifyAlive(StickyObject* _sticky);
    // Removes `_sticky` from the list entirely.
    static void NotifyDead(StickyObject* _sticky);
    bool IsListed(const StickyObject* _sticky) const;

    void Awake() override;
    void Update() override;
};

}  // namespace Weapons
