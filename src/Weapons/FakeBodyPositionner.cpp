#include "Weapons/FakeBodyPositionner.h"

#include "Weapons/CallbackHolder.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

using namespace platform;

namespace Weapons {

void FakeBodyPositionner::Reflect(platform::Registrar<FakeBodyPositionner>& r) {
    GATEHOLD_FIELDS(r, m_Head, offset, m_WeaponHolderBow, m_WeaponHolderGun, m_LeftHandAnchor,
                    m_RightHandAnchor);
}

namespace {
void PlaceAt(CallbackHolder* holder, const Transform* anchor) {
    if (!holder || !anchor) return;
    holder->transform()->SetPositionAndRotation(anchor->position(), anchor->rotation());
}
}  // namespace

void FakeBodyPositionner::Start() {
    if (!m_Head)
        if (Camera* camera = Camera::main()) m_Head = camera->transform();
    if (!m_Head) SetEnabled(false);
}

void FakeBodyPositionner::Update() {
    const Transform* head = m_Head.Get();
    if (!head) return;
    // The body first: holders that hang below it are then still placed at the hands.
    Transform* body = transform();
    // Far from the head before it follows: the player was carried off (a teleport), so it turns
    // at once.
    const bool near = math::Distance(body->position(), head->position()) < kSnapDistance;
    body->SetPosition(head->position() - offset);
    Vector3 facing = head->forward();
    facing.y = 0;
    if (math::SqrMagnitude(facing) > 0) {
        const Quaternion target = math::LookRotation(facing, math::Up);
        body->SetRotation(
            near ? math::Slerp(body->rotation(), target, Time::unscaledDeltaTime() * kTurnRate)
                 : target);
    }
    const bool left = PlayerHandsManager::IsLeftHanded;
    PlaceAt(m_WeaponHolderBow.Get(), left ? m_RightHandAnchor.Get() : m_LeftHandAnchor.Get());
    PlaceAt(m_WeaponHolderGun.Get(), left ? m_LeftHandAnchor.Get() : m_RightHandAnchor.Get());
}

}  // namespace Weapons
