/*
 * Turns a hit on the starter into the beginning of a wave, and switches its looks and its
 * readiness together. An accepted hit calls the manager, turns the colliders off and lets GoAway
 * deactivate the object shortly after. When the manager activates the object again, OnEnable
 * restores the colliders, and SetLockMeshActive then disarms or arms it.
 */
#include "waves/WaveStarter.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"
#include "platform/scene/FindObjects.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

void WaveStarter::Reflect(platform::Registrar<WaveStarter>& r) {
    GATEHOLD_FIELDS(r, m_Manager, m_IsActive, _debugLock, m_SoundDestroy, m_SoundAppear, m_FX_Break,
                    m_FX_Close, m_LockMesh);
    r.Method("SetLockMeshActive", &WaveStarter::SetLockMeshActive);
    r.Method("SetLockActive", &WaveStarter::SetLockActive);
    // False makes OnDamageTaken ignore hits; true lets them through.
    r.Method("SetDebugLock", &WaveStarter::SetDebugLock);
}

void WaveStarter::Awake() {
    if (!m_Manager) m_Manager = FindFirstObjectOfType<WavesManagerTwo>();
}

void WaveStarter::OnEnable() {
    SetCollidersEnabled(true);
    // Only while still disarmed: a true end inside these 2 s has armed it and shown them again.
    Invoke(kCloseEffectsDelay, [this] {
        if (m_IsActive) return;
        for (auto& fx : m_FX_Close)
            if (GameObject* go = fx.Get()) go->SetActive(false);
    });
}

void WaveStarter::OnDamageTaken(float, Transform*, DamageType, const Vector3&) {
    // m_IsWaveStarted closes the countdown too, so two hits in one step start one wave.
    if (!_debugLock || WavesManagerTwo::WaveIsRunning || WavesManagerTwo::m_IsWaveStarted ||
        !m_IsActive)
        return;
    Debug::Log("Begin Wave !", this);
    if (WavesManagerTwo* manager = m_Manager.Get()) manager->BeginCurrentWave();
    SetCollidersEnabled(false);
    // The name is what IsInvoking looks up, so a further hit before the delay has passed does not
    // queue a second GoAway.
    if (!IsInvoking("GoAway"))
        Invoke(
            kHideDelay, [this] { GoAway(); }, "GoAway");
}

// The break effect is moved to each live closing effect in turn, so with several of them the last
// decides where it stands. Deactivation comes last, after the positions have been read.
void WaveStarter::GoAway() {
    if (m_SoundDestroy.IsValid()) m_SoundDestroy.Play();
    for (auto& fx : m_FX_Close) {
        GameObject* close = fx.Get();
        if (!close) continue;
        if (GameObject* effect = m_FX_Break.Get()) {
            effect->transform()->SetPositionAndRotation(close->transform()->position(),
                                                        close->transform()->rotation());
        }
    }
    gameObject()->SetActive(false);
}

// Meshes, closing effects and m_IsActive change together, so the starter looks armed exactly when
// hits count. Disarming through here also plays the destroy sound, by way of SetLockActive.
void WaveStarter::SetLockMeshActive(bool active) {
    for (auto& mesh : m_LockMesh)
        if (MeshRenderer* r = mesh.Get()) r->SetEnabled(active);
    if (active && m_SoundAppear.IsValid()) m_SoundAppear.Play();
    for (auto& fx : m_FX_Close) {
        GameObject* go = fx.Get();
        if (!go) continue;
        go->SetActive(active);
        if (active)
            if (auto* ps = go->GetComponent<ParticleSystem>()) ps->Play(true);
    }
    SetLockActive(active);
}

void WaveStarter::SetLockActive(bool active) {
    m_IsActive = active;
    if (!active && m_SoundDestroy.IsValid()) m_SoundDestroy.Play();
}

void WaveStarter::SetCollidersEnabled(bool value) {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
        c->SetEnabled(value);
}
