/*
 * Runs a build point from empty site to evolved tower: it makes the menu entries, takes the money,
 * plays the transitions and updates the tower standing there. GetMenuInfo picks its entries by
 * state, and their delegates lead to BuildTower, EvolveTower or the tower's own upgrade.
 * m_AnimIsPlaying and IsDeactivated both blank the menu, so nothing is offered during a landing,
 * an evolution or a knock-out. Init prepares the marker, the collider and any preset tower; after
 * that Update either steps the tower or counts down the knock-out.
 */
#include "towers/TowerHandler.h"

#include <string>

#include "Enemies/EnnemyManager.h"
#include "Weapons/ArrowStorage.h"
#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "scoring/Wallet.h"
#include "towers/TowerDefault.h"

using namespace platform;

void TowerHandler::Reflect(platform::Registrar<TowerHandler>& r) {
    r.Base<TargetPointLogic>();
    GATEHOLD_FIELDS(r, m_TowerType, m_MenuInfo, m_CurrentTower, m_RangeCenter, m_TowerCreated,
                    m_FirstTowerBuyPrice, m_PlayAnim, m_TowerAnimator, m_TowerScale, m_LandingSound,
                    _buildTowerWorldIndicator, m_MoneyMoneyMoney, OnDeactivate, OnReactivate,
                    OnDeactivateSFX, OnReactivateSFX, m_RangeMesh, m_RangeMeshMat, m_TowerCollider,
                    m_SPawnFX);
    r.Method("UpgradeTower", &TowerHandler::UpgradeTower);
    r.Method("DeactivateTower", &TowerHandler::DeactivateTower);
}

namespace {

// Indexed by evolution, like the menu's m_towersInfo, m_TowersData and m_TowerTemplates; the order
// of all four must agree, or an evolution is counted under another tower's key.
constexpr std::string_view kCreatedKeys[TowersMenuInfo::kEvolutions] = {
    "TowerSlowCreated", "TowerPhasiqueCreated", "TowerSniperCreated", "TowerCanonCreated"};

void Count(StatisticsKeys key) {
    GameplayStatistics::IncrementValue(StatisticsKeyName(key), 1);
}

void Play(ParticleSystem* fx) {
    if (!fx) return;
    fx->gameObject()->SetActive(true);
    fx->Play();
}

}  // namespace

void TowerHandler::PlayMoneyEffect() {
    Play(m_MoneyMoneyMoney.Get());
}

void TowerHandler::PlayAtPoint(const SoundEffect& sound) const {
    if (sound.IsValid()) sound.PlayAt(transform()->position(), 0, 1, 1);
}

bool TowerHandler::EvolutionsUsable() {
    const TowersMenuInfo* menu = m_MenuInfo.get();
    if (menu && menu->IsComplete()) return true;
    // Warned once per build point, since the menu may be asked for again and again.
    if (!m_WarnedMenu)
        Debug::LogWarning("TowerHandler " + gameObject()->name +
                              ": the towers menu does not list four evolutions; none is offered",
                          this);
    m_WarnedMenu = true;
    return false;
}

