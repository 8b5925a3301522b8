/*
 * Holds what the boss's states share and turns their requests into effects on health, weak points,
 * animator and towers. The states read and write its flags and poll the animator through
 * AnimatorIn, so animation progress can drive the moves between them. Awake must run before the
 * first hit, since it fills health and weak points and finds the state machine that a killing blow
 * moves to Dying. The phase methods keep the inversion in step with the phase, and inversion and
 * IsHeadDown together decide which weak point is exposed.
 */
#include "boss/BossDataStorage.h"

#include <string>

#include "boss/BossTargetTower.h"
#include "boss/BossWeakPoint.h"
#include "boss/HeadAnimation.h"
#include "core/ExtensionMethods.h"
#include "core/TextFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTweens.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void BossDataStorage::Reflect(platform::Registrar<BossDataStorage>& r) {
    r.Field("m_Animator", &BossDataStorage::m_Animator);
    r.Field("m_HeadAnim", &BossDataStorage::m_HeadAnim);
    r.Field("m_BossDisplay", &BossDataStorage::m_BossDisplay);
    r.Field("m_TimeStayingIdleBeforeAttack", &BossDataStorage::m_TimeStayingIdleBeforeAttack);
    r.Field("m_BossMaxHP", &BossDataStorage::m_BossMaxHP);
    r.Field("m_TowerDeactivationTime", &BossDataStorage::m_TowerDeactivationTime);
    r.Field("m_BossAppearDelay", &BossDataStorage::m_BossAppearDelay);
    r.Field("m_TimeToAppearBetweenTowerHits", &BossDataStorage::m_TimeToAppearBetweenTowerHits);
    r.Field("m_OnBossBeginAppear", &BossDataStorage::m_OnBossBeginAppear);
    r.Field("m_OnBossReallyAppear", &BossDataStorage::m_OnBossReallyAppear);
    r.Field("m_OnAppearSounds", &BossDataStorage::m_OnAppearSounds);
    r.Field("m_HandWeakpointHP", &BossDataStorage::m_HandWeakpointHP);
    r.Field("m_HandWeakpointExplosionDamage", &BossDataStorage::m_HandWeakpointExplosionDamage);
    r.Field("m_HeadWeakpointHP", &BossDataStorage::m_HeadWeakpointHP);
    r.Field("m_HeadWeakpointExplosionDamage", &BossDataStorage::m_HeadWeakpointExplosionDamage);
    r.Field("m_HeadDownTime", &BossDataStorage::m_HeadDownTime);
    r.Field("m_AttackChargingTime", &BossDataStorage::m_AttackChargingTime);
    r.Field("m_TowerBreakEvent", &BossDataStorage::m_TowerBreakEvent);
    r.Field("m_TowerBreakSounds", &BossDataStorage::m_TowerBreakSounds);
    r.Field("m_BossMaterial", &BossDataStorage::m_BossMaterial);
    r.Field("m_TextFeedback", &BossDataStorage::m_TextFeedback);
    r.Field("m_DeathTargetPositions", &BossDataStorage::m_DeathTargetPositions);
    r.Field("m_TimeBetweenBodyExplosion", &BossDataStorage::m_TimeBetweenBodyExplosion);
    r.Field("m_FX_Body_Explode", &BossDataStorage::m_FX_Body_Explode);
    r.Field("m_OnBeginAttack", &BossDataStorage::m_OnBeginAttack);
    r.Field("m_OnAppearFirst", &BossDataStorage::m_OnAppearFirst);
    r.Field("m_OnAppearAgain", &BossDataStorage::m_OnAppearAgain);
    r.Field("m_OnGetHit", &BossDataStorage::m_OnGetHit);
    r.Field("m_OnTargetTower", &BossDataStorage::m_OnTargetTower);
    r.Method("BeginBoss", &BossDataStorage::BeginBoss);
    r.Method("StopBoss", &BossDataStorage::StopBoss);
    r.Method("OnBossDie", &BossDataStorage::OnBossDie);
}

namespace {

bool Positive(float v) {
    return v > 0;
}

}  // namespace

