/*
 * Keeps sockets filled with pooled objects and counts what is left to give. Update first lets the
 * fabrication timer raise the stock, then checks whether the last object was taken, then tries to
 * place another and shows the count. SpawnObject remembers the placed object in m_CurrentObj and
 * calls OnSpawnObject, the hook Combinator overrides. TriggerArrowBonus clears the sockets and
 * swaps in another pool and limited count.
 */
#include "Weapons/Distributor.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/xr/Grabbable.h"

using namespace platform;

namespace Weapons {

void Distributor::Reflect(platform::Registrar<Distributor>& r) {
    GATEHOLD_FIELDS(r, m_MainSocket, m_TextDisplay, m_PoolObject, m_NbObjMax, m_FabricationTime,
                    m_LimitedMode, m_OnGrabSound);
    r.Validate([](Distributor& d, const DataNode& node, LoadContext& ctx) {
        // The reference resolves after validation: the data must name it.
        if (!node.Has("m_MainSocket"))
            ctx.Tolerated(node,
                          "a dispenser needs \"m_MainSocket\", whose children are its "
                          "sockets");
        if (!d.m_PoolObject.isValid())
            ctx.Tolerated(node, "a dispenser needs \"m_PoolObject\", the pool it hands out");
    });
}

void Distributor::Awake() {
    m_Sockets.clear();
    if (Transform* main = m_MainSocket.Get())
        for (Transform* child : main->children())
            m_Sockets.emplace_back(child);
    if (m_Sockets.empty())
        Debug::LogWarning("Dispenser without sockets hands nothing out: " + gameObject()->name,
                          this);
}

void Distributor::Update() {
    if (m_NbObCurrent < m_NbObjMax) {
        // The timer runs only below the maximum, so a full dispenser holds it and the wait resumes
        // from there once an object is taken.
        m_time -= Time::deltaTime();
        if (m_time < 0) {
            ++m_NbObCurrent;
            m_time = m_FabricationTime;
        }
    }

    // Only the last object put out is watched.
    if (GameObject* current = m_CurrentObj.Get()) {
        // A grabbable counts as taken when a hand holds it, another object when it becomes
        // inactive. Clearing m_CurrentObj keeps the same object from being subtracted again next
        // frame.
        if (m_GrabbableOBJ) {
            if (const xr::Grabbable* grab = m_Grabbable.Get(); grab && grab->isGrabbed()) {
                m_CurrentObj = nullptr;
                m_Grabbable = nullptr;
                --m_NbObCurrent;
                m_OnGrabSound.Play();
            }
        } else if (!current->activeInHierarchy()) {
            // Detaching rids the socket of this child; SpawnObject treats only a childless socket
            // as free.
            current->transform()->SetParent(nullptr, true);
            m_CurrentObj = nullptr;
            --m_NbObCurrent;
        }
    }

    // Tried every frame, placing at most one object each time, so three free sockets take three
    // frames to fill; with none free SpawnObject just returns.
    if ((!m_LimitedMode && m_NbObCurrent > 0 && m_NbObCurrent <= m_NbObjMax) ||
        (m_LimitedMode && m_BonusArrowLeft > 0))
        SpawnObject();
    ShowCount(m_LimitedMode ? m_BonusArrowLeft : m_NbObCurrent);
}

void Distributor::ShowCount(int count) const {
    if (Text* text = m_TextDisplay.Get()) text->SetText(std::to_string(count));
}

void Distributor::SpawnObject(Transform* socket) {
    if (!socket)
        for (const Ref<Transform>& s : m_Sockets)
            if (Transform* t = s.Get(); t && t->childCount() == 0) {
                socket = t;
                break;
            }
    if (!socket) return;
    if (Animator* animator = GetComponent<Animator>()) animator->Play("SpawnArrow");
    GameObject* obj = m_PoolObject.Get();
    // Without an object from the pool nothing is spent, and Update tries again next frame.
    if (!obj) return;
    Transform* t = obj->transform();
    t->SetParent(socket, false);
    t->SetLocalPosition(math::Zero);
    t->SetLocalRotation(math::Identity());
    xr::Grabbable* grab = obj->GetComponent<xr::Grabbable>();
    m_GrabbableOBJ = grab != nullptr;
    m_Grabbable = grab;
    if (grab)
        if (Rigidbody* body = obj->GetComponent<Rigidbody>()) {
            // Kinematic and at rest, so neither gravity nor speed left from an earlier use moves
            // it off the socket.
            body->SetIsKinematic(true);
            body->SetVelocity(math::Zero);
            body->SetAngularVelocity(math::Zero);
        }
    // The limited count drops on placing, while m_NbObCurrent drops only when Update sees the
    // object taken.
    if (m_LimitedMode) --m_BonusArrowLeft;
    m_CurrentObj = obj;
    // Comes after m_CurrentObj is set because Combinator's override reads it.
    OnSpawnObject();
}

void Distributor::TriggerArrowBonus(const PooledObject& _pool, int _count, const Color& _color) {
    for (const Ref<Transform>& s : m_Sockets) {
        Transform* socket = s.Get();
        if (!socket) continue;
        // Children leave the list as they are detached: take the first until none is left.
        while (socket->childCount() > 0) {
            Transform* waiting = socket->GetChild(0);
            waiting->SetParent(nullptr, true);
            waiting->gameObject()->SetActive(false);
        }
    }
    // The new count decides spawning only in m_LimitedMode, which is not switched on here.
    m_PoolObject = _pool;
    m_BonusArrowLeft = _count;
    if (Text* text = m_TextDisplay.Get()) {
        text->SetText(std::to_string(_count));
        text->color = _color;
    }
}

}  // namespace Weapons