// The span points into m_Entries, which the next call resizes and refills, so callers must not
// hold on to it.
std::span<const MenuInfo> TowerHandler::GetMenuInfo() {
    if (m_AnimIsPlaying || IsDeactivated) {
        m_Entries.resize(1);
        m_Entries[0].Reset();
        return m_Entries;
    }
    const TowersMenuInfo* menu = m_MenuInfo.get();
    if (!m_TowerCreated) {
        m_Entries.resize(1);
        MenuInfo& e = m_Entries[0];
        if (menu)
            e.CopyFrom(menu->m_TowerCreationInfo);
        else
            e.Reset();
        // Validity, price and delegate are set after CopyFrom, so the live values win over
        // whatever the menu data holds.
        e.isValid = Wallet::CanSpend(static_cast<float>(m_FirstTowerBuyPrice));
        e.SetLabel(m_FirstTowerBuyPrice);
        e.m_ConfirmDelegate = ConfirmDelegate::Of<&TowerHandler::BuildTower>(this);
        return m_Entries;
    }
    // An evolved tower no longer offers evolutions; its single entry is the tower's next level.
    if (m_TowerType != TowerTypes::VoidOne) {
        m_Entries.resize(1);
        if (TowerDefault* tower = m_CurrentTower.Get())
            m_Entries[0] = tower->GetMenuInfo();
        else
            m_Entries[0].Reset();
        return m_Entries;
    }
    if (!EvolutionsUsable()) {
        m_Entries.clear();
        return m_Entries;
    }
    m_Entries.resize(TowersMenuInfo::kEvolutions);
    for (int i = 0; i < TowersMenuInfo::kEvolutions; ++i) {
        MenuInfo& e = m_Entries[static_cast<size_t>(i)];
        // `menu` cannot be null here: EvolutionsUsable() returned true only after checking it.
        e.CopyFrom(menu->m_towersInfo[static_cast<size_t>(i)]);
        const TowerUpgradeData* data = menu->m_TowersData[static_cast<size_t>(i)].get();
        const TowerUpgrade* first = data ? data->Level(0) : nullptr;
        const int price = first ? first->cost : 0;
        // The test of `first` matters: without level data the price falls back to 0, which could
        // otherwise pass as affordable.
        e.isValid = first && Wallet::CanSpend(static_cast<float>(price));
        e.m_FillValue = e.isValid ? 0.0f : 1.0f;
        e.SetLabel(price);
        // The index travels with the delegate and comes back as EvolveTower's argument.
        e.m_ConfirmDelegate = ConfirmDelegate::Of<&TowerHandler::EvolveTower>(this, i);
    }
    return m_Entries;
}

bool TowerHandler::BuildTower() {
    if (!Wallet::SpendMoney(static_cast<float>(m_FirstTowerBuyPrice))) return false;
    OnCreateTower();
    return true;
}

// Takes no money itself; BuildTower calls it only once the wallet has paid.
void TowerHandler::OnCreateTower() {
    Count(StatisticsKeys::TurretsCreated);
    Count(StatisticsKeys::VoidOneCreated);
    PlayMoneyEffect();
    m_TowerCreated = true;
    SetShown(_buildTowerWorldIndicator.Get(), false);
    Animate();
}

// Plays the landing, both for a new tower and for one coming back from a knock-out. The animator's
// object is switched on before the trigger is set, because DeactivateTower and Init leave it
// inactive.
void TowerHandler::Animate() {
    if (Animator* animator = m_TowerAnimator.Get()) animator->gameObject()->SetActive(true);
    m_AnimIsPlaying = true;
    Play(m_SPawnFX.Get());
    PlayAtPoint(m_LandingSound);
    if (Animator* animator = m_TowerAnimator.Get()) animator->SetTrigger("Land");
    Invoke(kLandingTime, [this] { ResetAnim(); });
}

// Ends the landing: the menu opens again, and the collider that Init or DeactivateTower switched
// off comes back only now.
void TowerHandler::ResetAnim() {
    m_AnimIsPlaying = false;
    if (Collider* c = m_TowerCollider.Get()) c->SetEnabled(true);
}