void BossDataStorage::Awake() {
    _stateMachine = GetComponent<BossStateMachine>();
    ExtensionMethods::Shuffle(m_DeathTargetPositions);
    // Keeps the animator's state if its object is deactivated, since the boss states find their
    // way out by asking which state it is in.
    if (Animator* a = m_Animator.Get()) a->keepAnimatorStateOnDisable = true;
    if (Material* m = m_BossMaterial.get()) m->SetFloat("_FlashAmount", 0);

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
    m_BossCurrentHP = m_BossMaxHP;
    if (!Positive(m_BossMaxHP) || !Positive(m_AttackChargingTime) ||
        !Positive(m_TimeToAppearBetweenTowerHits) || m_HandWeakpointHP <= 0 ||
        m_HeadWeakpointHP <= 0)
        Debug::LogWarning("Boss " + gameObject()->name +
                              ": its health, charge time, time between appearances and weak-point "
                              "health should all be above 0",
                          this);
}

// The first call does the search and later ones repeat its answer, so a controller swapped in
// afterwards is not looked at. Without an animator or a controller every state counts as missing;
// with only Default and Dead lacking, the warning lists "Default, Dead".
bool BossDataStorage::CheckAnimator() {
    if (m_AnimatorChecked) return !m_Unplayable;
    m_AnimatorChecked = true;
    const Animator* a = m_Animator.Get();
    const AnimatorController* c = a ? a->controller.get() : nullptr;
    std::string missing;
    for (std::string_view state : kAnimatorStates)
        if (!c || c->layers.empty() || c->FindState(0, Animator::StringToHash(state)) < 0)
            missing += (missing.empty() ? "" : ", ") + std::string(state);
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

// Clears the flag and moves no state, so a boss already out is not sent away by this; a hidden one
// stops counting and goes on from the same count after BeginBoss.
void BossDataStorage::StopBoss() {
    m_BossBegin = false;
}

void BossDataStorage::IncrementBossPhase() {
    // A toggle, not a counter: Phase_2 leads back to Phase_1. Inversion and both animator
    // parameters are derived from the new phase, so going to Phase_2 gives _isInverted true,
    // IsRightHanded 1 and IsPhase2 true.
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

// Works out exposure afresh for each weak point, so at most one type is exposed: with IsHeadDown
// set it is the head, otherwise the left hand, or the right one when inverted. In Phase_2 with the
// head up, HandRight gets true and the other two false. Callers must settle the phase and
// IsHeadDown first.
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
        // Also runs when everything is being covered, so damage from one exposure is not carried
        // into the next.
        wp->ResetWP();
    }
}

void BossDataStorage::DamageBoss(float _damageAmount, float _flashspeed) {
    DamageBoss(_damageAmount, _flashspeed, "body", DamageSource{});
}

void BossDataStorage::DamageBoss(float _damageAmount, float _flashspeed, std::string_view _part,
                                 const DamageSource& _by) {
    // Not clamped: 30 health less a hit of 50 leaves -20, and that value, already reduced, goes
    // out with the event.
    m_BossCurrentHP -= _damageAmount;
    GameEvents::BossDamaged({_part, _by, _damageAmount, m_BossCurrentHP});
    if (m_TextFeedback.isValid())
        if (GameObject* go = m_TextFeedback.Get())
            if (TextFeedback* text = go->GetComponent<TextFeedback>())
                text->BeginFeedback(std::to_string(math::RoundToInt(_damageAmount)),
                                    transform()->position() + math::Up, TextColor::Red, 3, 1, 3.5f);
    // Only the blow that kills starts the death; later ones still count and show.
    if (m_BossCurrentHP <= 0 && !IsDead) {
        // Set before the event and the move, so a further hit made from either cannot start the
        // death again. The move runs at once, inside this call, and the state being left gets its
        // OnExitState first.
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
    // Two live sequences would both write _FlashAmount, so the old one goes first. The new one
    // rises to 1 and falls back to 0, each over _flashspeed seconds, so kBodyFlash (0.11) lasts
    // 0.22 s in all.
    if (_FlashSequence.IsActive()) _FlashSequence.Kill();
    _FlashSequence = tween::NewSequence();
    _FlashSequence
        .Append(tween::MaterialFloat(*m, "_FlashAmount", 1, _flashspeed).SetEase(Ease::InQuart))
        .Append(tween::MaterialFloat(*m, "_FlashAmount", 0, _flashspeed).SetEase(Ease::OutQuart));
}

// Draws at random and drops each invalid tower it hits, so the loop ends after at most one try per
// candidate. With towers A, B and C and A chosen last, it draws from B and C; if B is invalid, C
// is tried. When none is left, the last tower stays remembered and no marker is shown.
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

// Runs as a coroutine with a pause after each position, the last included: five positions 0.2 s
// apart take about 1 s. A position whose transform is gone still gets its effect, unmoved, and its
// pause.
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

// Without an animator this is false for any name, so a state waiting on it stays put.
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
