#include "Weapons/Blast.h"

#include <vector>

#include "Weapons/BurstSearch.h"
#include "core/IDamageable.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace Weapons {

namespace {

template <class T>
T* Find(GameObject& object, bool parents) {
    return parents ? object.GetComponentInParent<T>() : object.GetComponent<T>();
}

// What a blast does to a collider's object: found once per chain, since every blast of a chain
// meets mostly the same crowd. A collider that a query still returns is enabled, so its object
// and parents are active, and what the search finds on them does not change within the chain.
struct Target {
    const Collider* collider = nullptr;
    bool parents = false;
    IDamageable* damageable = nullptr;
    Rigidbody* body = nullptr;
};

class Targets {
  public:
    // Forgets the last chain's targets.
    void Clear() {
        for (size_t slot : m_Used)
            m_Slots[slot].collider = nullptr;
        m_Used.clear();
    }

    const Target& Of(Collider& c, bool parents) {
        if (m_Slots.empty()) {
            m_Slots.resize(kSlots);
            m_Used.reserve(kSlots);
        }
        // Open addressing on the collider's address; past half full the rest is searched every
        // time (a chain that big still allocates nothing).
        const auto key =
            static_cast<unsigned long long>(reinterpret_cast<size_t>(&c)) ^ (parents ? 1u : 0u);
        size_t slot = static_cast<size_t>(key * 0x9E3779B97F4A7C15ull >> 40) & (kSlots - 1);
        for (;; slot = (slot + 1) & (kSlots - 1)) {
            Target& t = m_Slots[slot];
            if (t.collider == &c && t.parents == parents) return t;
            if (!t.collider) break;
        }
        Target& t = m_Used.size() < kSlots / 2 ? m_Slots[slot] : m_Spare;
        if (&t != &m_Spare) m_Used.push_back(slot);
        GameObject& object = *c.gameObject();
        t = {&c, parents, Find<IDamageable>(object, parents), Find<Rigidbody>(object, parents)};
        return t;
    }

  private:
    static constexpr size_t kSlots = 4096;
    std::vector<Target> m_Slots;
    std::vector<size_t> m_Used;
    Target m_Spare;
};

Targets& ChainTargets() {
    static Targets targets;
    return targets;
}

// Blasts of one chain share the table; the outermost one starts it afresh.
int g_Blasts = 0;
struct ChainScope {
    ChainScope() {
        if (g_Blasts++ == 0) ChainTargets().Clear();
    }
    ~ChainScope() { --g_Blasts; }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;
};

}  // namespace

void Blast(GameObject& self, const BlastSettings& s) {
    if (!(s.radius > 0)) return;
    // Reused buffers, one per blast in progress, so one set off by another keeps its list.
    BurstScratch scratch;
    std::vector<Collider*>& colliders = scratch.colliders();
    Transform* node = self.transform();
    const ChainScope chain;
    Targets& targets = ChainTargets();
    const Vector3 centre = node->position();
    const int n = Physics::OverlapSphere(centre, s.radius, colliders, Physics::AllLayers,
                                         QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        Collider* c = colliders[static_cast<size_t>(i)];
        GameObject* object = c->gameObject();
        if (object == &self) continue;
        const float d = math::Distance(c->transform()->position(), centre);
        // Copied: a blast set off by this damage reuses the table.
        const Target target = targets.Of(*c, s.searchParents);
        // An earlier step of a chain may have put this object away: damage and impulses on it
        // do nothing then.
        if (IDamageable* damageable = target.damageable)
            if (damageable->GetTransform() != node)
                damageable->OnDamageTaken(math::Clamp01(1 - d / s.radius) * s.damage, node,
                                          DamageType::Explosive, math::Zero);
        // The damage may have put the object away: the search then looks past it.
        Rigidbody* body =
            object->activeInHierarchy() ? target.body : Find<Rigidbody>(*object, s.searchParents);
        if (body) body->AddExplosionForce(s.power, centre, s.radius, 1);
    }
}

}  // namespace Weapons
