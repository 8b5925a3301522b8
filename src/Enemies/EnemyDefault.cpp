/*
 * Turns hits, slows and timers into what the player sees and hears of an enemy, and into rewards.
 * OnSpawn resets the life bar and takes the agent speed that OnSlowEffect divides and Update
 * restores. OnDamageTaken lowers health, then drives the bar, animator, damage number and combo,
 * and calls SetIsToDie once health runs out. While _isToDie is set, hits are ignored and Update
 * starts no ambient sound or jump. OnDeath ends the running tweens and hands the soul drop to
 * EnemyRewards.
 */
#include "Enemies/EnemyDefault.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/EnemyRewards.h"
#include "core/TextFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

void Enemies::EnemyDefault::Reflect(platform::Registrar<Enemies::EnemyDefault>& r) {
    r.Base<Enemies::Base_Enemy>();
    GATEHOLD_FIELDS(r, m_LifeBar, m_Soul, m_SpawnFX, hitSound, m_AmbientSound, m_JumpSound,
                    m_AbmientSoundRandomTime, m_DisplayDamage, m_ComboValue, m_JumpFx, m_LandFx);
}

namespace Enemies {

using platform::Vector3;

namespace {
// Hashed once at start-up, so a hit sets animator parameters without hashing their names again.
const int32_t kXHit = platform::Animator::StringToHash("XHit");
const int32_t kYHit = platform::Animator::StringToHash("YHit");
const int32_t kHitSpeed = platform::Animator::StringToHash("HitSpeed");
const int32_t kGetHit = platform::Animator::StringToHash("GetHit");
}  // namespace

void EnemyDefault::Start() {
    // The first child, or the enemy itself when it has none, is the frame in which OnDamageTaken
    // measures where a hit came from.
    const auto& children = transform()->children();
    m_Display = children.empty() ? transform() : children.front();
}

Vector3 EnemyDefault::SoundPosition() const {
    return TargetTransform().position();
}

void EnemyDefault::PlaceEffect(const PooledObject& pool) const {
    if (!pool.isValid()) return;
    platform::GameObject* fx = pool.Get();
    if (!fx) return;
    const platform::Transform& at = TargetTransform();
    fx->transform()->SetPosition(at.position());
    fx->transform()->SetRotation(at.rotation());
}

void EnemyDefault::OnSpawn() {
    PlaceEffect(m_SpawnFX);
    m_AmbientSoundCooldown = Random::Range(m_AbmientSoundRandomTime.x, m_AbmientSoundRandomTime.y);
    if (Random::Range(0, 3) == 0) m_AmbientSound.PlayAt(SoundPosition());
    if (m_LifeBar) {
        m_LifeBar->material()->SetFloat("_HealthLevel", 1);
        m_LifeBar->SetEnabled(false);
    }
    // A bar tween left from the previous life would overwrite the full level set above.
    hpTween.Kill();
    // The previous life's slow ends with it.
    m_SlowEffectLeft = 0;
    // The agent must already have its full speed here: a slowed value would become the baseline
    // for the whole life.
    m_InitialAgentSpeed = _agent ? _agent->speed : 0;
}

void EnemyDefault::Update() {
    Base_Enemy::Update();
    const float dt = Time::deltaTime();
    // A dying enemy is silent and stays on the ground.
    if (!_isToDie) {
        m_AmbientSoundCounter += dt;
        if (m_AmbientSoundCounter >= m_AmbientSoundCooldown) {
            // An unnamed sound plays nothing, so its position is not worth the walk up the
            // parents (kinds without an ambient sound and no cooldown come here every frame).
            if (!m_AmbientSound.name().empty()) m_AmbientSound.PlayAt(SoundPosition());
            m_AmbientSoundCooldown =
                Random::Range(m_AbmientSoundRandomTime.x, m_AbmientSoundRandomTime.y);
            m_AmbientSoundCounter = 0;
        }
    }
    if (m_SlowEffectLeft > 0) {
        m_SlowEffectLeft -= dt;
        if (m_SlowEffectLeft < 0) {
            if (_agent) _agent->speed = m_InitialAgentSpeed;
            if (m_SlowFx) m_SlowFx->Stop();
        }
    }
    if (m_canJump && !_isToDie) {
        m_jumpTimer -= dt;
        if (m_jumpTimer < 0) Jump();
    }
}

void EnemyDefault::Jump() {
    m_JumpSound.PlayAt(SoundPosition());
    PlaceEffect(m_JumpFx);
    const float h = Random::Range(m_JumpHeight.x, m_JumpHeight.y);
    // A jump lasts h / 3 seconds, and that time is added to the random pause, so the pause counts
    // from landing. With h = 3 and a drawn pause of 2, rise and fall take 0.5 s each and the timer
    // starts at 3.
    m_jumpTimer = h / 3 + Random::Range(m_TimeBetweenJump.x, m_TimeBetweenJump.y);
    m_IsJumping = true;

    platform::Transform& tt = TargetTransform();
    const float half = (h / 3) * 0.5f;
    platform::Sequence jump = platform::tween::NewSequence();
    jump.Append(platform::tween::LocalMoveY(tt, m_InitialTTOffset.y + h, half)
                    .SetEase(platform::Ease::OutCubic));
    // About 7.5% of jumps, for a uniform draw from 0 to 1, add a full turn about x during the
    // rise.
    if (m_DoABarrelRoll && Random::value() > 0.925f)
        jump.Join(platform::tween::LocalRotateAdd(tt, Vector3{360, 0, 0}, half)
                      .SetEase(platform::Ease::InBack));
    jump.Append(platform::tween::LocalMoveY(tt, m_InitialTTOffset.y, half)
                    .SetEase(platform::Ease::OutBounce));
    jump.SetTarget(&tt).OnComplete([this] {
        m_IsJumping = false;
        PlaceEffect(m_LandFx);
    });
}

void EnemyDefault::OnSlowEffect(float _slowDiviser, float _duration) {
    // A divisor of zero or less would stop or reverse the enemy: such a slow is no slow.
    if (_slowDiviser <= 0) return;
    // Divides the spawn speed, not the current one, so slows replace each other instead of
    // stacking: at speed 6, a divisor of 2 gives 3, and a later divisor of 3 gives 2, not 1.
    if (_agent) _agent->speed = m_InitialAgentSpeed / _slowDiviser;
    // The longer time wins: a 1 s slow arriving with 4 s left keeps the 4 s, now at the new
    // divisor.
    m_SlowEffectLeft = std::max(m_SlowEffectLeft, _duration);
    if (m_SlowFx) m_SlowFx->Play();
}

void EnemyDefault::OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                                 DamageType _damageType, const Vector3& _damageImpactPoint) {
    if (_isToDie) return;
    // This method sets the flag but does not clear it, so while it stays set, later hits from
    // other sources also give no number, combo or hit sound.
    if (_damageFrom && _damageFrom->gameObject()->CompareTag("NoScore")) noScore = true;
    health -= _damageReceived;
    NoteHit(_damageFrom, _damageReceived);

    if (m_LifeBar && health > 0) {
        m_LifeBar->SetEnabled(true);
        if (hpTween.IsActive()) hpTween.Kill();
        // A float tween that captures only the enemy: hits come many a frame, and a material
        // tween's getter and setter (a handle and the property's name each) would allocate.
        platform::Material* bar = m_LifeBar->material();
        // Starting from the shown level lets a new hit carry on where the killed tween stopped.
        // With maxHealth 100, a hit of 30 at health 80 eases the bar to 0.5.
        const float from = bar ? bar->GetFloat("_HealthLevel") : 1.0f;
        hpTween = platform::tween::Virtual(
                      from, health / maxHealth, 0.5f,
                      [this](float v) {
                          if (platform::Material* m = m_LifeBar ? m_LifeBar->material() : nullptr)
                              m->SetFloat("_HealthLevel", v);
                      })
                      .SetEase(platform::Ease::OutQuart)
                      .SetTarget(m_LifeBar.Get());
    }

    const platform::Transform& tt = TargetTransform();
    Vector3 p{0, 0, 0};
    if (_damageImpactPoint != Vector3{0, 0, 0}) {
        p = _damageImpactPoint;
    } else if (_damageFrom) {
        p = _damageFrom->position();
    }
    if (_damageImpactPoint == Vector3{0, 0, 0} && !_damageFrom) {
        Debug::Log("No damage From ", this);
        if (m_Animator) {
            // With neither an impact point nor a source, the hit is shown as coming from straight
            // ahead.
            m_Animator->SetFloat(kYHit, 1);
            m_Animator->SetFloat(kXHit, 0);
        }
    } else if (m_Animator) {
        const platform::Transform& frame = m_Display ? *m_Display : *transform();
        const Vector3 d = p - tt.position();
        // Projects the offset on the frame's right and forward axes and scales the pair to length
        // 1: 3 to the right and 4 ahead give x 0.6 and y 0.8. A length near zero has no direction,
        // so both become 0 instead of being divided by it.
        float x = platform::math::Dot(d, frame.right());
        float y = platform::math::Dot(d, frame.forward());
        const float len = std::sqrt(x * x + y * y);
        if (len > 1e-5f) {
            x /= len;
            y /= len;
        } else {
            x = y = 0;
        }
        m_Animator->SetFloat(kXHit, x);
        m_Animator->SetFloat(kYHit, y);
    }

    if (!noScore && m_DisplayDamage && m_HitText.isValid()) {
        if (platform::GameObject* text = m_HitText.Get()) {
            if (auto* feedback = text->GetComponent<TextFeedback>())
                feedback->BeginFeedback(std::to_string(std::lrint(_damageReceived)),
                                        tt.position() + platform::math::Up, TextColor::Orange, 3, 1,
                                        3.5f);
        }
    }

    _lastHitDirection = platform::math::Normalize(p);

    // The killing hit pays m_ComboValue and returns, so it gets neither the 0.2 combo, the hit
    // sound nor the GetHit trigger of a survived one.
    if (health <= 0 && !_isDead) {
        SetIsToDie(_damageType);
        if (const auto combo = EnemyRewards::Current().IncreaseCombo; !noScore && combo)
            combo(m_ComboValue, tt.position());
        return;
    }
    if (!noScore) {
        if (const auto combo = EnemyRewards::Current().IncreaseCombo) combo(0.2f, tt.position());
        if (_damageType != DamageType::Ulti) hitSound.PlayAt(tt.position());
    }
    if (m_Animator) {
        m_Animator->SetFloat(kHitSpeed, m_HitAnimSpeed);
        m_Animator->SetTrigger(kGetHit);
    }
}

void EnemyDefault::OnDeath() {
    if (m_LifeBar) m_LifeBar->SetEnabled(false);
    hpTween.Kill();
    platform::Transform& tt = TargetTransform();
    // Completing before killing puts a jumping model at the end of its landing; a kill alone would
    // leave it in mid-air. Jump sets this transform as the sequence's target, which is how it is
    // found here.
    platform::tween::CompleteAll(tt, true);
    platform::tween::KillAll(tt);
    if (const auto drop = EnemyRewards::Current().DropSoul; m_Bonus != BonusType::none && drop)
        drop(m_Soul, static_cast<int>(std::lrint(Payout())), &tt, m_Bonus);
}

}  // namespace Enemies
