/*
 * Drives a tower's cycle of reload, target check and effect, and sells its upgrades. OnUpdate
 * advances the reload, then either fires at a valid target once the time is full or asks
 * TowerTargetFinder for another; derived towers can replace the validity test and the effect.
 * Range and reload time are read through Level(), so raising m_CurrentLevel switches them
 * together. GetMenuInfo offers the next level, and its confirm delegate leads back to OnUpgrade,
 * which pays before it changes the tower.
 */
#include "towers/TowerDefault.h"

#include <cmath>

#include "Enemies/Base_Enemy.h"
#include "core/DamageType.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/LayerMask.h"
#include "platform/tween/Tweens.h"
#include "scoring/Wallet.h"
#include "towers/TowerTargetFinder.h"

using namespace platform;

void TowerDefault::Reflect(platform::Registrar<TowerDefault>& r) {
    GATEHOLD_FIELDS(r, m_TowerData, m_CurrentLevel, m_LevelsDisplay, m_ReloadBar, m_ReloadBarRend,
                    m_ReloadBarPivot, m_ArrowToUnlock, m_ShootSound, m_SoundDelay);
}

// Height is left out: (0, 10, 0) and (3, 0, 4) are 5 apart, so a raised tower reaches no less far
// along the ground.
float GroundDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

namespace {
constexpr float kUpgradeShrink = 0.75f;
constexpr float kUpgradeGrow = 1.5f;
constexpr float kUpgradeScale = 1.5f;
// Shorter than the growth it is joined to: the spin ends after 1.0 of the 1.5 seconds.
constexpr float kUpgradeSecondSpin = 1.0f;
const Color kUnaffordable{0.5f, 0.5f, 0.5f, 1};

}  // namespace

void TowerDefault::OnEnable() {
    m_LayerMask = LayerMask::GetMask({"Enemy"});
}

const TowerUpgrade* TowerDefault::Level() const {
    const TowerUpgradeData* data = m_TowerData.get();
    return data ? data->Level(m_CurrentLevel) : nullptr;
}

bool TowerDefault::AtLastLevel() const {
    const TowerUpgradeData* data = m_TowerData.get();
    // With three levels, index 1 gives 1 >= 2, false, and index 2 gives true. Missing data also
    // counts as the last level, so after a false result callers may use the data and the level
    // that follows.
    return !data || m_CurrentLevel >= data->LevelCount() - 1;
}

const Transform& TowerDefault::RangeCentre() const {
    return m_RangePivot ? *m_RangePivot : *transform();
}

float TowerDefault::GetTowerRange() const {
    const TowerUpgrade* L = Level();
    return L ? L->effectRange : 0.0f;
}

void TowerDefault::ProcessReload() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    // A level without a reload time is always ready.
    if (L->timeBetweenEffect <= 0) {
        m_time = 0;
        m_ReloadingState = 1;
    } else {
        // Counts up and stops at the full time: with a reload of 2 seconds, half a second gives
        // m_time 0.5 and a bar state of 0.25. A tower waiting for a target stays at exactly the
        // full time, which OnUpdate accepts as ready.
        m_time = math::Clamp(m_time + Time::deltaTime(), 0.0f, L->timeBetweenEffect);
        m_ReloadingState = math::Clamp01(m_time / L->timeBetweenEffect);
    }
    if (GameObject* bar = m_ReloadBar.Get()) {
        if (!bar->activeSelf()) bar->SetActive(true);
        if (Renderer* rend = m_ReloadBarRend.Get())
            if (Material* m = rend->material()) m->SetFloat("_HealthLevel", m_ReloadingState);
    }
}

void TowerDefault::OnUpdate() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    ProcessReload();
    if (WrappedTargetValidity()) {
        // A valid target is kept through the reload; nothing is reset until the shot.
        if (L->timeBetweenEffect > 0 && m_time < L->timeBetweenEffect) return;
        // Reset before the effect, so the next cycle starts from zero whatever TriggerEffect does.
        // The bar hidden below comes back with the next ProcessReload.
        m_time = 0;
        if (GameObject* bar = m_ReloadBar.Get()) bar->SetActive(false);
        TriggerEffect();
    } else {
        // Asked for during the reload too, so a target can be in hand by the time the tower is
        // ready.
        FindNewTarget();
    }
}

bool TowerDefault::WrappedTargetValidity() {
    return IsTargetValid(m_CurrentTarget.Get());
}

void TowerDefault::FindNewTarget() {
    TowerTargetFinder::Request(*this);
}

bool TowerDefault::IsTargetValid(const Enemies::Base_Enemy* _target) const {
    // The null test must stay first, since the other conditions dereference the target.
    return _target && IsTargetInRange(*_target->transform()) &&
           _target->gameObject()->activeInHierarchy() && !_target->_isToDie;
}

