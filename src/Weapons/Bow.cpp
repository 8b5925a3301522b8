/*
 * Turns the drawing hand's position into a draw value, a charge and finally a launched arrow, and
 * recharges the stored special arrows. Pull records the hand and gets an arrow onto the string,
 * from that hand or through a nocking routine; Update follows the hand and builds m_PowerLevel
 * until Release fires and clears the draw. ChangeProjectile sets m_arrowPool and
 * m_LoadedProjectile together; the pool goes back to plain when the routine nocks, the index when
 * the shot leaves. Stored counts are written only while CheckTables has found the bow's table to
 * match ArrowStorage.
 */
#include "Weapons/Bow.h"

#include <cmath>
#include <string>

#include "Weapons/ArrowStorage.h"
#include "Weapons/Projectile.h"
#include "core/DynamicPooledObject.h"
#include "core/ExtensionMethods.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/PoolManager.h"
#include "interaction/ControllerInput.h"
#include "platform/anim/Animator.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"

namespace Weapons {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;
namespace math = platform::math;
namespace tween = platform::tween;

namespace {
// The hands' roles come from the controller input.
platform::xr::Controller DominantHand() {
    return ControllerInput::GetDominantHand();
}
platform::xr::Controller NonDominantHand() {
    return ControllerInput::GetNonDominantHand();
}

// Animator parameter that carries the draw value, 0 at rest and 1 at full draw.
constexpr const char* kBlend = "Blend";
constexpr float kDrawStepVibration = 0.07f;
constexpr float kFxGrowTime = 0.2f;
constexpr float kFxShrinkTime = 0.1f;
constexpr float kArrowHandPulse = 0.1f;
constexpr float kChargedReleaseVibration = 0.4f;

// Reports table and cooldown mismatches through ctx.Tolerated while the bow's data loads. Without
// a projectile table there is nothing to compare, and without cooldowns only the plain-arrow entry
// is checked.
void ValidateBow(Bow& bow, const platform::DataNode& node, platform::LoadContext& ctx) {
    const SpecialWeaponProjectiles* table = bow.m_Projectiles.get();
    if (!table) return;
    // Reports point at the member's own node, or at the bow's node when the data leaves the member
    // out.
    const platform::DataNode at =
        node.Member("m_Projectiles").IsMissing() ? node : node.Member("m_Projectiles");
    const ProjectileInfo* plain = table->At(Bow::kPlainArrow);
    if (!plain || plain->m_MaxAmount != 0)
        ctx.Tolerated(at, "entry " + std::to_string(Bow::kPlainArrow) +
                              " of the projectile table must be the plain arrow (m_MaxAmount 0)");
    const ArrowsCooldownConfig* cooldowns = bow.m_ProjectilesCooldowns.get();
    if (!cooldowns) return;
    const platform::DataNode cat = node.Member("m_ProjectilesCooldowns").IsMissing()
                                       ? node
                                       : node.Member("m_ProjectilesCooldowns");
    const size_t n = cooldowns->m_CooldownValues.size();
    if (n != table->m_ProjectilesInfo.size())
        ctx.Tolerated(cat, std::to_string(n) + " cooldowns for " + std::to_string(table->Count()) +
                               " projectile-table entries; they must be indexed alike (kinds "
                               "without a cooldown never recharge)");
    // Bounded by both lengths so that each index exists in both lists: with 9 kinds and 7
    // cooldowns, 0 to 6 are checked here and the length message above covers the other two.
    for (int i = 0; i < table->Count() && i < static_cast<int>(n); ++i)
        if (table->At(i)->m_MaxAmount != 0 && cooldowns->ValueAt(i) <= 0)
            ctx.Tolerated(cat, "cooldown " + std::to_string(i) +
                                   " of a counted kind must be above "
                                   "0 (it never recharges)");
}
}  // namespace

void Bow::Reflect(platform::Registrar<Bow>& r) {
    GATEHOLD_FIELDS(r, m_arrowPool, m_grabThreshold, m_start, m_end, m_socket,
                    m_TimeBeforePowerArrow, m_DelayBeforePowerArrow, m_PullingFX, m_Laser,
                    d_Orientmode, m_MaxPowerShotRatio, m_ReleaseSound, m_LoadSound, m_ChargingSound,
                    m_ChargedSound, m_ChargedIdleSound, m_RealeaseChargedSound, m_LoadedProjectile,
                    m_Projectiles, m_ProjectilesCooldowns, m_RealeaseVibration,
                    m_RealeaseChargedVibration);
    r.Method("Release", &Bow::Release);
    r.Method("ChangeProjectile", &Bow::ChangeProjectile);
    r.Validate(&ValidateBow);
}

void Bow::Awake() {
    // Saved before any special arrow can replace m_arrowPool; CreateArrow restores the plain pool
    // from this copy.
    m_InitialArrowPools = m_arrowPool;
    m_animator = GetComponent<platform::Animator>();
    m_rigidBody = GetComponent<platform::Rigidbody>();
    if (platform::LineRenderer* laser = m_Laser.Get()) laser->SetEnabled(false);
    // The configured scale has to be read now, since ShrinkPullingFX later takes the effect down
    // to zero and Update grows it back to this value.
    if (platform::ParticleSystem* fx = m_PullingFX.Get())
        m_PullingFXInitScale = fx->transform()->localScale();
}

void Bow::Start() {
    CheckTables();
}

// The stored-arrow arrays follow the storage's table (checked again whenever a level brings its
// own storage: the bow lives on the rig, longer than any level); a bow whose table lists other
// kinds (or lists them in another order) would recharge and spend the wrong kinds, so it leaves the
// store alone and only loads what souls and the menu give it.
bool Bow::CheckTables() {
    // Recorded whatever the outcome, so a table that does not match is not checked and logged
    // again on every frame by DecreaseCooldowns.
    m_CheckedStorage = ArrowStorage::Generation();
    std::string why;
    m_StorageUsable = ArrowStorage::Follows(m_Projectiles.get(), why);
    if (!why.empty())
        Debug::LogError("Bow projectile table " + m_Projectiles.path() +
                            " differs from the arrow storage's table: " + why +
                            "; stored arrows are not used",
                        this);
    // The content check reports these; a bow set up otherwise says so once per table check,
    // since such a kind silently never gets an arrow back.
    if (m_StorageUsable) {
        const SpecialWeaponProjectiles* table = m_Projectiles.get();
        const ArrowsCooldownConfig* cooldowns = m_ProjectilesCooldowns.get();
        for (int i = 0; i < table->Count(); ++i)
            if (table->At(i)->m_MaxAmount != 0 && !(cooldowns && cooldowns->ValueAt(i) > 0))
                Debug::LogWarning("Bow: arrow kind " + std::to_string(i) +
                                      " is counted but has no cooldown above 0; it never "
                                      "recharges",
                                  this);
    }
    return m_StorageUsable;
}

// Null when there is no table or no such entry; FireArrow then shoots without a trail colour and
// spends nothing.
const ProjectileInfo* Bow::LoadedInfo() const {
    return m_Projectiles ? m_Projectiles->At(m_LoadedProjectile) : nullptr;
}

// Projects the hand onto the string's axis, so sideways movement does not count. The first
// division by length makes the axis a unit vector, the second turns the distance into a fraction:
// with start and end 0.5 apart, a hand 0.25 along and 0.1 aside gives 0.25 / 0.5 = 0.5. A hand in
// front of the start gives a negative value and one past the end more than 1; Update clamps both.
// Missing or coincident points give 0.
float Bow::CalculatePull(Transform* _hand) const {
    const Transform* start = m_start.Get();
    const Transform* end = m_end.Get();
    if (!_hand || !start || !end) return 0;
    const Vector3 axis = end->position() - start->position();
    const float length = math::Magnitude(axis);
    if (length <= 0) return 0;
    return math::Dot(_hand->position() - start->position(), axis / length) / length;
}

// The forward direction runs from the drawing hand to the bow. The roll comes from world up or
// from the hand holding the bow, depending on d_Orientmode; with neither available the rotation
// stays as it is.
void Bow::OrientBow() {
    Transform* hand = m_pullingHand.Get();
    if (!hand) return;
    Vector3 up;
    if (d_Orientmode) {
        up = math::Up;
    } else if (auto* grabber = GetComponentInParent<platform::xr::Grabber>()) {
        up = grabber->transform()->up();
    } else {
        return;
    }
    Transform* self = transform();
    self->SetRotation(
        math::LookRotation(self->position() - hand->position(), up, self->rotation()));
}

bool Bow::Pull(Transform* _hand) {
    const Transform* start = m_start.Get();
    if (!_hand || !start) return false;
    // Refused before anything is changed, so a failed Pull leaves a current draw and arrow alone.
    if (math::Distance(_hand->position(), start->position()) > m_grabThreshold) return false;
    m_pullingHand = _hand;
    if (platform::Rigidbody* body = m_rigidBody.Get()) {
        body->SetVelocity(math::Zero);
        body->SetAngularVelocity(math::Zero);
    }
    // An arrow left from a draw too shallow to shoot is still on the string and is used again.
    if (m_currentArrow) return true;
    // An arrow taken in hand (from a dispenser) goes onto the string instead of a fresh one, so it
    // is neither left lying inert nor lost to its pool.
    if (auto* grabber = _hand->gameObject()->GetComponent<platform::xr::Grabber>()) {
        if (platform::xr::Grabbable* held = grabber->grabbedObject()) {
            if (auto* projectile = held->GetComponent<Projectile>()) {
                // Raised before ForceRelease, so that whatever the release sets off already finds
                // the arrow marked as belonging to the bow.
                projectile->m_OnBow = true;
                grabber->ForceRelease();
                // A nock still pending would otherwise run later, put its own arrow on the string
                // and send this one back to the pool.
                if (m_Nocking) StopCoroutine(m_Nocking);
                UseArrow(projectile->gameObject());
                return true;
            }
        }
    }
    // The string stays empty until the routine resumes; Update skips orienting and charging until
    // m_currentArrow is set.
    BeginNocking(0);
    return true;
}

bool Bow::IsNocking() const {
    return static_cast<bool>(m_Nocking);
}

void Bow::BeginNocking(float _wait) {
    if (m_Nocking) StopCoroutine(m_Nocking);
    // Cleared before the activity check, so IsNocking reports false when an inactive bow starts no
    // new routine.
    m_Nocking = {};
    if (!gameObject()->activeInHierarchy()) return;
    m_Nocking = StartCoroutine(CreateArrow(_wait));
}

platform::Routine Bow::CreateArrow(float _wait) {
    co_await platform::WaitForSeconds(_wait);
    if (!PoolManager::Instance()) co_return;
    // The pool is read after the wait, so a kind chosen in the meantime is the one nocked.
    // m_LoadedProjectile is left alone here: FireArrow still needs it for the trail colour and the
    // stored count.
    GameObject* arrow = m_arrowPool.Get();
    // A special arrow is loaded once: the next nock is plain again.
    if (!(m_arrowPool == m_InitialArrowPools)) m_arrowPool = m_InitialArrowPools;
    UseArrow(arrow);
}

void Bow::ReturnToPool(Projectile& arrow) {
    GameObject* go = arrow.gameObject();
    // Detached first, so an arrow back in its pool no longer hangs under the bow's socket and
    // moves with it.
    go->transform()->SetParent(nullptr, true);
    if (auto* pooled = go->GetComponent<DynamicPooledObject>())
        pooled->SetForReuse();
    else
        go->SetActive(false);
}

// Takes over an arrow from the nocking routine or from the player's hand. An object without a
// Projectile is switched off and the arrow already on the string stays.
void Bow::UseArrow(GameObject* _arrow) {
    if (!_arrow) return;
    auto* projectile = _arrow->GetComponent<Projectile>();
    if (!projectile) {
        Debug::LogWarning("Bow: " + _arrow->name + " is no projectile and cannot be nocked", this);
        _arrow->SetActive(false);
        return;
    }
    // Nocking the arrow that is already on the string must not return it to the pool while it is
    // in use.
    if (Projectile* old = m_currentArrow.Get(); old && old != projectile) ReturnToPool(*old);
    // The collider is off while the arrow sits on the string.
    if (auto* collider = _arrow->GetComponent<platform::Collider>()) collider->SetEnabled(false);
    Transform* t = _arrow->transform();
    // A bow without a socket carries the arrow on its own node; the local pose set below is then
    // relative to the bow.
    t->SetParent(m_socket.Get() ? m_socket.Get() : transform(), false);
    t->SetLocalPosition(Vector3(0, 0, kSocketDepth));
    t->SetLocalRotation(math::Identity());
    m_currentArrow = projectile;
    m_LoadSound.Play();
}

// Recharges each stored kind by one arrow per full cooldown. With max 3, count 1, a cooldown of
// 0.01 left, a recharge time of 5 and a frame of 0.02, the cooldown clamps to 0, the count becomes
// 2 and the cooldown starts again at 5.
void Bow::DecreaseCooldowns() {
    if (m_CheckedStorage != ArrowStorage::Generation()) CheckTables();
    if (!m_StorageUsable) return;
    const SpecialWeaponProjectiles* table = m_Projectiles.get();
    const ArrowsCooldownConfig* cooldowns = m_ProjectilesCooldowns.get();
    const float dt = Time::deltaTime();
    const int kinds = ArrowStorage::Size();
    for (int i = 0; i < kinds; ++i) {
        const ProjectileInfo* info = table->At(i);
        const int max = info ? info->m_MaxAmount : 0;
        const float full = cooldowns ? cooldowns->ValueAt(i) : 0.0f;
        // A kind without a usable recharge time stays as it is rather than refilling each frame.
        if (max != 0 && full <= 0) continue;
        int count = ArrowStorage::Count(i);
        float cooldown = ArrowStorage::Cooldown(i);
        // The clock stands still while a kind is full, so the wait for a replacement starts only
        // once an arrow has been spent.
        if (count < max) cooldown = math::Clamp(cooldown - dt, 0.0f, ArrowStorage::kMaxCooldown);
        // The exact comparison works because Clamp returns its lower bound itself once the time
        // has run out. The count is clamped again, so a full kind whose clock reads 0 gains
        // nothing and only has its clock reset.
        if (cooldown == 0) {
            count = math::Clamp(count + 1, 0, max);
            cooldown = full;
        }
        ArrowStorage::SetCount(i, count);
        ArrowStorage::SetCooldown(i, cooldown);
    }
}

void Bow::ShrinkPullingFX() {
    platform::ParticleSystem* fx = m_PullingFX.Get();
    if (!fx || m_PullingFXShrunk) return;
    m_PullingFXShrunk = true;
    // A growing tween may still be running and would fight over the same scale.
    tween::KillAll(*fx->transform());
    // The callback runs later, when the effect may be gone, so it holds a Ref and checks it again
    // instead of keeping the raw pointer.
    platform::Ref<platform::ParticleSystem> ref(fx);
    tween::Scale(*fx->transform(), math::Zero, kFxShrinkTime)
        .SetEase(platform::Ease::OutQuint)
        .OnComplete([ref] {
            if (platform::ParticleSystem* p = ref.Get()) {
                p->Stop();
                p->Clear();
            }
        });
}

// Drops the charge but keeps the draw and the arrow. Update calls this whenever a changed draw is
// at or below kChargeThreshold, so easing the string restarts the charge from zero.
void Bow::StopCharging() {
    if (platform::LineRenderer* laser = m_Laser.Get()) laser->SetEnabled(false);
    m_PowerLevel = 0;
    m_Pulling = false;
    m_PowerArrowTime = 0;
    ShrinkPullingFX();
    m_ChargedIdleSound.Stop();
}

void Bow::Update() {
    // Comes before the early return because stored arrows recharge whether or not the bow is
    // drawn.
    DecreaseCooldowns();
    if (!m_pullingHand || !m_currentArrow) return;
    OrientBow();
    m_pullValue = math::Clamp01(CalculatePull(m_pullingHand.Get()));
    const float dt = Time::deltaTime();
    HapticFeedback* haptics = HapticFeedback::Instance();
    // A draw clamped at 1 no longer changes, so it is admitted explicitly; otherwise the charge
    // would stop building at full draw. Below 1, a value equal to the last one adds no charge
    // time.
    if (m_pullValue == 1 || m_pullValue != m_LastPullDistance) {
        if (m_pullValue > kChargeThreshold)
            m_PowerArrowTime += dt;
        else
            StopCharging();

        // Rounds the draw to three haptic steps, 0, 0.1 and 0.2, changing near draws of 0.25 and
        // 0.75: a draw of 0.6 gives 1.2, rounded to 1, so 0.1. A pulse is sent only when the step
        // changes, with strength 0.2, 0.3 or 0.4.
        const float v = math::RoundHalfEven(m_pullValue * 0.2f * 10.0f) / 10.0f;
        if (v != m_lastVibVal) {
            m_lastVibVal = v;
            if (haptics) haptics->VibrateBoth(kDrawStepVibration, v + 0.2f);
        }

        if (m_PowerArrowTime >= m_DelayBeforePowerArrow) {
            // m_Pulling marks a charge whose effect has begun, so the tween and the charging sound
            // are not restarted each frame.
            if (!m_Pulling) {
                m_Pulling = true;
                if (platform::ParticleSystem* fx = m_PullingFX.Get()) {
                    m_PullingFXShrunk = false;
                    tween::KillAll(*fx->transform());
                    tween::Scale(*fx->transform(), m_PullingFXInitScale, kFxGrowTime)
                        .SetEase(platform::Ease::OutQuint);
                    m_ChargingSound.Play();
                    fx->Play();
                }
            }
            // With the default delay of 0.1 and charge time of 1, a clock of 0.6 gives a level of
            // 0.5, and kFullCharge is passed after about 1.09 seconds. A charge time of 0 means
            // full power at once, which also avoids dividing by zero.
            m_PowerLevel = m_TimeBeforePowerArrow > 0
                               ? math::Clamp01((m_PowerArrowTime - m_DelayBeforePowerArrow) /
                                               m_TimeBeforePowerArrow)
                               : 1.0f;
            if (platform::LineRenderer* laser = m_Laser.Get()) {
                if (m_PowerLevel > kFullCharge) {
                    // m_Pulled lets the charged sounds start once instead of on every frame spent
                    // at full charge.
                    if (!m_Pulled) {
                        m_Pulled = true;
                        m_ChargedSound.Play();
                        m_ChargedIdleSound.Play();
                    }
                    laser->SetEnabled(true);
                } else {
                    laser->SetEnabled(false);
                    m_Pulled = false;
                }
            }
            // Adds up the seconds held at full charge, not the number of charged arrows.
            if (m_PowerLevel > kFullCharge)
                GameplayStatistics::IncrementValue("ChargedArrowTime", dt);
            if (m_PowerArrowTime > kAutoReleaseTime) {
                // Held too long: the shot goes off by itself, without the power bonus.
                m_PowerLevel = 0;
                Release();
            }
            if (haptics) haptics->VibrateBoth(dt, m_PowerLevel * 0.7f + 0.1f);
        } else if (m_pullValue >= 0.95f) {
            if (haptics) haptics->VibrateBoth(dt, 0.1f);
        }
        m_LastPullDistance = m_pullValue;
    }
    if (platform::Animator* animator = m_animator.Get()) animator->SetFloat(kBlend, m_pullValue);
}

// Shoots first and clears afterwards, since FireArrow reads m_pullValue and m_PowerLevel. A draw
// at or below kShootThreshold leaves the arrow on the string for the next Pull.
bool Bow::Release() {
    if (m_pullValue > kShootThreshold && m_currentArrow) FireArrow();
    const float from = m_pullValue;
    // The string springs back faster from a shorter draw and twice as fast after a full charge:
    // from 1 it takes 0.25 seconds, or 0.125 when charged.
    const float duration = (m_PowerLevel > kFullCharge ? from * 0.5f : from) * 0.25f;
    platform::Ref<platform::Animator> animator = m_animator;
    // Bound to this bow as its target, so that OnDisable can end it with KillAll.
    tween::Virtual(from, 0.0001f, duration,
                   [animator](float value) {
                       if (platform::Animator* a = animator.Get()) a->SetFloat(kBlend, value);
                   })
        .SetEase(platform::Ease::OutBounce)
        .SetTarget(this);
    m_pullingHand = nullptr;
    m_pullValue = 0;
    m_Pulling = false;
    m_PowerLevel = 0;
    m_lastVibVal = 0;
    return true;
}

void Bow::FireArrow() {
    Projectile* arrow = m_currentArrow.Get();
    if (!arrow) return;
    const ProjectileInfo* info = LoadedInfo();
    if (platform::TrailRenderer* trail = arrow->trail(); trail && info) {
        trail->startColor = info->m_Info.m_Color;
        trail->endColor = info->m_Info.m_Color;
    }
    const bool charged = m_PowerLevel > kFullCharge;
    if (HapticFeedback* haptics = HapticFeedback::Instance()) {
        const auto bowHand = NonDominantHand();
        if (charged)
            haptics->Vibrate(bowHand, m_RealeaseChargedVibration, kChargedReleaseVibration,
                             m_pullValue);
        else
            haptics->Vibrate(bowHand, m_RealeaseVibration, m_pullValue * 0.4f, m_pullValue);
        haptics->Vibrate(DominantHand(), kArrowHandPulse, m_pullValue * 0.7f);
    }
    float ratio = m_ratio;
    // A partial charge counts too: with m_MaxPowerShotRatio 2, a level of 0.5 multiplies the ratio
    // by 1.5 and a level of 1 by 2. The charged sound still needs a level above kFullCharge.
    if (m_PowerLevel > 0) {
        if (charged) m_RealeaseChargedSound.Play();
        ratio *= ExtensionMethods::Remap(m_PowerLevel, 0, 1, 0, m_MaxPowerShotRatio - 1) + 1;
    }
    // Let go before Fire, so the bow no longer treats the arrow as nocked once it is launched.
    m_currentArrow = nullptr;
    arrow->Fire(m_pullValue, ratio, true, gameObject());
    // A kind loaded from a soul also spends a stored arrow when there is one.
    if (info && info->m_MaxAmount != 0 && m_StorageUsable)
        ArrowStorage::SetCount(
            m_LoadedProjectile,
            math::Clamp(ArrowStorage::Count(m_LoadedProjectile) - 1, 0, info->m_MaxAmount));
    m_ReleaseSound.Play();
    m_ChargedIdleSound.Stop();
    m_ChargingSound.Stop();
    ShrinkPullingFX();
    // Reset only after the stored arrow has been spent, because that step uses this index.
    m_LoadedProjectile = kPlainArrow;
    if (platform::LineRenderer* laser = m_Laser.Get()) laser->SetEnabled(false);
}

// An unknown index changes nothing. An arrow on the string is swapped through a new nock; with an
// empty string the chosen pool simply waits for the next one.
bool Bow::ChangeProjectile(int _newProjId) {
    const ProjectileInfo* info = m_Projectiles ? m_Projectiles->At(_newProjId) : nullptr;
    if (!info) {
        Debug::LogError("Bow: no projectile-table entry " + std::to_string(_newProjId), this);
        return true;
    }
    // Pool and index change together and before BeginNocking, so the nocked arrow agrees with the
    // table entry that FireArrow uses.
    m_arrowPool = info->m_Proj;
    m_LoadedProjectile = _newProjId;
    if (Projectile* arrow = m_currentArrow.Get()) {
        m_currentArrow = nullptr;
        ReturnToPool(*arrow);
        BeginNocking(0);
    }
    info->m_SoundOnEquip.PlayAt(transform()->position());
    return true;
}

void Bow::OnChangeAmmo(BonusType _Ammo) {
    const int index = m_Projectiles ? m_Projectiles->IndexOf(_Ammo) : -1;
    if (index < 0) {
        Debug::LogError("No arrow find for bonus " + platform::EnumName(_Ammo) +
                            ", maybe edit Weapon Projectiles data bonusTypes ",
                        this);
        return;
    }
    // Emptied here so that ChangeProjectile finds no arrow to swap and starts no nock of its own;
    // the call at the end then nocks the new kind even if the string was already empty.
    if (Projectile* arrow = m_currentArrow.Get()) {
        m_currentArrow = nullptr;
        ReturnToPool(*arrow);
    }
    ChangeProjectile(index);
    ArrowStorage::PlayArrowUnlockSound(_Ammo);
    BeginNocking(0);
}

std::vector<MenuInfo> Bow::GetMenuInfo() {
    std::vector<MenuInfo> entries;
    const SpecialWeaponProjectiles* table = m_Projectiles.get();
    if (!table) return entries;
    // The menu may be asked for before the next Update has noticed a new storage.
    if (m_CheckedStorage != ArrowStorage::Generation()) CheckTables();
    entries.reserve(table->m_ProjectilesInfo.size());
    for (int i = 0; i < table->Count(); ++i) {
        // Without a matching storage every counted kind reads as empty and locked.
        MenuInfo entry = ArrowStorage::KindEntry(*table->At(i), i, m_StorageUsable);
        // Binds the table index, so confirming an entry loads exactly the kind it was built from.
        entry.m_ConfirmDelegate = ConfirmDelegate::Of<&Bow::ChangeProjectile>(this, i);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Bow::OnDisable() {
    // A bow disabled during a deep enough draw still shoots its arrow.
    Release();
    // Ends the spring-back tween that Release has just started, so it cannot write over the blend
    // of 0 set below.
    tween::KillAll(*this, true);
    m_pullingHand = nullptr;
    if (platform::Animator* animator = m_animator.Get()) {
        animator->keepAnimatorStateOnDisable = true;
        animator->SetFloat(kBlend, 0);
    }
}

}  // namespace Weapons
