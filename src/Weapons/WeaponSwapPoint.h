// WeaponSwapPoint: a pointable point of category "Weapon" where the player buys a gun once and
// afterwards switches back to it for free. Its one radial-menu entry (m_Info, with the price)
// confirms UpgradeWeapon: a purchase takes m_UpgradeCost from the wallet; the gun goes into the
// player's gun holder, replacing the one there (dematerialised and materialised with a dissolve
// when m_UseDissolve), with a punch of the point, a sound and an effect at the holder.
//
// A confirmation while the point's previous punch runs is ignored. An owned gun answers false
// after switching (the menu stays open, as it always has). A point without a weapon template or
// holder is inert, with one warning.
#pragma once

#include <span>
#include <string>

#include "core/PooledObject.h"
#include "interaction/MenuInfo.h"
#include "interaction/TargetPointLogic.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Template.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Material;
class SpriteRenderer;
class Text;
}  // namespace platform

namespace Weapons {

class CallbackHolder;

class WeaponSwapPoint : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<WeaponSwapPoint>& r);
    static constexpr float kPunchTime = 0.4f;
    static constexpr int kPunchVibrato = 10;
    static constexpr float kMaterialiseTime = 0.6f;
    static constexpr float kDematerialiseTime = 0.5f;

    int m_UpgradeCost = 0;
    bool m_Bought = false;
    platform::Template m_NewWeapon;
    platform::Ref<CallbackHolder> m_WeaponHolder;
    MenuInfo m_Info;
    platform::Ref<platform::SpriteRenderer> m_Sprite;
    platform::Ref<platform::SpriteRenderer> m_Bg_Sprite;
    platform::Ref<platform::Text> m_Txt;
    platform::Ref<platform::GameObject> m_Display;
    bool deactivateDisplay = false;
    bool m_UseDissolve = true;
    std::string m_DissolveParameter = "_Cutoff";
    bool m_StartHidden = true;
    platform::SoundEffect m_OnSwitchSound;
    PooledObject m_OnSwitchFX;
    platform::SoundEffect m_BuySound;
    platform::SoundEffect m_CantBuySound;
    platform::SoundEffect m_AlreadyBuySound;

    bool m_IsLock = false;  // a confirmation punch runs

    void Init() override;
    void SetWorldFeedBack(bool _active, bool _selected) override;
    std::span<const MenuInfo> GetMenuInfo() override;

    bool UpgradeWeapon();
    void SwitchWeapon(bool _newWeapon);

    // The gun this point gives (its own instance), or nullptr before Init.
    platform::GameObject* weapon() const { return m_Weapon.Get(); }

  private:
    void Setup();
    // A punch of the point; `m_IsLock` is cleared when it ends.
    void Punch(bool rotation);
    void PutIntoHolder(bool materialise);
    void Effect() const;
    // The weapon's skin material, which carries the dissolve float (nullptr without a skin).
    static platform::Material* SkinMaterial(platform::GameObject& weapon);

    platform::Ref<platform::GameObject> m_Weapon;
    MenuInfo m_Entry;
    bool m_Warned = false;
};

}  // namespace Weapons
