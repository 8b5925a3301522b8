#include "boss/BossDataStorage.h"

#include <string>
#include <utility>

#include "boss/BossTargetTower.h"
#include "boss/BossWeakPoint.h"
#include "boss/HeadAnimation.h"
#include "core/ExtensionMethods.h"
#include "core/TextFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

bool Positive(float v) {
    return v > 0;
}

void Append(std::string& list, std::string_view item) {
    if (!list.empty()) list += ", ";
    list += item;
}

// Settings the fight counts down, waits or divides by; the boss uses them as they are.
void ValidateBoss(BossDataStorage& boss, const DataNode& node, LoadContext& ctx) {
    const std::pair<const char*, float> positive[] = {
        {"m_BossMaxHP", boss.m_BossMaxHP},
        {"m_AttackChargingTime", boss.m_AttackChargingTime},
        {"m_TimeToAppearBetweenTowerHits", boss.m_TimeToAppearBetweenTowerHits},
        {"m_HandWeakpointHP", static_cast<float>(boss.m_HandWeakpointHP)},
        {"m_HeadWeakpointHP", static_cast<float>(boss.m_HeadWeakpointHP)},
    };
    for (const auto& [name, value] : positive)
        if (!Positive(value)) {
            const DataNode at = node.Member(name);
            ctx.Tolerated(at.IsMissing() ? node : at, std::string(name) + " must be above 0");
        }
    // The animator and the weak points are only there once the whole file is read: the
    // animator's own reference resolves then, and the boss's children exist.
    const DataNode animator = node.Member("m_Animator");
    if (!animator.IsString()) {
        ctx.Tolerated(node, "the boss has no animator (m_Animator): the fight never begins");
        return;
    }
    ctx.RequestObject(
        animator, animator.AsString(),
        [&boss, &ctx, node, animator](GameObject& target, const TypeInfo*) -> std::string {
            const Animator* a = target.GetComponent<Animator>();
            const AnimatorController* c = a ? a->controller.get() : nullptr;
            if (const std::string states = BossDataStorage::MissingAnimatorStates(c);
                !states.empty())
                ctx.Tolerated(animator, "the boss's animator lacks the states " + states +
                                            " the fight waits for: the boss stays hidden");
            if (const std::string events = BossDataStorage::MissingAnimatorEvents(c);
                c && !events.empty())
                ctx.Tolerated(animator, "the boss's animator has no event keyframes " + events +
                                            ": the fight cannot run as designed");
            if (const std::string kinds = BossDataStorage::MissingWeakPoints(*boss.gameObject());
                !kinds.empty())
                ctx.Tolerated(node, "the boss has no weak point " + kinds +
                                        ": a charge that exposes it cannot be interrupted");
            return {};
        });
}

}  // namespace

std::string BossDataStorage::MissingAnimatorStates(const AnimatorController* controller) {
    std::string missing;
    for (std::string_view state : kAnimatorStates)
        if (!controller || controller->layers.empty() ||
            controller->FindState(0, Animator::StringToHash(state)) < 0)
            Append(missing, state);
    return missing;
}

std::string BossDataStorage::MissingAnimatorEvents(const AnimatorController* controller) {
    std::string missing;
    for (std::string_view event : kAnimatorEvents) {
        bool found = false;
        if (controller)
            for (const AnimatorControllerLayer& layer : controller->layers)
                for (const AnimatorState& state : layer.states)
                    for (const AnimatorStateEvent& e : state.events)
                        found |= e.name == event;
        if (!found) Append(missing, event);
    }
    return missing;
}

std::string BossDataStorage::MissingWeakPoints(const GameObject& boss) {
    std::vector<BossWeakPoint*> found;
    boss.GetComponentsInChildren(found, true);
    std::string missing;
    // In the order the phases expose them: the left hand, the right hand, then the head.
    for (BossWeakPoint::WeakPointType kind :
         {BossWeakPoint::WeakPointType::HandLeft, BossWeakPoint::WeakPointType::HandRight,
          BossWeakPoint::WeakPointType::Head}) {
        bool there = false;
        for (const BossWeakPoint* wp : found)
            there |= wp->m_Type == kind;
        if (!there) Append(missing, BossWeakPoint::TypeName(kind));
    }
    return missing;
}

