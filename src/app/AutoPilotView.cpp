/*
 * Turns the live scene into plain snapshots that the pilot's plans can read without touching the
 * game's objects. Refresh first lets Find fill the kept references, then runs one reader per
 * subject, each of which resets its flags or list before filling it. The order matters: the bow
 * and gun readers compare holders with the grabbers Find stored, and ReadStarter sets the gate
 * position that GateDistance needs for enemies, souls, explosives and build points. Target keys
 * are object addresses that serve as identities, and some label fields point at the scene's own
 * strings instead of copying them.
 */
#include "app/AutoPilotView.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "Weapons/BaseShooter.h"
#include "Weapons/Bow.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/CallbackHolder.h"
#include "Weapons/ExplosiveBox.h"
#include "Weapons/ExplosiveCone.h"
#include "Weapons/Projectile.h"
#include "Weapons/WeaponReloader.h"
#include "Weapons/WeaponSwapPoint.h"
#include "boss/BossWeakPoint.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "hub/EndlessModeSetter.h"
#include "hub/LevelCaroussel.h"
#include "hub/MenuManager.h"
#include "hub/PointerEvents.h"
#include "hub/SimpleButton.h"
#include "interaction/GenericMenuRadial.h"
#include "interaction/PlayerHandInput.h"
#include "interaction/PlayerHandsManager.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/Ui_Element_Display.h"
#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "scoring/Enemy_Soul.h"
#include "scoring/Wallet.h"
#include "towers/TowerDefault.h"
#include "towers/TowerHandler.h"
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

// Triggers pass this test, which is why enemy aim points may come from a trigger collider, while
// Solid below rejects them.
bool Live(const Collider& c) {
    return c.enabled() && c.gameObject()->activeInHierarchy();
}

bool Solid(const Collider& c) {
    return Live(c) && !c.isTrigger();
}

