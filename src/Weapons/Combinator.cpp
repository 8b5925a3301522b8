/*
 * Ties the shotgun arrow waiting in the dispenser to the arrows that fly through. OnSpawnObject
 * adopts the new arrow and resets count and display, then OnPassTrough appends one group to it per
 * absorbed arrow.
 */
#include "Weapons/Combinator.h"

#include "Weapons/Projectile.h"
#include "Weapons/ShotGunArrow.h"
#include "core/PoolManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace Weapons {

void Combinator::Reflect(platform::Registrar<Combinator>& r) {
    r.Base<Distributor>();
    GATEHOLD_FIELDS(r, m_MaxArrowCombined, m_CombineDisplay);
}

namespace {
void Erase(std::string& text, const std::string& part) {
    // Loops until no copy is left, so part must not be empty: an empty text would be found every
    // time.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
}
}  // namespace

std::string& Combinator::DisplayText() const {
    Text* text = m_CombineDisplay.Get();
    // m_NoDisplay stands in when no display is set, so callers can edit the text without a check.
    return text ? text->text : const_cast<Combinator*>(this)->m_NoDisplay;
}

void Combinator::OnSpawnObject() {
    GameObject* obj = m_CurrentObj.Get();
    ShotGunArrow* arrow = obj ? obj->GetComponent<ShotGunArrow>() : nullptr;
    m_CurrentShotGunArrow = arrow;
    // A pooled arrow may still hold the groups of an earlier use.
    if (arrow) arrow->m_ArrowsToSpawn.clear();
    m_NbCombine = 0;
    DisplayText() = kEmptyText;
}

// The arrow itself comes as the projectile passing through (the launcher is the bow).
void Combinator::OnPassTrough(GameObject*, const RaycastHit&, Projectile* _projectile) {
    ShotGunArrow* shotgun = m_CurrentShotGunArrow.Get();
    if (!_projectile || !shotgun) return;
    GameObject* arrow = _projectile->gameObject();
    const PooledObject pool = PoolManager::GetPoolFromObject(arrow);
    if (!pool.isValid()) {
        Debug::LogError("GetPoolFromObject is not valid", this);
        return;
    }
    std::string& text = DisplayText();
    if (m_NbCombine == 0) text.clear();
    // With a maximum of 5, the sixth arrow makes the count 6 and is refused: it stays active and
    // adds no group. Erasing the notice before appending it keeps it from piling up.
    if (++m_NbCombine > m_MaxArrowCombined) {
        Erase(text, kFullText);
        text += kFullText;
        return;
    }
    ArrowsToSpawn group;
    group.arrowPools = pool;
    group.nbOfarroww = 1;
    group.m_dispersion = 2;
    group.m_UpforceMin = 0.15f;
    group.m_UpforceMax = 0.3f;
    shotgun->m_ArrowsToSpawn.push_back(group);
    std::string name = arrow->name;
    Erase(name, "(Clone)");
    text += "-" + name + "\n";
    arrow->SetActive(false);
}

}  // namespace Weapons
