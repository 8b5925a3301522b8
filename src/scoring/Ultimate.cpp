/*
 * Fires pooled projectiles from a held weapon and fades the weapon in on each activation. Awake
 * gathers the renderers that OnEnable and OnDisable use to start and kill the fade, while Start
 * finds the grabbable and the animator. Each frame Update has GetFiring work out which hand is
 * pulling the trigger, advances the shot clock and calls Fire when the interval has passed. Fire
 * relies on the hand flags set just before to choose the controller that vibrates.
 */
#include "scoring/Ultimate.h"

#include "Weapons/Projectile.h"
#include "core/DynamicPooledObject.h"
#include "core/HapticFeedback.h"
#include "interaction/ControllerInput.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

using namespace platform;
using platform::xr::Button;
using platform::xr::Controller;

void Ultimate::Reflect(platform::Registrar<Ultimate>& r) {
    r.Field("m_Munitions", &Ultimate::m_Munitions);
    r.Field("m_TimeBetweenShots", &Ultimate::m_TimeBetweenShots);
    r.Field("m_FiringRatio", &Ultimate::m_FiringRatio);
    r.Field("m_MunitionSocket", &Ultimate::m_MunitionSocket);
    r.Field("m_SoundFire", &Ultimate::m_SoundFire);
    r.Field("m_DissolveDuration", &Ultimate::m_DissolveDuration);
    r.Field("ParticleEffect", &Ultimate::ParticleEffect);
    r.Validate([](Ultimate& u, const DataNode& node, LoadContext& ctx) {
        if (!u.m_Munitions.isValid())
            ctx.Tolerated(node.Member("m_Munitions"),
                          "an ultimate weapon needs \"m_Munitions\", the pool it fires from");
        if (!u.m_MunitionSocket && node.Member("m_MunitionSocket").IsMissing())
            ctx.Tolerated(node, "an ultimate weapon needs \"m_MunitionSocket\", its muzzle");
    });
}

void Ultimate::Awake() {
    // Collected here rather than before the first frame: the first activation comes before it.
    m_Renderers.clear();
    std::vector<MeshRenderer*> meshes;
    gameObject()->GetComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes)
        m_Renderers.emplace_back(m);
    std::vector<SkinnedMeshRenderer*> skinned;
    gameObject()->GetComponentsInChildren(skinned, true);
    for (SkinnedMeshRenderer* s : skinned)
        m_Renderers.emplace_back(s);
    // One tween slot per renderer, matched by index. OnEnable writes to these slots without a
    // bounds check, so both lists must keep the same length.
    m_Materialise.resize(m_Renderers.size());
}

void Ultimate::OnEnable() {
    // Renderers that are gone or have no material are skipped, and their slot keeps its former
    // tween.
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        if (Renderer* r = m_Renderers[i].Get())
            if (Material* m = r->material())
                m_Materialise[i] = tween::MaterialFloat(*m, "_Amount", 0, m_DissolveDuration);
}

void Ultimate::OnDisable() {
    // Tweens run on while their target is inactive; a weapon put away would otherwise finish
    // materialising out of sight.
    for (Tween& t : m_Materialise)
        t.Kill();
}

// Without a grabbable no holder can be known, so the component switches itself off; a missing
// animator costs only the animation.
void Ultimate::Start() {
    m_Grabbable = GetComponentInChildren<xr::Grabbable>(true);
    if (!m_Grabbable) {
        Debug::LogError("No grabbable found for this ultimate !", this);
        SetEnabled(false);
        return;
    }
    m_Animator = GetComponentInChildren<Animator>(true);
    if (!m_Animator) Debug::LogWarning("No animator foud for this ultimate !", this);
}

void Ultimate::GetFiring() {
    const xr::Grabbable* grab = m_Grabbable.Get();
    const xr::Grabber* holder = grab ? grab->grabbedBy() : nullptr;
    const xr::XrInput* input = xr::XrInput::Current();
    // Cleared before the early return, so a weapon that was let go, or a frame without input,
    // stops firing at once.
    m_FiringR = m_FiringL = false;
    if (!holder || !input) return;
    // The level's hands, as the controller input knows them; the holder's own controller when
    // there is none.
    bool right = holder->controller == Controller::Right;
    bool left = holder->controller == Controller::Left;
    // When a ControllerInput exists its answer replaces the one above entirely: a holder that is
    // neither of its two grabbers fires with no hand, whatever its own controller says.
    if (const ControllerInput* ci = ControllerInput::Instance()) {
        right = holder == ci->m_rightGrabber.Get();
        left = holder == ci->m_leftGrabber.Get();
    }
    m_FiringR = right && input->Get(Button::IndexTrigger, Controller::Right);
    m_FiringL = left && input->Get(Button::IndexTrigger, Controller::Left);
}

void Ultimate::Update() {
    GetFiring();
    // The clock also runs while the trigger is up, and it starts at 9999, so the first pull fires
    // without waiting.
    m_TimeSinceLastShot += Time::deltaTime();
    if ((m_FiringR || m_FiringL) && m_TimeSinceLastShot >= m_TimeBetweenShots) {
        // Starts again from 0 instead of carrying the excess over: with an interval of 0.5 s and
        // frames of 0.3 s, shots come every 0.6 s. There is at most one shot per frame.
        m_TimeSinceLastShot = 0;
        Fire();
    }
}

void Ultimate::Fire() {
    // The muzzle first: a projectile taken from the pool and never fired would never go back.
    if (Transform* muzzle = m_MunitionSocket.Get()) {
        if (GameObject* shot = m_Munitions.Get()) {
            shot->transform()->SetPositionAndRotation(muzzle->position(), muzzle->rotation());
            // A pooled object that is no projectile is put back for reuse immediately, since
            // nothing would fire it and return it later.
            if (auto* p = shot->GetComponent<Weapons::Projectile>())
                p->Fire(1, m_FiringRatio, true, nullptr);
            else if (auto* pooled = shot->GetComponent<DynamicPooledObject>())
                pooled->SetForReuse();
        }
    } else if (!m_WarnedNoSocket) {
        // Remembered per weapon, so holding the trigger logs this once and not at every shot.
        m_WarnedNoSocket = true;
        Debug::LogWarning("Ultimate without a munition socket fires nothing: " + gameObject()->name,
                          this);
    }
    // From here on the feedback does not depend on a projectile having left: pulse, animation,
    // effect and sound also come without a muzzle or with nothing from the pool.
    if (HapticFeedback* h = HapticFeedback::Instance())
        h->Vibrate(m_FiringR ? Controller::Right : Controller::Left, kPulseTime, kPulseAmplitude);
    if (Animator* a = m_Animator.Get()) a->SetTrigger("Fire");
    if (ParticleSystem* fx = ParticleEffect.Get()) fx->Play(true);
    m_SoundFire.AttachTo(transform());
    m_SoundFire.Play();
}
