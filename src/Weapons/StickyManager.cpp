#include "Weapons/StickyManager.h"

#include <algorithm>

#include "Weapons/StickyObject.h"
#include "platform/data/Reflect.h"

namespace Weapons {

void StickyManager::Reflect(platform::Registrar<StickyManager>&) {}

void StickyManager::Awake() {
    Singleton<StickyManager>::Awake();
    m_stickies.reserve(64);  // a level's stuck arrows fit without growing mid-wave
}

bool StickyManager::IsListed(const StickyObject* _sticky) const {
    for (const auto& s : m_stickies)
        if (s.Get() == _sticky) return true;
    return false;
}

void StickyManager::NotifyAlive(StickyObject* _sticky) {
    StickyManager* m = Instance();
    if (!m || !_sticky || m->IsListed(_sticky)) return;
    m->m_stickies.emplace_back(_sticky);
}

void StickyManager::NotifyDead(StickyObject* _sticky) {
    StickyManager* m = Instance();
    if (!m || !_sticky) return;
    std::erase_if(m->m_stickies,
                  [_sticky](const platform::Ref<StickyObject>& s) { return s.Get() == _sticky; });
}

void StickyManager::Update() {
    // ApplyTRS may deactivate its object, which removes its entry: the length is read anew and
    // the index stays when the current entry went away.
    size_t i = 0;
    while (i < m_stickies.size()) {
        StickyObject* s = m_stickies[i].Get();
        if (!s) {
            m_stickies.erase(m_stickies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s->ApplyTRS();
        if (i < m_stickies.size() && m_stickies[i].Get() == s) ++i;
    }
}

}  // namespace Weapons
