/*
 * Runs the landing as a chain: Start seats the rig, aims the pod and starts the fall, the end of
 * the fall calls OnPodLand, and that starts EndAnim for the delayed release. What Start takes
 * away, the inputs and the holders' weapons, only EndAnim gives back, so each path through Start
 * has to reach OnPodLand. Hands and SetHolders both work from m_Player and do nothing useful until
 * it is set.
 */
#include "SceneManagement/DropPodManager.h"

#include <vector>

#include "Enemies/EnemySpawner.h"
#include "Weapons/CallbackHolder.h"
#include "core/HapticFeedback.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "scoring/UIPlayers.h"

using namespace platform;

void DropPodManager::Reflect(platform::Registrar<DropPodManager>& r) {
    GATEHOLD_FIELDS(r, m_PodMover, m_PodDisplay, m_PodEnd, m_PlayerHolder, m_PodFallLength,
                    m_PodLandVibrationLength, m_LandVibration, m_ShakeStrength, OnLanded, m_Player,
                    m_Anim, m_PodParticles, m_PodSoundDrop);
}

namespace {
constexpr float kFallRumble = 0.1f;
constexpr int kVibrato = 10;
constexpr float kRandomness = 90;
}  // namespace

PlayerHandsManager* DropPodManager::Hands() const {
    Transform* rig = m_Player.Get();
    return rig ? rig->gameObject()->GetComponent<PlayerHandsManager>() : nullptr;
}

void DropPodManager::SetHolders(bool shown) {
    Transform* rig = m_Player.Get();
    if (!rig) return;
    for (Weapons::CallbackHolder* holder :
         rig->gameObject()->GetComponentsInChildren<Weapons::CallbackHolder>())
        if (shown)
            holder->ActivateObject();
        else
            holder->StoreAndHideObject(false);
}

void DropPodManager::Start() {
    // An assigned rig wins over the tagged one. This comes first because the seating, the holders
    // and the inputs below are all reached through m_Player.
    if (!m_Player)
        if (GameObject* tagged = GameObject::FindWithTag("Player")) m_Player = tagged->transform();
    Transform* rig = m_Player.Get();
    if (rig && m_PlayerHolder) {
        rig->SetParent(m_PlayerHolder.Get(), true);
        rig->SetLocalPosition(Vector3(0));
    }
    SetHolders(false);

    Transform* mover = m_PodMover.Get();
    if (!m_FacingTransform)
        if (EnemySpawner* spawner = FindFirstObjectOfType<EnemySpawner>())
            m_FacingTransform = spawner->transform();
    if (mover && m_FacingTransform) {
        mover->LookAt(m_FacingTransform->position());
        // Only the yaw of the look-at is kept, so the pod stays upright however far below or above
        // it the spawner lies.
        mover->SetRotation(math::Euler(0, mover->eulerAngles().y, 0));
    }

    if (mover) m_PodSoundDrop.AttachTo(mover);
    m_PodSoundDrop.Play();
    if (GameObject* trail = m_PodParticles.Get()) {
        // The trail comes from a pool, so its parent, position and rotation are set here and not
        // taken as they come.
        _PodPart = trail;
        if (Transform* display = m_PodDisplay.Get()) {
            trail->transform()->SetParent(display, false);
            trail->transform()->SetLocalPosition(Vector3(0));
            trail->transform()->SetLocalRotation(math::Euler(0, 90, 0));
        }
        if (ParticleSystem* particles = trail->GetComponent<ParticleSystem>()) particles->Play();
    }

    if (PlayerHandsManager* hands = Hands()) hands->m_CanUseInputs = false;
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->VibrateBoth(m_PodFallLength, kFallRumble);

    // With nothing to move or nowhere to go there is no fall to wait for. Landing at once still
    // leads to EndAnim, without which the inputs and holders switched off above would stay off.
    if (!mover || !m_PodEnd) {
        OnPodLand();
        return;
    }
    Sequence fall = tween::NewSequence();
    // Linear easing keeps the speed constant: with the default 10 s the pod is halfway down after
    // 5 s. The shake joined below has the same length, so it does not delay the landing.
    fall.Append(tween::Move(*mover, m_PodEnd->position(), m_PodFallLength).SetEase(Ease::Linear));
    if (Transform* display = m_PodDisplay.Get())
        fall.Join(tween::ShakeRotation(*display, m_PodFallLength, m_ShakeStrength, kVibrato,
                                       kRandomness, true));
    fall.SetTarget(this).OnComplete([this] { OnPodLand(); });
}

void DropPodManager::OnPodLand() {
    // The method is public as well as the fall's callback; a second pass would start another
    // EndAnim and run OnLanded twice.
    if (m_Landed) return;
    m_Landed = true;
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->VibrateBoth(m_LandVibration, m_PodLandVibrationLength, 1);
    // The shake lasts 2.5 s, less than the 4 s before EndAnim deactivates the pod, so it can play
    // out.
    if (Transform* display = m_PodDisplay.Get())
        tween::ShakeRotation(*display, kLandShake, m_ShakeStrength, kVibrato, kRandomness, true);
    if (Animator* anim = m_Anim.Get()) anim->SetTrigger("Open");
    if (Transform* rig = m_Player.Get()) {
        // The rig leaves its holder before it changes scene, and well before EndAnim: a rig still
        // under the pod would go inactive with it.
        rig->SetParent(nullptr, true);
        SceneManager& scenes = SceneManager::Get();
        if (Scene* base = scenes.baseScene())
            scenes.MoveGameObjectToScene(*rig->gameObject(), *base);
    }
    StartCoroutine(EndAnim());
}

Routine DropPodManager::EndAnim() {
    co_await WaitForSeconds(kReleaseDelay);
    // The rest of this step runs although the object goes inactive: routines stop at their
    // next wait.
    gameObject()->SetActive(false);
    // Inputs return before the OnLanded listeners are invoked, and the weapons after them.
    if (PlayerHandsManager* hands = Hands()) hands->m_CanUseInputs = true;
    if (UIPlayers* jingles = UIPlayers::Instance()) jingles->PlayBegin();
    OnLanded.Invoke();
    SetHolders(true);
}