void BossDataStorage::Reflect(platform::Registrar<BossDataStorage>& r) {
    GATEHOLD_FIELDS(
        r, m_Animator, m_HeadAnim, m_BossDisplay, m_TimeStayingIdleBeforeAttack, m_BossMaxHP,
        m_TowerDeactivationTime, m_BossAppearDelay, m_TimeToAppearBetweenTowerHits,
        m_OnBossBeginAppear, m_OnBossReallyAppear, m_OnAppearSounds, m_HandWeakpointHP,
        m_HandWeakpointExplosionDamage, m_HeadWeakpointHP, m_HeadWeakpointExplosionDamage,
        m_HeadDownTime, m_AttackChargingTime, m_TowerBreakEvent, m_TowerBreakSounds, m_BossMaterial,
        m_TextFeedback, m_DeathTargetPositions, m_TimeBetweenBodyExplosion, m_FX_Body_Explode,
        m_OnBeginAttack, m_OnAppearFirst, m_OnAppearAgain, m_OnGetHit, m_OnTargetTower);
    r.Method("BeginBoss", &BossDataStorage::BeginBoss);
    r.Method("StopBoss", &BossDataStorage::StopBoss);
    r.Method("OnBossDie", &BossDataStorage::OnBossDie);
    r.Validate(&ValidateBoss);
}

void BossDataStorage::Awake() {
    _stateMachine = GetComponent<BossStateMachine>();
    ExtensionMethods::Shuffle(m_DeathTargetPositions);
    if (Animator* a = m_Animator.Get()) a->keepAnimatorStateOnDisable = true;
    if (Material* m = m_BossMaterial.get()) m->SetFloat(kFlashProperty, 0);

    m_Weakpoints.clear();
    std::vector<BossWeakPoint*> found;
    gameObject()->GetComponentsInChildren(found, true);
    for (BossWeakPoint* wp : found) {
        const bool head = wp->m_Type == BossWeakPoint::WeakPointType::Head;
        wp->m_MaxHP = static_cast<float>(head ? m_HeadWeakpointHP : m_HandWeakpointHP);
        wp->m_ExplosionDamage = static_cast<float>(head ? m_HeadWeakpointExplosionDamage
                                                        : m_HandWeakpointExplosionDamage);
        m_Weakpoints.emplace_back(wp);
    }
    if (m_Weakpoints.empty())
        Debug::LogWarning(
            "Boss " + gameObject()->name + " has no weak points: its attacks cannot be interrupted",
            this);
    else if (const std::string kinds = MissingWeakPoints(*gameObject()); !kinds.empty())
        Debug::LogWarning("Boss " + gameObject()->name + " has no weak point " + kinds +
                              ": a charge that exposes it cannot be interrupted",
                          this);
    m_BossCurrentHP = m_BossMaxHP;
    if (!Positive(m_BossMaxHP) || !Positive(m_AttackChargingTime) ||
        !Positive(m_TimeToAppearBetweenTowerHits) || m_HandWeakpointHP <= 0 ||
        m_HeadWeakpointHP <= 0)
        Debug::LogWarning("Boss " + gameObject()->name +
                              ": its health, charge time, time between appearances and weak-point "
                              "health should all be above 0",
                          this);
}

bool BossDataStorage::CheckAnimator() {
    if (m_AnimatorChecked) return !m_Unplayable;
    m_AnimatorChecked = true;
    const Animator* a = m_Animator.Get();
    const AnimatorController* c = a ? a->controller.get() : nullptr;
    const std::string missing = MissingAnimatorStates(c);
    if (missing.empty()) return true;
    m_Unplayable = true;
    Debug::LogWarning("Boss " + gameObject()->name + ": its animator lacks the states " + missing +
                          " the fight waits for; the boss stays hidden",
                      this);
    return false;
}

BossTargetTower* BossDataStorage::m_CurrentTargetedTower() const {
    return _lastTargetedTower.Get();
}

void BossDataStorage::BeginBoss() {
    if (!CheckAnimator()) return;
    m_BossBegin = true;
}

void BossDataStorage::StopBoss() {
    m_BossBegin = false;
}

void BossDataStorage::IncrementBossPhase() {
    m_CurrentPhase = m_CurrentPhase == BossPhase::Phase_1 ? BossPhase::Phase_2 : BossPhase::Phase_1;
    _isInverted = m_CurrentPhase == BossPhase::Phase_2;
    SetFloat("IsRightHanded", _isInverted ? 1.0f : 0.0f);
    SetBool("IsPhase2", _isInverted);
}

void BossDataStorage::ResetBossPhase() {
    m_CurrentPhase = BossPhase::Phase_1;
    _isInverted = false;
    SetFloat("IsRightHanded", 0);
    SetBool("IsPhase2", false);
}

void BossDataStorage::WeakpointsActivation(bool _active) {
    using Type = BossWeakPoint::WeakPointType;
    for (const Ref<BossWeakPoint>& ref : m_Weakpoints) {
        BossWeakPoint* wp = ref.Get();
        if (!wp) continue;
        bool exposed = false;
        if (_active) {
            switch (wp->m_Type) {
                case Type::Head:
                    exposed = IsHeadDown;
                    break;
                case Type::HandLeft:
                    exposed = !_isInverted && !IsHeadDown;
                    break;
                case Type::HandRight:
                    exposed = _isInverted && !IsHeadDown;
                    break;
            }
        }
        wp->SetExposed(exposed);
        wp->ResetWP();
    }
}

