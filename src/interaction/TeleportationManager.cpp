/*
 * Moves the player rig to a teleport point, at once, in a slide or in a jump. TeleportPlayerTo is
 * the way in: it refuses while locked or without ground, starts the cooldown, then picks InstantTP
 * or TranslateTP. Both replace the move held in m_Move and on arrival call Record, which stores
 * the point in m_CurrentPlayerTransform and updates the flag TeleportPointLogic reads. The static
 * methods reach the object through _Instance, set in Awake.
 */
#include "interaction/TeleportationManager.h"

#include <cmath>

#include "core/Constant.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/SaveSystem.h"
#include "core/StatisticsKeys.h"
#include "interaction/TeleportPointLogic.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMesh.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"

using namespace platform;
using platform::xr::Controller;

void TeleportationManager::Reflect(platform::Registrar<TeleportationManager>& r) {
    GATEHOLD_FIELDS(r, m_UseLerpOnTP, m_IsHub, m_Jump_Curve, m_TP_Curve,
                    m_Translate_Vibration_Curve, m_TP_Fx, m_TP_Sound, m_Player, m_LeftHand,
                    m_RightHand, m_LockSound, m_UnLockSound, m_UseStickOrientation);
}

namespace {
constexpr float kFxHeight = 0.5f;
constexpr float kConfirmBuzz = 0.3f;
constexpr float kUnlockBuzz = 0.07f;
constexpr float kUnlockAmplitude = 0.2f;

// A custom curve eases a move when it has keys; without, the move is linear.
EaseCurve CurveEase(const Curve& curve) {
    if (curve.length() == 0) return [](float t) { return t; };
    // The curve is captured by value, so the ease does not depend on the lifetime of the reference
    // passed in.
    return [curve](float t) { return curve.Evaluate(t); };
}

float YawOf(const Quaternion& q) {
    const Vector3 f = q * Vector3(0, 0, 1);
    // Degrees from +z towards +x: a forward of (1, 0, 0) gives 90, (-1, 0, 0) gives -90.
    return std::atan2(f.x, f.z) * 57.29578f;
}
}  // namespace

void TeleportationManager::Awake() {
    _Instance = this;
    if (!m_Player)
        if (GameObject* player = GameObject::FindWithTag("Player")) m_Player = player->transform();
    m_Player_Static = m_Player;
    // A new world scene: the point recorded in the last one is gone.
    m_CurrentPlayerTransform = nullptr;
    m_useTranslate = SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_TPMODE);
}

void TeleportationManager::OnDestroy() {
    // A newer manager may already have taken _Instance; only the current one may clear it.
    if (_Instance.Get() == this) _Instance = nullptr;
}

Transform* TeleportationManager::GetController(Controller _cont) {
    const TeleportationManager* self = _Instance.Get();
    if (!self) return nullptr;
    if (_cont == Controller::Right) return self->m_RightHand.Get();
    if (_cont == Controller::Left) return self->m_LeftHand.Get();
    return nullptr;
}

bool TeleportationManager::TeleportPlayerTo(const Vector3& _direction, Transform* _newTRS,
                                            Controller _cont) {
    TeleportationManager* self = _Instance.Get();
    if (!self || !_newTRS || !self->m_Player) return false;
    if (self->m_TPLock) {
        self->m_LockSound.Play();
        return false;
    }
    NavMeshHit ground;
    // Checked before the lock starts, so a teleport refused here costs no cooldown. The hit serves
    // only as a test; the move goes to the point's own position.
    if (!NavMesh::SamplePosition(_newTRS->position(), ground, kGroundSearch)) {
        Debug::LogError("Teleport point " + _newTRS->gameObject()->name +
                            " is not on walkable ground; the player stays",
                        self);
        return false;
    }
    self->StartCoroutine(self->LockRoutine());
    // In the hub the jump is never used, whatever the saved mode says.
    if (self->m_useTranslate && !self->m_IsHub)
        TranslateTP(_direction, *_newTRS, _cont);
    else
        InstantTP(_direction, *_newTRS, _cont);
    GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::TimesTeleported), 1);
    return true;
}

// The cooldown is timed from the confirm, not from the landing, so it does not depend on how long
// the move takes.
Routine TeleportationManager::LockRoutine() {
    m_TPLock = true;
    co_await WaitForSeconds(m_TpCooldown);
    m_UnLockSound.Play();
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->VibrateBoth(kUnlockBuzz, kUnlockAmplitude);
    m_TPLock = false;
}

float TeleportationManager::StickYaw(const Vector3& _direction, Controller _cont) const {
    // The hand's pose turns the stick into a world heading, and the head's own yaw is taken off so
    // that the eyes, not the rig, end up facing it. With an unrotated hand, stick right gives 90;
    // a head turned by 30 leaves a rig yaw of 60, and a head at 120 gives -30, returned as 330.
    const Vector3 d = math::Normalize(Vector3(_direction.x, _direction.y, 0));
    const Transform* hand = GetController(_cont);
    const Vector3 w = hand ? hand->TransformDirection(Vector3(d.x, 0, d.y)) : Vector3(d.x, 0, d.y);
    const float handYaw = YawOf(math::LookRotation(w, math::Up));
    const Camera* eye = Camera::main();
    const float headYaw = eye ? YawOf(eye->transform()->localRotation()) : 0.0f;
    // Back into 0..360 through a rotation.
    return math::ToEuler(math::Euler(0, handYaw - headYaw, 0)).y;
}

