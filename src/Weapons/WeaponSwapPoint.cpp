/*
 * Carries one confirmation through to a gun in the holder. Init makes the point's own gun instance
 * up front, and later steps depend on that instance and the holder being there. GetMenuInfo hands
 * out an entry bound to UpgradeWeapon, which takes the lock, settles the money and calls
 * SwitchWeapon. That reaches PutIntoHolder either at once or when the leaving gun's dissolve tween
 * completes, while the end of the punch tween releases the lock.
 */
#include "Weapons/WeaponSwapPoint.h"

#include <string>

#include "Weapons/CallbackHolder.h"
#include "hub/ApplySkin.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "scoring/Wallet.h"

using namespace platform;

namespace Weapons {

void WeaponSwapPoint::Reflect(platform::Registrar<WeaponSwapPoint>& r) {
    r.Base<TargetPointLogic>();
    GATEHOLD_FIELDS(r, m_UpgradeCost, m_Bought, m_NewWeapon, m_WeaponHolder, m_Info, m_Sprite,
                    m_Bg_Sprite, m_Txt, m_Display, deactivateDisplay, m_UseDissolve,
                    m_DissolveParameter, m_StartHidden, m_OnSwitchSound, m_OnSwitchFX, m_BuySound,
                    m_CantBuySound, m_AlreadyBuySound);
    r.Method("UpgradeWeapon", &Weapons::WeaponSwapPoint::UpgradeWeapon);
    r.Validate([](WeaponSwapPoint& w, const DataNode& node, LoadContext& ctx) {
        // Both checks only report and leave the loaded values as they are; a missing template is
        // met again in Init, which then leaves m_Weapon empty.
        if (!w.m_NewWeapon)
            ctx.Tolerated(node, "a weapon swap point needs \"m_NewWeapon\", the weapon template");
        if (w.m_UpgradeCost < 0)
            ctx.Tolerated(node.Member("m_UpgradeCost"), "a price cannot be negative");
    });
}

void WeaponSwapPoint::Setup() {
    if (Text* t = m_Txt.Get()) t->SetText(m_Bought ? std::string() : std::to_string(m_UpgradeCost));
    if (SpriteRenderer* icon = m_Sprite.Get()) icon->sprite = m_Info.m_Sprite;
    if (SpriteRenderer* bg = m_Bg_Sprite.Get()) bg->color = m_Info.m_Color;
}

void WeaponSwapPoint::Init() {
    Setup();
    CallbackHolder* holder = m_WeaponHolder.Get();
    if (!m_NewWeapon || !holder) {
        if (!m_Warned)
            Debug::LogWarning(
                "Weapon swap point without a weapon template or holder gives "
                "nothing: " +
                    gameObject()->name,
                this);
        m_Warned = true;
    } else {
        // The instance is made even for a gun not yet bought and kept inactive, so a purchase only
        // has to place and show it.
        GameObject* weapon = Instantiate(m_NewWeapon);
        m_Weapon = weapon;
        weapon->SetActive(m_Bought);
        if (m_Bought) {
            // The gun already in the holder makes way, as a switch would have it.
            if (GameObject* previous = holder->m_LastObjectStored.Get();
                previous && previous != weapon)
                previous->SetActive(false);
            holder->StoreObject(weapon);
            // Hidden with the holder's other contents until the landing shows them.
            if (deactivateDisplay) weapon->SetActive(false);
        }
    }
    if (m_StartHidden) SetWorldFeedBack(false, false);
}

void WeaponSwapPoint::SetWorldFeedBack(bool _active, bool) {
    // The selected flag is ignored: only the display's visibility changes.
    SetShown(m_Display.Get(), _active);
}

std::span<const MenuInfo> WeaponSwapPoint::GetMenuInfo() {
    Setup();
    if (!m_Weapon) return {};
    // The delegate goes into a copy, so m_Info itself is left alone. The returned span points at
    // the m_Entry member, which the next call overwrites.
    m_Entry.CopyFrom(m_Info);
    m_Entry.m_ConfirmDelegate = ConfirmDelegate::Of<&WeaponSwapPoint::UpgradeWeapon>(this);
    return {&m_Entry, 1};
}

void WeaponSwapPoint::Punch(bool rotation) {
    Ref<WeaponSwapPoint> self(this);
    Transform& t = *transform();
    Tween punch = rotation
                      ? tween::PunchRotation(t, Vector3(0, 45, 0), kPunchTime, kPunchVibrato, 1)
                      : tween::PunchPosition(t, Vector3(0, 0.07f, 0), kPunchTime, kPunchVibrato, 1);
    // Completed or killed, the point takes confirmations again.
    punch.OnKill([self] {
        if (WeaponSwapPoint* p = self.Get()) p->m_IsLock = false;
    });
}

bool WeaponSwapPoint::UpgradeWeapon() {
    // Inert: nothing to give, so nothing is charged.
    if (!m_Weapon || !m_WeaponHolder || m_IsLock) return false;
    // Each outcome below calls Punch, whose OnKill clears the lock; a path that returned without
    // it would leave the point refusing confirmations.
    m_IsLock = true;
    if (m_Bought) {
        Punch(false);
        m_AlreadyBuySound.Play();
        SwitchWeapon(false);
        return false;
    }
    // The gun counts as bought only when the wallet accepts the price. m_Bought must be set before
    // Setup, which then blanks the label: at a cost of 250 it goes from "250" to empty.
    if (Wallet::SpendMoney(static_cast<float>(m_UpgradeCost))) {
        Punch(false);
        m_BuySound.Play();
        m_Bought = true;
        Setup();
        SwitchWeapon(true);
        return true;
    }
    Punch(true);
    m_CantBuySound.Play();
    return false;
}

Material* WeaponSwapPoint::SkinMaterial(GameObject& weapon) {
    const ApplySkin* skin = weapon.GetComponentInChildren<ApplySkin>(true);
    Renderer* renderer = skin ? skin->m_TargetMat.Get() : nullptr;
    return renderer ? renderer->material() : nullptr;
}

void WeaponSwapPoint::Effect() const {
    m_OnSwitchSound.Play();
    const CallbackHolder* holder = m_WeaponHolder.Get();
    if (GameObject* fx = m_OnSwitchFX.Get(); fx && holder)
        fx->transform()->SetPosition(holder->transform()->position());
}

void WeaponSwapPoint::PutIntoHolder(bool materialise) {
    // Fetched afresh, because this may run from a tween's completion 0.5 s after SwitchWeapon,
    // when the gun or the holder may be gone.
    GameObject* weapon = m_Weapon.Get();
    CallbackHolder* holder = m_WeaponHolder.Get();
    if (!weapon || !holder) return;
    if (GameObject* last = holder->m_LastObjectStored.Get(); last && last != weapon)
        last->SetActive(false);
    holder->StoreObject(weapon);
    weapon->SetActive(true);
    Effect();
    if (!materialise) return;
    if (Material* m = SkinMaterial(*weapon)) {
        // At 1 the gun is dissolved, at 0 it is whole. Setting 1 first gives the fade its start,
        // and running to 0 also restores a gun that an earlier switch left at 1.
        m->SetFloat(m_DissolveParameter, 1);
        tween::MaterialFloat(*m, m_DissolveParameter, 0, kMaterialiseTime).SetEase(Ease::OutCubic);
    }
}

void WeaponSwapPoint::SwitchWeapon(bool _newWeapon) {
    GameObject* weapon = m_Weapon.Get();
    CallbackHolder* holder = m_WeaponHolder.Get();
    if (!weapon || !holder) return;
    tween::PunchScale(*transform(), Vector3(0.1f), kPunchTime, kPunchVibrato, 1);
    weapon->transform()->SetPositionAndRotation(holder->transform()->position(),
                                                holder->transform()->rotation());
    GameObject* last = holder->m_LastObjectStored.Get();
    // Null when the holder is empty, already has this gun, or has one that is inactive or without
    // a skin material; with nothing to fade out, the new gun goes in at once.
    Material* leaving =
        last && last != weapon && last->activeInHierarchy() ? SkinMaterial(*last) : nullptr;
    // A purchase skips the old gun's fade but still materialises the new one when m_UseDissolve is
    // set. An owned gun replacing a visible one takes 0.5 s out and then 0.6 s in, about 1.1 s.
    if (!m_UseDissolve || _newWeapon || !leaving) {
        PutIntoHolder(m_UseDissolve);
        return;
    }
    // The owned gun comes back once the one in the holder has dissolved away.
    Ref<WeaponSwapPoint> self(this);
    tween::MaterialFloat(*leaving, m_DissolveParameter, 1, kDematerialiseTime)
        .SetEase(Ease::InCubic)
        .OnComplete([self] {
            if (WeaponSwapPoint* p = self.Get()) p->PutIntoHolder(true);
        });
}

}  // namespace Weapons