bool TowerHandler::EvolveTower(int _newTowerType) {
    Debug::Log("Evolving Tower To type : " + std::to_string(_newTowerType), this);
    // The index is checked before any list is read.
    if (_newTowerType < 0 || _newTowerType >= TowersMenuInfo::kEvolutions) {
        Debug::LogError("Unknown tower type", this);
        return false;
    }
    if (!EvolutionsUsable()) return false;
    const TowersMenuInfo& menu = *m_MenuInfo;
    const size_t i = static_cast<size_t>(_newTowerType);
    const TowerUpgradeData* data = menu.m_TowersData[i].get();
    const platform::Template& tpl = menu.m_TowerTemplates[i];
    TowerDefault* oldTower = m_CurrentTower.Get();
    // Everything the steps below dereference is checked before the wallet is touched, so a bad
    // entry costs nothing. Finding a TowerDefault in the template is also what lets the lookup in
    // the copy go unchecked.
    if (!data || !data->Level(0) || !tpl || !tpl->GetComponentInChildren<TowerDefault>(true) ||
        !oldTower) {
        Debug::LogWarning("TowerHandler " + gameObject()->name + ": evolution " +
                              std::to_string(_newTowerType) +
                              " has no tower, levels or current "
                              "tower to replace; nothing is bought",
                          this);
        return false;
    }
    if (!Wallet::SpendMoney(static_cast<float>(data->Level(0)->cost))) return false;
    GameplayStatistics::IncrementValue(kCreatedKeys[i], 1);
    PlayMoneyEffect();
    // Blanks the menu until the sequence completes, so a second evolution cannot be bought from it
    // meanwhile.
    m_AnimIsPlaying = true;

    Transform* parent = oldTower->transform()->parent();
    GameObject* copy = Instantiate(tpl, parent);
    copy->transform()->SetLocalPosition(math::Zero);
    copy->transform()->SetLocalRotation(math::Identity());
    // The copy starts at scale zero and so stays out of sight until the old tower has shrunk away.
    copy->transform()->SetLocalScale(math::Zero);
    TowerDefault* newTower = copy->GetComponentInChildren<TowerDefault>(true);
    newTower->m_MoneyMoneyMoney = m_MoneyMoneyMoney;
    Weapons::ArrowStorage::UnlockArrow(newTower->m_ArrowToUnlock);

    Transform& oldNode = *oldTower->transform();
    // Held as Refs because either object may be gone by the time its callback runs.
    Ref<GameObject> oldObject(oldTower->gameObject());
    Ref<TowerDefault> evolved(newTower);
    tween::NewSequence()
        .Append(tween::Scale(oldNode, 0.0f, kShrinkTime).SetEase(Ease::InBounce))
        .Join(tween::LocalRotateAdd(oldNode, transform()->up() * 360.0f, kShrinkTime)
                  .SetEase(Ease::InBack)
                  .OnComplete([oldObject] {
                      if (GameObject* o = oldObject.Get()) o->SetActive(false);
                  }))
        .Append(tween::Scale(*copy->transform(), m_TowerScale, kGrowTime).SetEase(Ease::OutElastic))
        .OnComplete([this, evolved, _newTowerType] {
            TowerDefault* tower = evolved.Get();
            if (tower) {
                // The handover happens only at the end: until then m_CurrentTower is still the old
                // tower, so Update does not step the new one while it grows.
                m_CurrentTower = tower;
                tower->m_RangePivot = m_RangeCenter;
                // Type values are one above the evolution index, leaving VoidOne for the basic
                // tower: index 2 is stored as 3.
                m_TowerType = static_cast<TowerTypes>(_newTowerType + 1);
                tower->OnSetup();
            }
            // Cleared even when the new tower is gone, or the menu would stay blank for good.
            m_AnimIsPlaying = false;
            Count(StatisticsKeys::TurretsUpgraded);
        })
        .SetTarget(this);
    // Counted here too: stored totals count two per evolution.
    Count(StatisticsKeys::TurretsUpgraded);
    return true;
}

void TowerHandler::DeactivateTower(float _deactivationTime) {
    if (Animator* animator = m_TowerAnimator.Get()) animator->gameObject()->SetActive(false);
    // Replaces the time left instead of adding to it: with 10 seconds to go, a call with 3 leaves
    // 3.
    _deactivationCounter = _deactivationTime;
    IsDeactivated = true;
    if (Collider* c = m_TowerCollider.Get()) c->SetEnabled(false);
    OnDeactivate.Invoke();
    PlayAtPoint(OnDeactivateSFX);
}