void BossDataStorage::DamageBoss(float _damageAmount, float _flashspeed) {
    DamageBoss(_damageAmount, _flashspeed, "body", DamageSource{});
}

void BossDataStorage::DamageBoss(float _damageAmount, float _flashspeed, std::string_view _part,
                                 const DamageSource& _by) {
    m_BossCurrentHP -= _damageAmount;
    GameEvents::BossDamaged({_part, _by, _damageAmount, m_BossCurrentHP});
    if (m_TextFeedback.isValid())
        if (GameObject* go = m_TextFeedback.Get())
            if (TextFeedback* text = go->GetComponent<TextFeedback>())
                text->BeginFeedback(std::to_string(math::RoundToInt(_damageAmount)),
                                    transform()->position() + math::Up, TextColor::Red, 3, 1, 3.5f);
    // Only the blow that kills starts the death; later ones still count and show.
    if (m_BossCurrentHP <= 0 && !IsDead) {
        IsDead = true;
        GameEvents::BossDied();
        if (BossStateMachine* machine = _stateMachine.Get())
            machine->MoveToState(BossStateMachine::BossState::Dying);
    }
    m_OnGetHit.Play();
    Flash(_flashspeed);
}

void BossDataStorage::Flash(float _flashspeed) {
    Material* m = m_BossMaterial.get();
    if (!m) return;
    if (_FlashSequence.IsActive()) _FlashSequence.Kill();
    // Lambdas small enough for a std::function's own storage, so a hit allocates nothing. The
    // tweens die with the boss, whose record keeps the material.
    auto get = [m] { return m->GetFloat(kFlashProperty); };
    auto set = [m](float v) { m->SetFloat(kFlashProperty, v); };
    _FlashSequence = tween::NewSequence();
    _FlashSequence
        .Append(tween::To(get, set, 1, _flashspeed).SetEase(Ease::InQuart).SetTarget(this))
        .Append(tween::To(get, set, 0, _flashspeed).SetEase(Ease::OutQuart).SetTarget(this));
}

BossTargetTower* BossDataStorage::PickTargetTower() {
    m_Candidates.clear();
    const BossTargetTower* last = _lastTargetedTower.Get();
    for (const Ref<BossTargetTower>& t : BossTargetTower::m_Targets)
        if (BossTargetTower* tower = t.Get(); tower && tower != last) m_Candidates.push_back(tower);
    while (!m_Candidates.empty()) {
        const int pick = Random::Range(0, static_cast<int>(m_Candidates.size()));
        BossTargetTower* tower = m_Candidates[static_cast<size_t>(pick)];
        if (!tower->IsValidTarget()) {
            m_Candidates.erase(m_Candidates.begin() + pick);
            continue;
        }
        _lastTargetedTower = tower;
        tower->ShowFX();
        return tower;
    }
    return nullptr;
}

Routine BossDataStorage::PlayDeathAnimFX() {
    for (size_t i = 0; i < m_DeathTargetPositions.size(); ++i) {
        Transform* at = m_DeathTargetPositions[i].Get();
        if (GameObject* fx = m_FX_Body_Explode.Get()) {
            fx->SetActive(true);
            if (at) fx->transform()->SetPosition(at->position());
            if (ParticleSystem* ps = fx->GetComponent<ParticleSystem>()) ps->Play(true);
        }
        co_await WaitForSeconds(m_TimeBetweenBodyExplosion);
    }
}

void BossDataStorage::OnBossDie() {
    StartCoroutine(PlayDeathAnimFX());
}

bool BossDataStorage::AnimatorIn(std::string_view name) const {
    const Animator* a = m_Animator.Get();
    return a && a->GetCurrentStateName(0) == name;
}

void BossDataStorage::SetTrigger(std::string_view name) const {
    if (Animator* a = m_Animator.Get()) a->SetTrigger(name);
}

void BossDataStorage::ResetTrigger(std::string_view name) const {
    if (Animator* a = m_Animator.Get()) a->ResetTrigger(name);
}

void BossDataStorage::SetBool(std::string_view name, bool value) const {
    if (Animator* a = m_Animator.Get()) a->SetBool(name, value);
}

void BossDataStorage::SetFloat(std::string_view name, float value) const {
    if (Animator* a = m_Animator.Get()) a->SetFloat(name, value);
}

void BossDataStorage::ShowDisplay(bool shown) const {
    if (GameObject* display = m_BossDisplay.Get()) display->SetActive(shown);
}
