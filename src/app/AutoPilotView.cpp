#include "app/AutoPilotView.h"

#include <algorithm>
#include <limits>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "Weapons/BaseShooter.h"
#include "Weapons/Bow.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/CallbackHolder.h"
#include "Weapons/ExplosiveBox.h"
#include "Weapons/ExplosiveCone.h"
#include "Weapons/Projectile.h"
#include "Weapons/WeaponReloader.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "scoring/Enemy_Soul.h"
#include "waves/DoorManager.h"
#include "waves/WaveStarter.h"
#include "waves/WavesManagerTwo.h"

namespace app {

using platform::Collider;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;
namespace m = platform::math;
namespace xr = platform::xr;

namespace {

bool Live(const Collider& c) {
    return c.enabled() && c.gameObject()->activeInHierarchy();
}

bool Solid(const Collider& c) {
    return Live(c) && !c.isTrigger();
}

// Where a player aims on an enemy: a weak point when one shows, else the body.
bool EnemyAimPoint(const Enemies::Base_Enemy& enemy, Vector3& out) {
    const Collider* body = nullptr;
    for (const auto& ref : enemy.m_colliders) {
        const Collider* c = ref.Get();
        if (!c || !Live(*c)) continue;
        if (c->gameObject()->CompareTag("Weakpoint")) {
            out = c->bounds().center;
            return true;
        }
        if (!body) body = c;
    }
    if (body) {
        out = body->bounds().center;
        return true;
    }
    return false;
}

bool ColliderCentre(const GameObject& object, Vector3& out) {
    static const platform::TypeInfo& colliderType = platform::TypeOf<Collider>();
    for (const auto& c : object.components())
        if (c->GetType().IsA(colliderType)) {
            const auto* col = static_cast<const Collider*>(c.get());
            if (!Solid(*col)) continue;
            out = col->bounds().center;
            return true;
        }
    for (const Transform* child : object.transform()->children())
        if (child->gameObject()->activeInHierarchy() && ColliderCentre(*child->gameObject(), out))
            return true;
    return false;
}

}  // namespace

AutoPilotView::AutoPilotView() {
    m_SoulRefs.reserve(256);
    m_GunRefs.reserve(8);
    m_ChargeRefs.reserve(64);
    m_ZoneRefs.reserve(8);
    m_Explosives.reserve(64);
    m_Enemies.reserve(512);
    m_Souls.reserve(256);
}

AutoPilotView::~AutoPilotView() = default;

Vector3 AutoPilotView::ToRig(const Vector3& world) const {
    return m_Rig ? m_Rig->InverseTransformPoint(world) : world;
}

Vector3 AutoPilotView::ToRigDirection(const Vector3& world) const {
    return m_Rig ? m_Rig->InverseTransformDirection(world) : world;
}

Vector3 AutoPilotView::FromRig(const Vector3& local) const {
    return m_Rig ? m_Rig->TransformPoint(local) : local;
}

bool AutoPilotView::hasHand(int hand) const {
    return m_Hands[hand] != nullptr;
}

Vector3 AutoPilotView::handPosition(int hand) const {
    const Transform* t = m_Hands[hand].Get();
    return t ? t->position() : Vector3(0);
}

float AutoPilotView::grabRadius(int hand) const {
    const xr::Grabber* g = m_Grabbers[hand].Get();
    return g ? g->grabRadius : 0.1f;
}

void AutoPilotView::Refresh() {
    Scan();
    m_Gravity = platform::Physics::gravity();
    ReadRig();
    ReadBow();
    ReadStarter();
    ReadEnemies();
    ReadSouls();
    ReadGun();
    ReadExplosives();
}

platform::Quaternion AutoPilotView::rigRotation() const {
    return m_Rig ? m_Rig->rotation() : platform::Quaternion(1, 0, 0, 0);
}

void AutoPilotView::Scan() {
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    const auto& scenes = engine->LoadedScenes();
    // Once the fixed things are known the walk only looks for new souls: their pool makes its
    // copies when the level starts and rarely grows, and a soul is out of reach for its first
    // second anyway.
    const bool settled = m_Hands[0] && m_Hands[1] && m_Grabbers[0] && m_Grabbers[1] && m_BowRef &&
                         m_StarterRef && m_GateRef;
    for (size_t budget = settled ? kScanPerFrameSettled : kScanPerFrame;
         budget > 0 && !scenes.empty();) {
        if (m_ScanScene >= scenes.size()) m_ScanScene = 0;
        const platform::Scene* scene = scenes[m_ScanScene];
        if (scene != m_ScanScenePtr) {
            m_ScanScenePtr = scene;
            m_ScanObject = 0;
        }
        const auto& objects = scene->objects();
        if (m_ScanObject >= objects.size()) {
            // Next scene (the same one again when it is alone).
            m_ScanScene = (m_ScanScene + 1) % scenes.size();
            m_ScanScenePtr = nullptr;
            if (objects.empty()) --budget;
            continue;
        }
        GameObject& object = *objects[m_ScanObject++];
        if (!object.IsDestroyRequested()) Visit(object);
        --budget;
    }
    // Souls whose pool went with its scene; charges and zones of a level that is gone.
    std::erase_if(m_SoulRefs, [](const platform::Ref<Enemy_Soul>& s) { return !s; });
    std::erase_if(m_GunRefs, [](const auto& r) { return !r; });
    std::erase_if(m_ChargeRefs, [](const auto& r) { return !r; });
    std::erase_if(m_ZoneRefs, [](const auto& r) { return !r; });
}

namespace {

enum class Seen : int { Driver, Grabber, Bow, Starter, Gate, Soul, Gun, Box, Cone, Zone, None };

// What a component is among the kinds the view looks for: its registered type and bases are
// compared by pointer, once up the chain. A failed dynamic_cast costs string compares of type
// names, far too much for a walk that runs every frame.
Seen Classify(const platform::TypeInfo& type) {
    static const platform::TypeInfo* const kinds[] = {
        &platform::TypeOf<xr::TrackedPoseDriver>(),
        &platform::TypeOf<xr::Grabber>(),
        &platform::TypeOf<Weapons::Bow>(),
        &platform::TypeOf<WaveStarter>(),
        &platform::TypeOf<DoorManager>(),
        &platform::TypeOf<Enemy_Soul>(),
        &platform::TypeOf<Weapons::BaseShooter>(),
        &platform::TypeOf<Weapons::ExplosiveBox>(),
        &platform::TypeOf<Weapons::ExplosiveCone>(),
        &platform::TypeOf<Weapons::TriggerTag>(),
    };
    for (const platform::TypeInfo* t = &type; t; t = t->Base())
        for (int k = 0; k < static_cast<int>(Seen::None); ++k)
            if (t == kinds[k]) return static_cast<Seen>(k);
    return Seen::None;
}

// Keeps a reference once, within the list's reserved room.
template <class T, class U>
void Remember(std::vector<platform::Ref<T>>& refs, U* item) {
    for (const auto& r : refs)
        if (r.Get() == item) return;
    if (refs.size() < refs.capacity()) refs.emplace_back(item);
}

int HandOf(xr::Controller c) {
    return c == xr::Controller::Left ? 0 : c == xr::Controller::Right ? 1 : -1;
}

}  // namespace

void AutoPilotView::Visit(GameObject& object) {
    for (const auto& c : object.components()) {
        platform::Component* comp = c.get();
        if (comp->IsDestroyRequested()) continue;
        switch (Classify(comp->GetType())) {
            case Seen::Driver: {
                const auto* driver = static_cast<xr::TrackedPoseDriver*>(comp);
                const int hand = driver->node == xr::TrackedNode::LeftHand    ? 0
                                 : driver->node == xr::TrackedNode::RightHand ? 1
                                                                              : -1;
                if (hand >= 0 && !m_Hands[hand]) m_Hands[hand] = object.transform();
                if (!m_Rig && object.transform()->parent()) m_Rig = object.transform()->parent();
                break;
            }
            case Seen::Grabber: {
                auto* grabber = static_cast<xr::Grabber*>(comp);
                const int hand = HandOf(grabber->controller);
                if (hand >= 0 && !m_Grabbers[hand]) m_Grabbers[hand] = grabber;
                break;
            }
            case Seen::Bow:
                if (!m_BowRef) {
                    auto* bow = static_cast<Weapons::Bow*>(comp);
                    m_BowRef = bow;
                    // The part the hand takes may be the bow's object or one above it.
                    xr::Grabbable* grab = bow->GetComponent<xr::Grabbable>();
                    m_BowGrab = grab ? grab : bow->GetComponentInParent<xr::Grabbable>(true);
                }
                break;
            case Seen::Starter:
                if (!m_StarterRef) m_StarterRef = static_cast<WaveStarter*>(comp);
                break;
            case Seen::Gate:
                if (!m_GateRef) m_GateRef = static_cast<DoorManager*>(comp);
                break;
            case Seen::Soul: {
                auto* soul = static_cast<Enemy_Soul*>(comp);
                const bool known = std::any_of(m_SoulRefs.begin(), m_SoulRefs.end(),
                                               [&](const auto& r) { return r.Get() == soul; });
                if (!known && m_SoulRefs.size() < m_SoulRefs.capacity())
                    m_SoulRefs.emplace_back(soul);
                break;
            }
            case Seen::Gun:
                Remember(m_GunRefs, static_cast<Weapons::BaseShooter*>(comp));
                break;
            case Seen::Box:
            case Seen::Cone:
                Remember(m_ChargeRefs, comp);
                break;
            case Seen::Zone:
                Remember(m_ZoneRefs, static_cast<Weapons::TriggerTag*>(comp));
                break;
            case Seen::None:
                break;
        }
    }
}

void AutoPilotView::ReadRig() {
    // A rig found before its hands: the hands' parent wins once they are known.
    if (m_Hands[0] && m_Hands[0]->parent()) m_Rig = m_Hands[0]->parent();
}

void AutoPilotView::ReadBow() {
    PilotBowView& b = m_Bow;
    const Weapons::Bow* bow = m_BowRef.Get();
    b.present = bow && bow->gameObject()->activeInHierarchy() && bow->m_start && bow->m_end;
    if (!b.present) {
        b.held = b.drawing = b.nocked = false;
        b.holder = -1;
        return;
    }
    const Transform* t = bow->transform();
    b.position = t->position();
    b.forward = t->forward();
    b.start = bow->m_start->position();
    b.end = bow->m_end->position();
    // Offsets behind the bow along its aim: the arrow points from the drawing hand through the
    // bow, so the hand sits this far behind it at rest and at full draw.
    b.startOffset = -m::Dot(b.start - b.position, b.forward);
    b.endOffset = -m::Dot(b.end - b.position, b.forward);
    b.grabThreshold = bow->m_grabThreshold;
    b.drawing = bow->m_pullingHand != nullptr;
    b.pullValue = bow->m_pullValue;
    b.powerLevel = bow->m_PowerLevel;
    b.ratio = bow->m_ratio;
    b.maxPowerRatio = bow->m_MaxPowerShotRatio;
    b.chargeRate = bow->m_TimeBeforePowerArrow > 0 ? 1 / bow->m_TimeBeforePowerArrow : 1.0f;

    const xr::Grabbable* grab = m_BowGrab.Get();
    b.grabPoint = b.position;
    b.holder = -1;
    if (grab) {
        float best = std::numeric_limits<float>::infinity();
        for (const auto& p : grab->grabPoints)
            if (p && p->gameObject()->activeInHierarchy()) {
                const float d = m::Distance(p->position(), b.position);
                if (d < best) {
                    best = d;
                    b.grabPoint = p->position();
                }
            }
        const xr::Grabber* by = grab->grabbedBy();
        for (int h = 0; h < 2; ++h)
            if (by && by == m_Grabbers[h].Get()) b.holder = h;
        b.held = by != nullptr;
    } else {
        b.held = false;
    }

    const Weapons::Projectile* arrow = bow->m_currentArrow.Get();
    b.nocked = arrow && arrow->gameObject()->activeInHierarchy();
    if (b.nocked) {
        const Transform* tip = arrow->m_tip.Get();
        const Vector3 tipPos = tip ? tip->position() : arrow->transform()->position();
        b.tipAhead = m::Dot(tipPos - b.position, b.forward);
        const platform::Rigidbody* body = arrow->m_rigidBody.Get();
        const float mass = body && body->mass() > 0 ? body->mass() : 1.0f;
        b.speedPerStrength = arrow->m_speed / mass;
        b.damage = arrow->m_damage;
        b.drag = body ? body->drag() : 0.0f;
        // The body takes the projectile's gravity setting at launch.
        b.gravity = arrow->useGravity;
    }
}

void AutoPilotView::ReadStarter() {
    const DoorManager* gate = m_GateRef.Get();
    m_HasGate = gate && gate->gameObject()->activeInHierarchy();
    if (m_HasGate && !ColliderCentre(*gate->gameObject(), m_Gate))
        m_Gate = gate->transform()->position();

    m_WaveUnderway = WavesManagerTwo::WaveIsRunning || WavesManagerTwo::m_IsWaveStarted;
    m_LevelEnded = WavesManagerTwo::m_LevelEnded;
    const WaveStarter* starter = m_StarterRef.Get();
    m_StarterArmed = false;
    if (!starter || !starter->m_IsActive || !starter->gameObject()->activeInHierarchy() ||
        m_WaveUnderway || m_LevelEnded)
        return;
    m_Starter.kind = PilotTarget::Kind::Starter;
    m_Starter.key = starter;
    if (!ColliderCentre(*starter->gameObject(), m_Starter.point)) return;  // not shootable yet
    m_Starter.gateDistance = GateDistance(m_Starter.point);
    m_StarterArmed = true;
}

float AutoPilotView::GateDistance(const Vector3& p) const {
    return m_HasGate ? m::Distance(p, m_Gate) : 0.0f;
}

void AutoPilotView::ReadEnemies() {
    m_Enemies.clear();
    const EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return;
    for (const auto& ref : manager->ActiveEnemies) {
        const Enemies::Base_Enemy* e = ref.Get();
        if (!e || e->_isToDie || e->_isDead || !e->gameObject()->activeInHierarchy()) continue;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Enemy;
        t.key = e;
        if (!EnemyAimPoint(*e, t.point)) continue;
        t.gateDistance = GateDistance(t.point);
        t.health = e->health;
        if (m_Enemies.size() < m_Enemies.capacity()) m_Enemies.push_back(t);
    }
}

void AutoPilotView::ReadSouls() {
    m_Souls.clear();
    for (const auto& ref : m_SoulRefs) {
        const Enemy_Soul* s = ref.Get();
        if (!s || !s->m_CanBeHit || !s->gameObject()->activeInHierarchy()) continue;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Soul;
        t.key = s;
        // A shot soul turns its collider off at once and pops a moment later.
        if (!ColliderCentre(*s->gameObject(), t.point)) continue;
        t.gateDistance = GateDistance(t.point);
        if (m_Souls.size() < m_Souls.capacity()) m_Souls.push_back(t);
    }
}

namespace {

// The component as T when its registered type is T or derives from it (compared by type
// records, not by a dynamic_cast of names).
template <class T>
const T* As(const platform::Component* c) {
    return c->GetType().IsA(platform::TypeOf<T>()) ? static_cast<const T*>(c) : nullptr;
}

// The launch speed and gravity of a pool's rounds, read from its template.
bool RoundOf(const PooledObject& pool, float& speed, bool& gravity) {
    const PoolManager* manager = PoolManager::Instance();
    if (!manager || !pool.isValid()) return false;
    const platform::Ref<ObjectPool>* entry = manager->Pools.Find(pool.ID);
    const ObjectPool* p = entry ? entry->Get() : nullptr;
    const GameObject* tpl = p ? p->_BaseObject.get() : nullptr;
    const Weapons::Projectile* round = tpl ? tpl->GetComponent<Weapons::Projectile>() : nullptr;
    if (!round) return false;
    const platform::Rigidbody* body = tpl->GetComponent<platform::Rigidbody>();
    const float mass = body && body->mass() > 0 ? body->mass() : 1.0f;
    speed = round->m_speed / mass;
    gravity = round->useGravity;
    return true;
}

}  // namespace

void AutoPilotView::ReadGun() {
    PilotGunView& g = m_Gun;
    const Weapons::BaseShooter* gun = nullptr;
    // The gun in a hand, else the one on the body (the others were put away).
    for (const auto& ref : m_GunRefs) {
        const Weapons::BaseShooter* s = ref.Get();
        if (!s || !s->gameObject()->activeInHierarchy()) continue;
        const auto* grab = s->GetComponent<xr::Grabbable>();
        if (!grab) continue;
        if (!gun || grab->isGrabbed()) gun = s;
    }
    g.present = gun != nullptr;
    if (!gun) {
        g.holder = -1;
        g.stored = false;
        return;
    }
    g.key = gun;
    const Transform* t = gun->transform();
    const auto* grab = gun->GetComponent<xr::Grabbable>();
    g.holder = -1;
    for (int h = 0; h < 2; ++h)
        if (grab->grabbedBy() && grab->grabbedBy() == m_Grabbers[h].Get()) g.holder = h;
    g.grabPoint = t->position();
    float best = std::numeric_limits<float>::infinity();
    for (const auto& p : grab->grabPoints)
        if (p && p->gameObject()->activeInHierarchy()) {
            const float d = m::Distance(p->position(), t->position());
            if (d < best) {
                best = d;
                g.grabPoint = p->position();
            }
        }
    const auto* holder =
        t->parent() ? t->parent()->gameObject()->GetComponent<Weapons::CallbackHolder>() : nullptr;
    g.stored = holder && holder->m_ObjectStored.Get() == gun->gameObject();
    g.rotation = t->rotation();
    const Transform* muzzle = gun->FirstMuzzle();
    g.muzzle = muzzle->position();
    g.muzzleForward = muzzle->forward();
    g.ammo = gun->_CurrentAmmo;
    g.maxAmmo = gun->m_MaxAmmo;
    g.interval = gun->fireInterval();
    g.ready = gun->fireCounter() >= gun->fireInterval();
    if (const auto* ray = As<Weapons::BulletShooterRaycast>(gun)) {
        g.automatic = ray->isAuto;
        g.rays = ray->m_CurrentBonusArrowAmount <= 0 && !gun->muzzles().empty();
    } else if (const auto* projectile = As<Weapons::BulletShooter>(gun)) {
        g.automatic = projectile->m_isAuto;
        g.rays = false;
    }
    if (!g.rays && !RoundOf(gun->m_Projectile, g.roundSpeed, g.roundGravity)) {
        g.roundSpeed = 100;
        g.roundGravity = false;
    }
    const Weapons::WeaponReloader* reloader = gun->m_Reloader.Get();
    const auto* zoneReloader = reloader ? As<Weapons::TriggerReloader>(reloader) : nullptr;
    g.needsZone = zoneReloader != nullptr;
    g.hasZone = false;
    if (!zoneReloader) return;
    best = std::numeric_limits<float>::infinity();
    for (const auto& ref : m_ZoneRefs) {
        const Weapons::TriggerTag* zone = ref.Get();
        if (!zone || !zone->gameObject()->activeInHierarchy() ||
            !zone->TagEquals(zoneReloader->m_TagToCheckFor))
            continue;
        Vector3 at = zone->transform()->position();
        const Collider* c = zone->GetComponent<Collider>();
        if (c) at = c->bounds().center;
        const float d = m::Distance(at, g.muzzle);
        if (d < best) {
            best = d;
            g.zone = at;
            g.hasZone = true;
        }
    }
}

void AutoPilotView::ReadExplosives() {
    m_Explosives.clear();
    for (const auto& ref : m_ChargeRefs) {
        const platform::Component* c = ref.Get();
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Explosive;
        t.key = c;
        if (!ColliderCentre(*c->gameObject(), t.point)) continue;  // spent: its collider is off
        t.gateDistance = GateDistance(t.point);
        if (const auto* box = As<Weapons::ExplosiveBox>(c)) {
            if (box->m_Detonated) continue;
            t.radius = box->m_radius;
            t.health = box->m_CurrentHealth;
        } else if (const auto* cone = As<Weapons::ExplosiveCone>(c)) {
            t.radius = cone->m_radius;
            t.cone = true;
            t.health = 0.01f;  // any hit sets it off
        }
        if (m_Explosives.size() < m_Explosives.capacity()) m_Explosives.push_back(t);
    }
}

}  // namespace app