void TowerHandler::UpgradeTower() {
    if (TowerDefault* tower = m_CurrentTower.Get()) tower->OnUpgrade();
    PlayMoneyEffect();
}

void TowerHandler::SetWorldFeedBack(bool _active, bool _selected) {
    if (m_TowerCreated) {
        // A standing tower passes false for the selection and draws its range instead.
        TargetPointLogic::SetWorldFeedBack(_active, false);
        if (_selected) DrawTowerRange();
    } else {
        TargetPointLogic::SetWorldFeedBack(_active, _selected);
        // Has to follow the base call, so that the display is hidden whatever the base did with
        // it.
        if (_selected) SetShown(m_OnShowDisplay.Get(), false);
    }
}

void TowerHandler::DrawTowerRange() {
    if (m_AnimIsPlaying) return;
    const TowerDefault* tower = m_CurrentTower.Get();
    if (!tower || m_RangeMesh.empty()) return;
    const float r = tower->GetTowerRange();
    // The range is used directly as the x and z scale, so a range of 6 stretches the mesh sixfold;
    // the disc matches the real reach only if the mesh has a radius of 1. A tower without a level
    // gives 0.
    Graphics::DrawMesh(m_RangeMesh, transform()->position() - math::Up * kRangeDepth,
                       math::Identity(), {r, kRangeHeight, r}, m_RangeMeshMat.get());
}

void TowerHandler::Init() {
    if (GameObject* marker = _buildTowerWorldIndicator.Get()) {
        // The field is redirected from the shared marker to this point's own hidden copy, so
        // showing or hiding it does not touch the original. A second Init would copy the copy.
        GameObject* copy = Instantiate(*marker, transform());
        copy->transform()->SetPosition(transform()->position() - math::Up * kMarkerDepth);
        copy->SetActive(false);
        _buildTowerWorldIndicator = copy;
    }
    if (Collider* c = m_TowerCollider.Get()) c->SetEnabled(false);
    if (TowerDefault* tower = m_CurrentTower.Get()) {
        // Only a tower already placed here is wired up now; one made by EvolveTower gets the same
        // links there, its range pivot last.
        tower->m_RangePivot = m_RangeCenter;
        tower->m_MoneyMoneyMoney = m_MoneyMoneyMoney;
        tower->OnSetup();
    }
    Animator* animator = m_TowerAnimator.Get();
    if (!m_TowerCreated) {
        // An unbought tower waits hidden; OnCreateTower brings it up through Animate.
        if (animator) animator->gameObject()->SetActive(false);
        return;
    }
    if (m_PlayAnim) {
        if (animator) animator->gameObject()->SetActive(false);
        // A random delay per build point keeps preset towers from all landing at the same moment.
        const float delay = Engine::Current().random().Range(kPresetLandMin, kPresetLandMax);
        Invoke(delay, [this] { Animate(); });
    } else if (Collider* c = m_TowerCollider.Get()) {
        // A preset tower that never lands stands from the start.
        c->SetEnabled(true);
    }
}

void TowerHandler::Update() {
    if (!m_TowerCreated) return;
    if (!IsDeactivated) {
        TowerDefault* tower = m_CurrentTower.Get();
        // During an evolution the old tower is already switched off.
        if (tower && tower->gameObject()->activeInHierarchy()) tower->OnUpdate();
        return;
    }
    const EnnemyManager* enemies = EnnemyManager::Instance();
    // The knock-out runs down only while enemies are present: with 5 seconds left, a 10-second
    // lull between waves still leaves 5.
    if (enemies && enemies->CurrentEnemyAmount() > 0) _deactivationCounter -= Time::deltaTime();
    if (_deactivationCounter > 0) return;
    // Cleared before the landing starts, so the tower is stepped again from the next update, while
    // the menu and the collider wait for ResetAnim.
    IsDeactivated = false;
    Animate();
    OnReactivate.Invoke();
    PlayAtPoint(OnReactivateSFX);
}