// Where a player aims on an enemy: a weak point when one shows, else the body.
bool EnemyAimPoint(const Enemies::Base_Enemy& enemy, Vector3& out) {
    // The first live collider is kept only as a fallback, because a weak point may come later in
    // the list. With no live collider the result is false and the enemy is left out of the
    // targets.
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

// Searches depth first: the object's own solid colliders, then its active children. On false `out`
// is untouched, and the callers for souls, starters and explosives take false to mean that the
// thing cannot be hit now.
bool ColliderCentre(const GameObject& object, Vector3& out) {
    static const platform::TypeInfo& colliderType = platform::TypeOf<Collider>();
    // IsA also accepts types derived from Collider, so the static_cast below holds for each
    // concrete shape.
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

// The reserved sizes double as limits. The readers drop what does not fit instead of growing the
// vectors, so a refresh does not reallocate them. Raising a limit means raising the number here,
// and for the settings buttons also the 32 in ReadSettings.
AutoPilotView::AutoPilotView() {
    m_Enemies.reserve(512);
    m_Souls.reserve(256);
    m_BuildPoints.reserve(32);
    m_Explosives.reserve(64);
    m_SwapPoints.reserve(8);
    m_TeleportPoints.reserve(8);
    m_Settings.buttons.reserve(32);
}

AutoPilotView::~AutoPilotView() = default;

// Without a rig the world point comes back unchanged, as if the rig stood at the origin.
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

// An unknown hand reads as the origin, which is also a possible position, so ask hasHand first
// when the difference matters.
Vector3 AutoPilotView::handPosition(int hand) const {
    const Transform* t = m_Hands[hand].Get();
    return t ? t->position() : Vector3(0);
}

float AutoPilotView::grabRadius(int hand) const {
    const xr::Grabber* g = m_Grabbers[hand].Get();
    return g ? g->grabRadius : 0.1f;
}

void AutoPilotView::Refresh() {
    Find();
    m_Gravity = platform::Physics::gravity();
    ReadRig();
    ReadBow();
    ReadStarter();
    ReadEnemies();
    ReadSouls();
    ReadGun();
    ReadExplosives();
    ReadSwapPoints();
    ReadTeleportPoints();
    ReadHub();
    ReadTowers();
    ReadSettings();
}

platform::Quaternion AutoPilotView::rigRotation() const {
    return m_Rig ? m_Rig->rotation() : platform::Quaternion(1, 0, 0, 0);
}

namespace {

// Any controller other than left or right gives -1, so callers must test the result before using
// it as an index.
int HandOf(xr::Controller c) {
    return c == xr::Controller::Left ? 0 : c == xr::Controller::Right ? 1 : -1;
}

// Walks the usable components of T's registry list, in creation order, until `fn` says enough.
template <class T, class Fn>
void ForEachSeen(platform::ComponentRegistry& registry, Fn&& fn) {
    // `fn` returns true to go on and false to stop. The count is taken before the walk, and null
    // entries are skipped.
    const std::vector<platform::Component*>& items = registry.Of<T>().items;
    for (size_t i = 0, n = items.size(); i < n; ++i)
        if (platform::Component* c = items[i];
            c && platform::ComponentRegistry::Usable(*c, true) && !fn(*static_cast<T*>(c)))
            return;
}

}  // namespace

// Needs a current engine; without one the references stay as they were. A Ref that has become
// empty, for example after a level change, is searched for again on the next call.
void AutoPilotView::Find() {
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    platform::ComponentRegistry& registry = engine->components();
    // The fixed things are found once and kept in Refs; only what is missing is looked for.
    if (!m_Hands[0] || !m_Hands[1])
        ForEachSeen<xr::TrackedPoseDriver>(registry, [&](xr::TrackedPoseDriver& driver) {
            // Drivers of other nodes, such as the head, give -1. They can still supply the rig
            // through their parent below.
            const int hand = driver.node == xr::TrackedNode::LeftHand    ? 0
                             : driver.node == xr::TrackedNode::RightHand ? 1
                                                                         : -1;
            Transform* t = driver.transform();
            if (hand >= 0 && !m_Hands[hand]) m_Hands[hand] = t;
            if (!m_Rig && t->parent()) m_Rig = t->parent();
            return !(m_Hands[0] && m_Hands[1]);
        });
    if (!m_Grabbers[0] || !m_Grabbers[1])
        ForEachSeen<xr::Grabber>(registry, [&](xr::Grabber& grabber) {
            const int hand = HandOf(grabber.controller);
            if (hand >= 0 && !m_Grabbers[hand]) m_Grabbers[hand] = &grabber;
            return !(m_Grabbers[0] && m_Grabbers[1]);
        });
    if (!m_BowRef)
        ForEachSeen<Weapons::Bow>(registry, [&](Weapons::Bow& bow) {
            // The grabbable is looked up only together with the bow, so the two references belong
            // to the same weapon.
            m_BowRef = &bow;
            // The part the hand takes may be the bow's object or one above it.
            xr::Grabbable* grab = bow.GetComponent<xr::Grabbable>();
            m_BowGrab = grab ? grab : bow.GetComponentInParent<xr::Grabbable>(true);
            return false;
        });
    if (!m_StarterRef)
        ForEachSeen<WaveStarter>(registry, [&](WaveStarter& starter) {
            m_StarterRef = &starter;
            return false;
        });
    if (!m_GateRef)
        ForEachSeen<DoorManager>(registry, [&](DoorManager& gate) {
            m_GateRef = &gate;
            return false;
        });
    if (!m_HandInputs[0] || !m_HandInputs[1])
        ForEachSeen<PlayerHandInput>(registry, [&](PlayerHandInput& hand) {
            const int h = HandOf(hand.cont);
            if (h >= 0 && !m_HandInputs[h]) m_HandInputs[h] = &hand;
            return !(m_HandInputs[0] && m_HandInputs[1]);
        });
}

void AutoPilotView::ReadRig() {
    // A rig found before its hands: the hands' parent wins once they are known.
    if (m_Hands[0] && m_Hands[0]->parent()) m_Rig = m_Hands[0]->parent();
    // A black view (a scene switch) or a closed drop pod leaves nothing to do.
    const MainSceneManager* scenes = MainSceneManager::Instance;
    // The manager is expected on the rig object itself; its children are not searched.
    const PlayerHandsManager* hands =
        m_Rig ? m_Rig->gameObject()->GetComponent<PlayerHandsManager>() : nullptr;
    // Only a definite "no" blocks the pilot. With no scene manager and no hands manager both
    // brackets are false, and m_CanAct is true.
    m_CanAct = !(scenes && scenes->isLoadingScene) && !(hands && !hands->m_CanUseInputs);
}

void AutoPilotView::ReadBow() {
    PilotBowView& b = m_Bow;
    const Weapons::Bow* bow = m_BowRef.Get();
    // Both string ends are needed for the draw geometry below. When the bow is not present only
    // the flags and the holder are reset, and the positions and offsets keep their last values, so
    // check `present` before reading them.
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
    // With the bow at the origin facing +z and the end point at z = -0.6, the dot product is -0.6
    // and the offset is 0.6.
    b.endOffset = -m::Dot(b.end - b.position, b.forward);
    b.grabThreshold = bow->m_grabThreshold;
    b.drawing = bow->m_pullingHand != nullptr;
    b.pullValue = bow->m_pullValue;
    b.powerLevel = bow->m_PowerLevel;
    b.ratio = bow->m_ratio;
    b.maxPowerRatio = bow->m_MaxPowerShotRatio;
    // Charge per second: a time of 2 gives 0.5. A time of zero or less would divide badly, so it
    // reads as 1.
    b.chargeRate = bow->m_TimeBeforePowerArrow > 0 ? 1 / bow->m_TimeBeforePowerArrow : 1.0f;

    const xr::Grabbable* grab = m_BowGrab.Get();
    // The bow's own position stands in when no grab point is active.
    b.grabPoint = b.position;
    b.holder = -1;
    if (grab) {
        // Picks the active grab point nearest the bow's origin, so the hand reaches for the handle
        // closest to its middle.
        float best = std::numeric_limits<float>::infinity();
        for (const auto& p : grab->grabPoints)
            if (p && p->gameObject()->activeInHierarchy()) {
                const float d = m::Distance(p->position(), b.position);
                if (d < best) {
                    best = d;
                    b.grabPoint = p->position();
                }
            }
        // `held` is true for any grabber, but `holder` is set only for one of the two known hands.
        // A bow can therefore be held with holder -1.
        const xr::Grabber* by = grab->grabbedBy();
        for (int h = 0; h < 2; ++h)
            if (by && by == m_Grabbers[h].Get()) b.holder = h;
        b.held = by != nullptr;
    } else {
        b.held = false;
    }

    const Weapons::Projectile* arrow = bow->m_currentArrow.Get();
    // The arrow numbers below are refreshed only while an arrow is nocked; afterwards they keep
    // the last arrow's values.
    b.nocked = arrow && arrow->gameObject()->activeInHierarchy();
    if (b.nocked) {
        const Transform* tip = arrow->m_tip.Get();
        const Vector3 tipPos = tip ? tip->position() : arrow->transform()->position();
        // Signed distance along the aim from the bow to the arrow tip: positive in front of the
        // bow, negative behind it. An arrow without a tip uses its own origin.
        b.tipAhead = m::Dot(tipPos - b.position, b.forward);
        const platform::Rigidbody* body = arrow->m_rigidBody.Get();
        const float mass = body && body->mass() > 0 ? body->mass() : 1.0f;
        // Speed for a launch of strength 1: m_speed 40 with mass 0.5 gives 80. A missing or
        // non-positive mass counts as 1.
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
    // The collider centre is preferred to the pivot, which may lie at a corner or on the floor.
    // The pivot serves when no solid collider is found.
    if (m_HasGate && !ColliderCentre(*gate->gameObject(), m_Gate))
        m_Gate = gate->transform()->position();

    m_WaveUnderway = WavesManagerTwo::WaveIsRunning || WavesManagerTwo::m_IsWaveStarted;
    m_LevelEnded = WavesManagerTwo::m_LevelEnded;
    // Reads the flag from the gate even when its object is inactive, unlike m_HasGate.
    m_GateFallen = gate && gate->m_EndTriggered;
    const WaveStarter* starter = m_StarterRef.Get();
    // Lowered first and raised only on the last line, so each early return leaves the starter
    // unarmed.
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

// Without a gate every point is at distance 0. Comparisons by distance then tie, and a strict
// "nearer than" keeps the first one in the list.
float AutoPilotView::GateDistance(const Vector3& p) const {
    return m_HasGate ? m::Distance(p, m_Gate) : 0.0f;
}

void AutoPilotView::ReadEnemies() {
    m_Enemies.clear();
    const EnnemyManager* manager = EnnemyManager::Instance();
    if (!manager) return;
    for (const auto& ref : manager->ActiveEnemies) {
        const Enemies::Base_Enemy* e = ref.Get();
        // Enemies marked to die or already dead can still be in the active list, and shots at them
        // would be wasted.
        if (!e || e->_isToDie || e->_isDead || !e->gameObject()->activeInHierarchy()) continue;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Enemy;
        t.key = e;
        if (!EnemyAimPoint(*e, t.point)) continue;
        t.gateDistance = GateDistance(t.point);
        t.health = e->health;
        if (m_Enemies.size() < m_Enemies.capacity()) m_Enemies.push_back(t);
    }
    // A boss's glowing weak point comes before every enemy: breaking it stops the blow.
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    // Each `return true` in this callback, the one for a dark or unhittable point included, means
    // go on to the next point.
    ForEachSeen<BossWeakPoint>(engine->components(), [&](const BossWeakPoint& wp) {
        const GameObject* glow = wp.m_GlowFeedback.Get();
        const Collider* c = wp.GetComponent<Collider>();
        if (!glow || !glow->activeInHierarchy() || !c || !Solid(*c)) return true;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Enemy;
        t.key = &wp;
        t.point = c->bounds().center;
        // Real distances are zero or more, so -1 sorts ahead of them, even when there is no gate
        // and the others read 0. It also passes any "near the gate" test.
        t.gateDistance = -1;
        t.health = wp._currentHP;
        if (m_Enemies.size() < m_Enemies.capacity()) m_Enemies.push_back(t);
        return true;
    });
}

void AutoPilotView::ReadSouls() {
    m_Souls.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    ForEachSeen<Enemy_Soul>(engine->components(), [&](const Enemy_Soul& s) {
        // A soul that cannot be hit stays out of the list, even while it is still visible.
        if (!s.m_CanBeHit || !s.gameObject()->activeInHierarchy()) return true;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Soul;
        t.key = &s;
        // A shot soul turns its collider off at once and pops a moment later.
        if (!ColliderCentre(*s.gameObject(), t.point)) return true;
        t.gateDistance = GateDistance(t.point);
        if (m_Souls.size() < m_Souls.capacity()) m_Souls.push_back(t);
        return true;
    });
}

namespace {

// The text of the first active world text among an object's children after `after` (a label
// beside a button, the name or the lock sign over a planet); nullptr when none shows.
const platform::TextMesh* Label(const Transform& parent, const platform::TextMesh* after) {
    // Works as an iterator: with children name and lock, passing null gives the name, the name
    // gives the lock, and the lock gives null. A text that is no longer an active child also ends
    // the walk, because `passed` never becomes true.
    bool passed = after == nullptr;
    for (const Transform* child : parent.children()) {
        if (!child->gameObject()->activeInHierarchy()) continue;
        const auto* text = child->gameObject()->GetComponent<platform::TextMesh>();
        if (!text) continue;
        if (passed) return text;
        if (text == after) passed = true;
    }
    return nullptr;
}

// Labels must match exactly, capitals included. The result is used as the index into hub.buttons,
// and -1 marks a button the pilot does not use.
int ButtonKind(const std::string& label) {
    if (label == "LEFT") return PilotHubView::Left;
    if (label == "RIGHT") return PilotHubView::Right;
    if (label == "GO") return PilotHubView::Go;
    if (label == "ENDLESS") return PilotHubView::Endless;
    return -1;
}

}  // namespace

// Everything a caller might act on is cleared before the first return, so leaving the hub also
// removes its buttons and front planet from the view.
void AutoPilotView::ReadHub() {
    PilotHubView& hub = m_Hub;
    hub.present = false;
    hub.frontName = nullptr;
    hub.frontLocked = false;
    for (auto& b : hub.buttons)
        b.present = false;
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    platform::ComponentRegistry& registry = engine->components();
    if (!m_CarouselRef)
        ForEachSeen<LevelCaroussel>(registry, [&](LevelCaroussel& c) {
            m_CarouselRef = &c;
            return false;
        });
    if (!m_EndlessRef)
        ForEachSeen<EndlessModeSetter>(registry, [&](EndlessModeSetter& e) {
            m_EndlessRef = &e;
            return false;
        });
    const LevelCaroussel* carousel = m_CarouselRef.Get();
    hub.present = carousel && carousel->gameObject()->activeInHierarchy();
    if (!hub.present) return;
    hub.turning = carousel->m_AnimationPlaying;
    const Transform* ring = carousel->m_RootContainer.Get();
    // A missing ring gives 0 planets, which keeps the loop below from using the null pointer.
    hub.planets = ring ? ring->childCount() : 0;
    // The planet in front is the one at full size.
    const Transform* front = nullptr;
    for (int i = 0; i < hub.planets; ++i) {
        const Transform* planet = ring->GetChild(i);
        // The small margin keeps the earlier planet when sizes are practically equal: 1.00005 does
        // not replace 1.0, but 1.2 does.
        if (!front || planet->localScale().x > front->localScale().x + 1e-4f) front = planet;
    }
    if (front) {
        // Its labels: the name, or the name and a lock sign.
        for (const platform::TextMesh* t = Label(*front, nullptr); t; t = Label(*front, t)) {
            // The lock sign may come before or after the name, so it is recognised by its text.
            // The first other label becomes the name, held as a pointer to the label's own string
            // and valid only while that label exists.
            if (t->text == PilotHubView::kLockedLabel)
                hub.frontLocked = true;
            else if (!hub.frontName)
                hub.frontName = &t->text;
        }
    }
    const EndlessModeSetter* endless = m_EndlessRef.Get();
    const Transform* flap = endless ? endless->m_ClapetPivot.Get() : nullptr;
    // Measures how far the flap is turned from its unrotated pose: 60 degrees counts as closed,
    // 120 as open.
    hub.endlessOpen = flap && m::Angle(flap->localRotation(), m::Identity()) > 90.0f;

    ForEachSeen<SimpleButton>(registry, [&](SimpleButton& button) {
        if (!button.gameObject()->activeInHierarchy()) return true;
        // The label is a sibling of the button, so the search goes through their common parent. A
        // button without a parent has no label and is passed over.
        const Transform* base = button.transform()->parent();
        const platform::TextMesh* label = base ? Label(*base, nullptr) : nullptr;
        const int kind = label ? ButtonKind(label->text) : -1;
        if (kind >= 0) {
            // If two active buttons carry the same label, the one later in the registry sets the
            // point.
            PilotHubView::Push& push = hub.buttons[static_cast<size_t>(kind)];
            push.present = true;
            push.point = button.transform()->position();
        }
        return true;
    });
}

namespace {

// The component as T when its registered type is T or derives from it (compared by type
// records, not by a dynamic_cast of names).
template <class T>
const T* As(const platform::Component* c) {
    // `c` must not be null. The type check is what makes the static_cast valid.
    return c->GetType().IsA(platform::TypeOf<T>()) ? static_cast<const T*>(c) : nullptr;
}

// The launch speed and gravity of a pool's rounds, read from its template.
bool RoundOf(const PooledObject& pool, float& speed, bool& gravity) {
    // The two outputs are written only just before returning true, so after a failure the caller
    // has to set its own values, as ReadGun does.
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
    platform::Engine* engine = platform::Engine::TryCurrent();
    // The gun in a hand, else the one on the body (the others were put away).
    if (engine)
        ForEachSeen<Weapons::BaseShooter>(engine->components(), [&](const Weapons::BaseShooter& s) {
            if (!s.gameObject()->activeInHierarchy()) return true;
            const auto* grab = s.GetComponent<xr::Grabbable>();
            // The first gun found stands until a held one replaces it. A gun without a Grabbable
            // is never chosen, and the code below relies on that when it uses `grab` unchecked.
            if (grab && (!gun || grab->isGrabbed())) gun = &s;
            return true;
        });
    g.present = gun != nullptr;
    // Only the presence, holder and storage fields are reset here; the others still describe the
    // last gun.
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
    // Same choice as for the bow: the active grab point nearest the gun's origin, or the origin
    // itself if there is none.
    float best = std::numeric_limits<float>::infinity();
    for (const auto& p : grab->grabPoints)
        if (p && p->gameObject()->activeInHierarchy()) {
            const float d = m::Distance(p->position(), t->position());
            if (d < best) {
                best = d;
                g.grabPoint = p->position();
            }
        }
    // Hanging under a holder is not enough. The holder must also name this gun as its stored
    // object.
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
    // The counter has to reach the full interval: with an interval of 0.2, a counter of 0.15 is
    // not ready and 0.2 is.
    g.ready = gun->fireCounter() >= gun->fireInterval();
    if (const auto* ray = As<Weapons::BulletShooterRaycast>(gun)) {
        g.automatic = ray->isAuto;
        // A raycast gun fires rays only while it has no bonus arrows and has a muzzle. Otherwise
        // it is treated like a projectile gun, and its round's speed is read below.
        g.rays = ray->m_CurrentBonusArrowAmount <= 0 && !gun->muzzles().empty();
    } else if (const auto* projectile = As<Weapons::BulletShooter>(gun)) {
        g.automatic = projectile->m_isAuto;
        g.rays = false;
    }
    // Rays need no flight speed, so the pool is not asked. A projectile gun whose template cannot
    // be read gets a fast, straight round as an estimate.
    if (!g.rays && !RoundOf(gun->m_Projectile, g.roundSpeed, g.roundGravity)) {
        g.roundSpeed = 100;
        g.roundGravity = false;
    }
    const Weapons::WeaponReloader* reloader = gun->m_Reloader.Get();
    const auto* zoneReloader = reloader ? As<Weapons::TriggerReloader>(reloader) : nullptr;
    // Only a TriggerReloader needs the gun brought to a zone. For other reloaders the method ends
    // here with hasZone false.
    g.needsZone = zoneReloader != nullptr;
    g.hasZone = false;
    if (!zoneReloader) return;
    best = std::numeric_limits<float>::infinity();
    // `engine` cannot be null here, because the gun was found through it. Among the active zones
    // with the reloader's tag, the one nearest the muzzle wins.
    ForEachSeen<Weapons::TriggerTag>(engine->components(), [&](const Weapons::TriggerTag& zone) {
        if (!zone.gameObject()->activeInHierarchy() ||
            !zone.TagEquals(zoneReloader->m_TagToCheckFor))
            return true;
        Vector3 at = zone.transform()->position();
        if (const Collider* c = zone.GetComponent<Collider>()) at = c->bounds().center;
        const float d = m::Distance(at, g.muzzle);
        if (d < best) {
            best = d;
            g.zone = at;
            g.hasZone = true;
        }
        return true;
    });
}

void AutoPilotView::ReadExplosives() {
    m_Explosives.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    // Shared by both kinds of explosive. It returns true even when it adds nothing, because false
    // would stop the walk over the registry.
    auto add = [&](const platform::Component& c, float radius, float health, bool cone) {
        if (!c.gameObject()->activeInHierarchy() || m_Explosives.size() >= m_Explosives.capacity())
            return true;
        PilotTarget t;
        t.kind = PilotTarget::Kind::Explosive;
        t.key = &c;
        if (!ColliderCentre(*c.gameObject(), t.point)) return true;  // spent: its collider is off
        t.gateDistance = GateDistance(t.point);
        t.radius = radius;
        t.health = health;
        t.cone = cone;
        m_Explosives.push_back(t);
        return true;
    };
    ForEachSeen<Weapons::ExplosiveBox>(engine->components(), [&](const Weapons::ExplosiveBox& b) {
        // A detonated box skips `add` and still yields true, so the walk goes on to the next box.
        return b.m_Detonated || add(b, b.m_radius, b.m_CurrentHealth, false);
    });
    // Any hit sets a cone off.
    ForEachSeen<Weapons::ExplosiveCone>(engine->components(), [&](const Weapons::ExplosiveCone& c) {
        return add(c, c.m_radius, 0.01f, true);
    });
}

void AutoPilotView::ReadSwapPoints() {
    m_SwapPoints.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    ForEachSeen<Weapons::WeaponSwapPoint>(
        engine->components(), [&](const Weapons::WeaponSwapPoint& point) {
            // A point that holds no weapon has nothing to offer and is left out.
            if (!point.gameObject()->activeInHierarchy() || !point.weapon()) return true;
            PilotSwapPoint p;
            p.key = &point;
            p.position = point.transform()->position();
            // What its display reads: a price until the gun is bought, nothing after.
            const platform::Text* text = point.m_Txt.Get();
            const std::string_view shown = text ? std::string_view(text->text) : std::string_view();
            // A missing display also gives an empty view, so the text must exist before emptiness
            // can mean bought.
            p.bought = text && shown.empty();
            int price = 0;
            // from_chars reads the leading digits and ignores what follows: "250 $" gives 250.
            // Text that starts with anything else, or a number too large for int, leaves the price
            // at its default.
            if (!shown.empty() &&
                std::from_chars(shown.data(), shown.data() + shown.size(), price).ec == std::errc())
                p.price = static_cast<float>(price);
            if (m_SwapPoints.size() < m_SwapPoints.capacity()) m_SwapPoints.push_back(p);
            return true;
        });
}

void AutoPilotView::ReadTeleportPoints() {
    m_TeleportPoints.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    const platform::Scene* base = platform::SceneManager::Get().baseScene();
    ForEachSeen<TeleportPointLogic>(engine->components(), [&](TeleportPointLogic& point) {
        // A hand's free point lives with the rig in the base scene: it is aimed at the ground.
        if (!point.gameObject()->activeInHierarchy() || point.gameObject()->scene() == base)
            return true;
        PilotTeleportPoint p;
        p.key = &point;
        p.position = point.transform()->position();
        // A point that cannot show itself now is still listed, so the reader of the list has to
        // check `shown`.
        p.shown = point.CanDisplayFeedback();
        if (m_TeleportPoints.size() < m_TeleportPoints.capacity()) m_TeleportPoints.push_back(p);
        return true;
    });
}

void AutoPilotView::ReadMenu(const GenericMenuRadial* radial, PilotMenuView& menu) {
    // A null or inactive menu ends up closed, with no slices and none grown.
    menu.open = false;
    menu.count = 0;
    menu.grown = -1;
    if (radial && radial->gameObject()->activeInHierarchy()) {
        menu.open = true;
        if (const Transform* parent = radial->m_SlicesParent.Get())
            menu.roll = parent->eulerAngles().z;
        for (const auto& ref : radial->m_Slices) {
            const Ui_Element_Display* slice = ref.Get();
            if (!slice || !slice->gameObject()->activeInHierarchy()) continue;
            // `slices` is a fixed array, so the walk stops when it is full.
            if (menu.count >= PilotMenuView::kMaxSlices) break;
            PilotMenuSlice& seen = menu.slices[menu.count];
            const platform::Text* text = slice->m_Slice_Text.Get();
            const std::string_view label = text ? std::string_view(text->text) : std::string_view();
            // Long labels are cut to leave one byte for the terminator: a 16-byte buffer holds 15
            // characters.
            const size_t n = std::min(label.size(), sizeof seen.label - 1);
            std::copy_n(label.data(), n, seen.label);
            seen.label[n] = '\0';
            // A greyed icon is an entry that cannot be taken.
            const platform::Image* icon = slice->m_IconDisplay.Get();
            // A slice with no icon, or with a fully transparent one, counts as usable. A visible
            // icon needs red above 0.9, so a grey of 0.5 is refused.
            seen.usable = !icon || icon->color.a == 0 || icon->color.r > 0.9f;
            seen.grown = slice->transform()->localScale().x > 1.1f;
            // The index counts the active slices, not the entries of m_Slices. With entry 1
            // inactive, a grown entry 2 is reported as 1. If several are grown, the first wins.
            if (seen.grown && menu.grown < 0) menu.grown = menu.count;
            ++menu.count;
        }
    }
}

void AutoPilotView::ReadTowers() {
    m_Money = Wallet::Instance() ? Wallet::GetMoneyAmount() : 0.0f;  // the money counter

    // Which hand points at build points: the weapon hand (the player knows it; the game shows it
    // by the hand's look).
    m_WeaponHand = -1;
    // Stays -1 when neither hand has the weapon role. If both have it, the right hand wins because
    // it is checked last.
    for (int h = 0; h < 2; ++h)
        if (const PlayerHandInput* hand = m_HandInputs[h].Get();
            hand && hand->m_HandType == PlayerHandsManager::HandType::Weapons)
            m_WeaponHand = h;

    for (int h = 0; h < 2; ++h) {
        const PlayerHandInput* hand = m_HandInputs[h].Get();
        // A missing hand passes null, which closes its menu in the view instead of keeping last
        // frame's slices.
        ReadMenu(hand ? hand->m_GenericMenu.Get() : nullptr, m_Menus[h]);
    }

    m_BuildPoints.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    ForEachSeen<TowerHandler>(engine->components(), [&](const TowerHandler& point) {
        if (!point.gameObject()->activeInHierarchy()) return true;
        PilotBuildPoint p;
        p.key = &point;
        p.position = point.transform()->position();
        p.gateDistance = GateDistance(p.position);
        p.built = point.m_TowerCreated;
        p.evolved = point.m_TowerType != TowerTypes::VoidOne;
        const TowerDefault* tower = point.m_CurrentTower.Get();
        p.level = tower ? tower->m_CurrentLevel : 0;
        // A point without a tower reads as level 0 and last level, so it never looks like
        // something to upgrade. Use `built` to tell it from a finished tower.
        p.lastLevel = !tower || tower->AtLastLevel();
        // Either a running animation or a deactivated point makes it busy.
        p.busy = point.m_AnimIsPlaying || point.IsDeactivated;
        if (m_BuildPoints.size() < m_BuildPoints.capacity()) m_BuildPoints.push_back(p);
        return true;
    });
}

void AutoPilotView::ReadSettings() {
    PilotSettingsView& view = m_Settings;
    // All three flags drop first and are raised in turn: `present` when the menu has a panel,
    // `shown` when the panel is active, `settled` when it is open at full size.
    view.present = view.shown = view.settled = false;
    view.buttons.clear();
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    platform::ComponentRegistry& registry = engine->components();
    if (!m_SettingsRef)
        ForEachSeen<MenuManager>(registry, [&](MenuManager& m) {
            m_SettingsRef = &m;
            return false;
        });
    const MenuManager* menu = m_SettingsRef.Get();
    const platform::GameObject* panel = menu ? menu->m_Menu.Get() : nullptr;
    view.present = panel != nullptr;
    if (!panel || !panel->activeInHierarchy()) return;
    view.shown = true;
    // Open and still: at its full size, and still so a frame later.
    view.settled = menu->IsMenuOpen() &&
                   m::Distance(panel->transform()->localScale(), menu->m_InitialScale) < 1e-3f;
    // Buttons are listed only once the panel has settled, because their positions move while it is
    // still changing size.
    if (!view.settled) return;
    ForEachSeen<PointerEvents>(registry, [&](PointerEvents& b) {
        // At the limit the walk goes on without adding. The check keeps the vector within the
        // space reserved in the constructor.
        if (!b.gameObject()->activeInHierarchy() || view.buttons.size() >= 32) return true;
        // The label may sit on the button or below it. A button without one cannot be told apart
        // by its text and is skipped.
        const platform::Text* label = b.gameObject()->GetComponentInChildren<platform::Text>();
        if (!label) return true;
        const platform::Image* image = b.m_RenderImage.Get();
        // The entry points at the label's live string, so it must not outlive the button. The last
        // field is true while the button shows its enterColor sprite.
        view.buttons.push_back(
            {&label->text, b.transform()->position(), image && image->sprite == b.enterColor});
        return true;
    });
}

}  // namespace app