bool TowerDefault::IsTargetInRange(const Transform& _targetTrs) const {
    const TowerUpgrade* L = Level();
    return L && GroundDistance(_targetTrs.position(), RangeCentre().position()) <= L->effectRange;
}

bool TowerDefault::OnUpgrade() {
    const TowerUpgradeData* data = m_TowerData.get();
    if (!data || AtLastLevel()) return false;
    const TowerUpgrade& next = *data->Level(m_CurrentLevel + 1);
    // Payment is the last check: no money is taken for a level that does not exist, and a refusal
    // leaves the level as it was.
    if (!Wallet::SpendMoney(static_cast<float>(next.cost))) return false;
    if (ParticleSystem* fx = m_MoneyMoneyMoney.Get()) {
        fx->gameObject()->SetActive(true);
        fx->Play();
    }
    // The new level counts from here on, while the displayed model changes only when the shrink
    // ends. Both indices are captured by value, so the callback swaps the models of this purchase
    // even if m_CurrentLevel has moved on.
    const int previous = m_CurrentLevel;
    m_CurrentLevel += 1;

    Transform& self = *transform();
    Ref<TowerDefault> tower(this);
    const int shown = m_CurrentLevel;
    tween::NewSequence()
        .Append(tween::Scale(self, 0.0f, kUpgradeShrink).SetEase(Ease::InBounce))
        .Join(tween::LocalRotateAdd(self, math::Up * 360.0f, kUpgradeShrink)
                  .SetEase(Ease::InBack)
                  .OnComplete([tower, previous, shown] {
                      // The tower may be gone when the tween completes, hence the Ref instead of a
                      // captured pointer.
                      if (TowerDefault* t = tower.Get()) {
                          const auto& parts = t->m_LevelsDisplay;
                          // The display list may be shorter than the list of levels; an index
                          // outside it gives nullptr and that model is skipped.
                          auto part = [&](int i) -> GameObject* {
                              return i >= 0 && i < static_cast<int>(parts.size())
                                         ? parts[static_cast<size_t>(i)].Get()
                                         : nullptr;
                          };
                          if (GameObject* old = part(previous)) old->SetActive(false);
                          if (GameObject* now = part(shown)) now->SetActive(true);
                      }
                  }))
        .Append(tween::Scale(self, kUpgradeScale, kUpgradeGrow).SetEase(Ease::OutElastic))
        .Join(tween::LocalRotateAdd(self, math::Up * 360.0f, kUpgradeSecondSpin)
                  .SetEase(Ease::OutBounce))
        .SetTarget(this);
    OnSetup();
    return true;
}

void TowerDefault::OnSetup() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    if (Transform* pivot = m_ReloadBarPivot.Get())
        pivot->SetLocalPosition({0, L->ReloadBarPivotOffset, 0});
}

const MenuInfo& TowerDefault::GetMenuInfo() {
    MenuInfo& e = m_MenuEntry;
    e.Reset();
    const TowerUpgradeData* data = m_TowerData.get();
    if (data) {
        e.m_Sprite = data->m_DisplayIcon;
        e.m_Color = data->m_TowerUIColor;
    }
    if (AtLastLevel()) {
        e.m_Info = kMaxLabel;
        return e;
    }
    // AtLastLevel() returned false, so both the data and the next level exist here.
    const int price = data->Level(m_CurrentLevel + 1)->cost;
    e.SetLabel(price, "$");
    e.m_ConfirmDelegate = ConfirmDelegate::Of<&TowerDefault::OnUpgrade>(this);
    // Only decides how the entry is shown; OnUpgrade asks the wallet again when the entry is
    // confirmed.
    e.isValid = Wallet::CanSpend(static_cast<float>(price));
    if (!e.isValid) e.m_Color = kUnaffordable;
    return e;
}

void TowerDefault::Hit(Enemies::Base_Enemy& target, float damage, Transform* from,
                       DamageType damageType) {
    target.GetHitByNonPlayer();
    target.OnDamageTaken(damage, from, damageType, math::Zero);
}

void TowerDefault::PlayEffect(const PooledObject& pool, const Vector3& position,
                              const Quaternion& rotation, Transform* parent) {
    GameObject* fx = pool.Get();
    if (!fx) return;
    fx->transform()->SetPositionAndRotation(position, rotation);
    if (parent) fx->transform()->SetParent(parent, true);
}

Quaternion TowerDefault::TurnTowards(Transform& node, const Vector3& direction, float degrees) {
    const Quaternion look = math::LookRotation(direction, math::Up, node.rotation());
    node.SetRotation(math::RotateTowards(node.rotation(), look, degrees));
    // The goal, not the rotation reached, so a caller can compare it with the node to see how much
    // turning is left.
    return look;
}

float TowerDefault::Alignment(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped. For unit quaternions the result is
    // the cosine of half the angle between them: 90 degrees apart gives about 0.71, not 0.
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}