void TeleportationManager::Effect(const Vector3& at) const {
    if (!m_TP_Fx.isValid()) return;
    if (GameObject* fx = m_TP_Fx.Get()) fx->transform()->SetPosition(at);
}

void TeleportationManager::Record(Transform& point) {
    // The free teleport point's flag belongs to its hand's lock, never to this record.
    auto mark = [](Transform* node, bool value) {
        if (!node) return;
        TeleportPointLogic* logic = node->gameObject()->GetComponent<TeleportPointLogic>();
        if (logic && !logic->_HasPlayerByLock) logic->_HasPlayer = value;
    };
    // Clear first, then set: on a teleport to the point already recorded, the reverse order would
    // leave its flag false.
    mark(m_CurrentPlayerTransform.Get(), false);
    m_CurrentPlayerTransform = &point;
    mark(&point, true);
}

void TeleportationManager::InstantTP(const Vector3& _direction, Transform& _newTRS,
                                     Controller _cont) {
    TeleportationManager* self = _Instance.Get();
    Transform* player = self ? self->m_Player.Get() : nullptr;
    if (!player) return;
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->Vibrate(_cont, kConfirmBuzz, 1);
    // A move still running would go on writing the rig's position over this one.
    self->m_Move.Kill();
    const Vector3 target = _newTRS.position();
    if (!self->m_UseLerpOnTP) {
        self->m_TP_Sound.PlayAt(player->position(), 0, 1, 1);
        player->SetPosition(target);
        self->Record(_newTRS);
        return;
    }
    // Held as a Ref because the point may be destroyed during the slide; the arrival effect and
    // sound still play, but nothing is recorded.
    Ref<Transform> point = &_newTRS;
    Sequence slide = tween::NewSequence();
    if (self->m_UseStickOrientation)
        slide.Append(
            tween::Rotate(*player, Vector3(0, self->StickYaw(_direction, _cont), 0), kSlideTime)
                .SetEase(CurveEase(self->m_TP_Curve)));
    // Joined, so the move runs alongside the turn instead of after it.
    slide.Join(tween::Move(*player, target, kSlideTime).SetEase(CurveEase(self->m_TP_Curve)));
    slide.SetTarget(self).OnComplete([self, point, target] {
        self->Effect(target + math::Up * kFxHeight);
        self->m_TP_Sound.PlayAt(target, 0, 1, 1);
        if (Transform* p = point.Get()) self->Record(*p);
    });
    self->m_Move = slide;
}

void TeleportationManager::TranslateTP(const Vector3&, Transform& _newTRS, Controller _cont) {
    TeleportationManager* self = _Instance.Get();
    Transform* player = self ? self->m_Player.Get() : nullptr;
    if (!player) return;
    if (HapticFeedback* haptics = HapticFeedback::Instance()) {
        haptics->Vibrate(_cont, kConfirmBuzz, 1);
        haptics->VibrateBoth(self->m_Translate_Vibration_Curve, kJumpVibration, 1);
    }
    self->m_TP_Sound.PlayAt(player->position(), 0, 1, 1);
    self->Effect(player->position());
    // Positions are computed from where the jump began, so a jump started mid-jump takes over
    // cleanly from wherever the rig is.
    self->m_Move.Kill();
    const Vector3 from = player->position();
    const Vector3 to = _newTRS.position();
    // The arc peaks at a fifth of the distance: for 10 m the height is 2, and 4 * 2 * t * (1 - t)
    // gives 1.5 at t = 0.25 and 2 at t = 0.5.
    const float height = math::Distance(from, to) / 5.0f;
    const EaseCurve ease = CurveEase(self->m_Jump_Curve);
    Ref<Transform> rig = player;
    Ref<Transform> point = &_newTRS;
    self->m_Move = tween::Virtual(0, 1, kJumpTime,
                                  [rig, from, to, height, ease](float t) {
                                      Transform* p = rig.Get();
                                      if (!p) return;
                                      // The curve shapes only the travel from start to target; the
                                      // arc uses the raw t, which is why the tween itself stays
                                      // linear. LerpUnclamped lets a curve overshoot the target.
                                      const float e = ease(t);
                                      p->SetPosition(math::LerpUnclamped(from, to, e) +
                                                     math::Up * (4 * height * t * (1 - t)));
                                  })
                       .SetEase(Ease::Linear)
                       .SetTarget(self)
                       .OnComplete([self, point] {
                           if (Transform* p = self->m_Player.Get()) self->Effect(p->position());
                           if (Transform* at = point.Get()) self->Record(*at);
                       });
}
