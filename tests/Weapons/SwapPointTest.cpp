// Weapon swap points: buying once with the wallet (exactly affordable, too expensive, a
// confirmation during the punch), switching back for free to an owned gun with the dissolve, a
// point preset as bought, a punch that is killed, and a point without its weapon.
#include <gtest/gtest.h>

#include <string>

#include "Weapons/CallbackHolder.h"
#include "Weapons/ProjectileFixture.h"
#include "Weapons/WeaponSwapPoint.h"
#include "hub/ApplySkin.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"
#include "scoring/Wallet.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;
using Weapons::CallbackHolder;
using Weapons::WeaponSwapPoint;

// Runs weapon swap points against a real wallet, gun holder and sound log. The fixture puts an old
// gun in the holder, Point builds a configured swap point, and Confirm presses its single menu
// entry as a player would. The tests then compare money, the stored gun, active flags and the
// dissolve value, advancing time to step through the animations. Plays counts the play events
// logged under one sound name, which shows that a cue sounded exactly once.
int Plays(const std::string& name) {
    int n = 0;
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == name) ++n;
    return n;
}

// The constructor fills the holder before a test adds its point, so each point starts with another
// gun in place. The wallet's amount is left to the tests.
class SwapPointTest : public ProjectileWorld {
  protected:
    SwapPointTest() {
        platform::LoadErrors errors;
        // The four names match the cues that Point assigns, so Plays can tell the outcomes apart.
        engine().Service<platform::AudioSystem>().LoadRegistryFromText(
            R"({"Buy": {"length": 0.2}, "Cant": {"length": 0.2}, "Already": {"length": 0.2},
                "Switch": {"length": 0.2}})",
            "sounds.json", errors);
        wallet = Create("Wallet")->AddComponent<Wallet>();
        skin = std::make_shared<SkinList>();
        holder = Create("GunHolder")->AddComponent<CallbackHolder>();
        holder->transform()->SetPosition({0.3f, 1, 0.2f});
        // The gun the player had before.
        oldGun = Gun("OldGun");
        // Gun returns an inactive object, and the gun in the holder has to be active for the tests
        // to see it being switched off.
        oldGun->SetActive(true);
        holder->StoreObject(oldGun);
    }

    // A gun template (in the library) with a skin whose material dissolves.
    GameObject* Gun(const std::string& name) {
        GameObject* go = Create(name);
        go->SetActive(false);
        go->AddComponent<platform::BoxCollider>()->SetSize({0.1f, 0.1f, 0.3f});
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<platform::xr::Grabbable>();
        auto* mesh = go->AddComponent<platform::MeshRenderer>();
        // Every gun points at the fixture's one material, so a test that reads the dissolve adds
        // _Cutoff to it before calling Point.
        mesh->SetSharedMaterial(&material);
        auto* s = go->AddComponent<ApplySkin>();
        s->m_Skinlist = platform::RecordRef<SkinList>(skin, "records/skins/gun.json");
        s->m_TargetMat = mesh;
        return go;
    }

    // Builds the point inactive, sets its fields, then activates it and runs one frame, so it is
    // initialised when returned. Passing bought as true presets the purchase; passing withWeapon
    // as false leaves the template unset.
    WeaponSwapPoint* Point(int cost, bool bought = false, bool withWeapon = true) {
        GameObject* tpl = Gun("RifleTpl");
        // The template lives in the library scene, apart from the played one; tests reach the
        // point's own gun through weapon().
        engine().MoveGameObjectToScene(*tpl, engine().Library());
        GameObject* go = Create("SwapPoint");
        go->SetActive(false);
        go->transform()->SetPosition({3, 1, 5});
        auto* p = go->AddComponent<WeaponSwapPoint>();
        p->m_Type = "Weapon";
        p->m_UpgradeCost = cost;
        p->m_Bought = bought;
        if (withWeapon) p->m_NewWeapon = platform::Template(tpl);
        p->m_WeaponHolder = holder;
        p->m_Txt = Create("Price", go->transform())->AddComponent<platform::TextMesh>();
        p->m_BuySound = platform::SoundEffect("Buy");
        p->m_CantBuySound = platform::SoundEffect("Cant");
        p->m_AlreadyBuySound = platform::SoundEffect("Already");
        p->m_OnSwitchSound = platform::SoundEffect("Switch");
        go->SetActive(true);
        Frame();  // Init runs before its first frame
        return p;
    }
    // Reads how far a gun is dissolved: 1 is fully gone, 0 is whole. The material needs a _Cutoff
    // value for this to mean anything.
    float Dissolve(GameObject* gun) {
        return gun->GetComponent<platform::MeshRenderer>()->material()->GetFloat("_Cutoff");
    }
    bool Confirm(WeaponSwapPoint* p) {
        std::span<const MenuInfo> entries = p->GetMenuInfo();
        EXPECT_EQ(entries.size(), 1u);
        // A failed EXPECT does not stop the test, so the empty check keeps entries[0] from being
        // read out of range.
        return !entries.empty() && entries[0].m_ConfirmDelegate();
    }

    Wallet* wallet = nullptr;
    std::shared_ptr<SkinList> skin;
    platform::Material material;
    CallbackHolder* holder = nullptr;
    GameObject* oldGun = nullptr;
};

TEST_F(SwapPointTest, ExactlyAffordableBuysAndTheGunReplacesTheOneInTheHolder) {
    material.floats.Add("_Cutoff", 0);
    WeaponSwapPoint* p = Point(100);
    ASSERT_NE(p->weapon(), nullptr);
    EXPECT_FALSE(p->weapon()->activeSelf());  // not bought yet
    EXPECT_EQ(p->m_Txt->text, "100");
    // Equal to the price, so a comparison that demanded more than the cost would refuse here.
    wallet->p_Money = 100;
    EXPECT_TRUE(Confirm(p));
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 0);
    EXPECT_TRUE(p->m_Bought);
    EXPECT_EQ(p->m_Txt->text, "");
    EXPECT_EQ(holder->m_ObjectStored, p->weapon());
    EXPECT_TRUE(p->weapon()->activeSelf());
    EXPECT_FALSE(oldGun->activeSelf());
    EXPECT_EQ(Plays("Buy"), 1);
    EXPECT_EQ(Plays("Switch"), 1);
    // A new gun materialises over 0.6 s.
    EXPECT_FLOAT_EQ(Dissolve(p->weapon()), 1);
    // Just past the 0.6 s, so the last step of the tween has been applied.
    RunFor(0.62f);
    EXPECT_FLOAT_EQ(Dissolve(p->weapon()), 0);
}

TEST_F(SwapPointTest, TooLittleMoneyWobblesRefusesAndChangesNothingElse) {
    WeaponSwapPoint* p = Point(150);
    // One short of the price, the closest whole amount that must be refused.
    wallet->p_Money = 149;
    EXPECT_FALSE(Confirm(p));
    EXPECT_TRUE(p->m_IsLock);
    EXPECT_FALSE(Confirm(p));  // during the wobble: ignored
    // Two confirmations but one sound: the second was dropped by the lock and not refused again.
    EXPECT_EQ(Plays("Cant"), 1);
    Frames(5);
    EXPECT_NE(p->transform()->eulerAngles(), Vector3(0));  // the rotation punch
    // Long enough for the punch to end, which must both release the lock and bring the rotation
    // back to zero.
    RunFor(0.45f);
    EXPECT_FALSE(p->m_IsLock);
    EXPECT_NEAR(platform::math::Distance(p->transform()->eulerAngles(), Vector3(0)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 149);
    EXPECT_FALSE(p->m_Bought);
    EXPECT_EQ(holder->m_ObjectStored, oldGun);
    EXPECT_TRUE(oldGun->activeSelf());
}

TEST_F(SwapPointTest, AnOwnedGunComesBackFreeAfterTheOtherDissolvesAndAnswersFalse) {
    material.floats.Add("_Cutoff", 0);
    WeaponSwapPoint* first = Point(50);
    wallet->p_Money = 50;
    ASSERT_TRUE(Confirm(first));
    // Outlasts the 0.6 s materialising, so the purchase's own animation cannot mix with the switch
    // below.
    RunFor(0.7f);
    // Another gun goes in by other means (another point); the first is switched back to.
    GameObject* other = Gun("Other");
    other->SetActive(true);
    oldGun->SetActive(false);
    first->weapon()->SetActive(false);
    // The holder now stores a gun the point did not put there, while the point still counts as
    // bought.
    holder->StoreObject(other);
    // False does not mean that nothing happened: the switch goes ahead, but no purchase was made.
    // The wallet is already at 0 after paying 50, so a second charge could not be met.
    EXPECT_FALSE(Confirm(first));
    EXPECT_EQ(Plays("Already"), 1);
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 0);
    // The one in the holder dissolves first (0.5 s), then the owned gun materialises.
    EXPECT_TRUE(other->activeSelf());
    // Inside the 0.5 s dissolve, where the outgoing gun must be partly gone. The next 0.25 s bring
    // the total to 0.55 s, past the moment of the exchange.
    RunFor(0.3f);
    EXPECT_GT(Dissolve(other), 0);
    RunFor(0.25f);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(holder->m_ObjectStored, first->weapon());
    EXPECT_TRUE(first->weapon()->activeSelf());
}

TEST_F(SwapPointTest, APresetPurchaseIsInTheHolderAtStartWithoutCharging) {
    // Far below the price of 500, so the gun can only be in the holder because of the preset.
    wallet->p_Money = 10;
    WeaponSwapPoint* p = Point(500, true);
    EXPECT_EQ(holder->m_ObjectStored, p->weapon());
    EXPECT_TRUE(p->weapon()->activeSelf());
    EXPECT_FALSE(oldGun->activeSelf());
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 10);
    EXPECT_EQ(p->m_Txt->text, "");
}

TEST_F(SwapPointTest, AKilledPunchStillFreesThePoint) {
    WeaponSwapPoint* p = Point(500);
    EXPECT_FALSE(Confirm(p));
    ASSERT_TRUE(p->m_IsLock);
    // No frame runs between the kill and the check, so the lock must be released by the kill
    // itself and not by the punch reaching its end. Otherwise the point would ignore every later
    // confirmation.
    platform::tween::KillAll(*p->transform());
    EXPECT_FALSE(p->m_IsLock);
}

TEST_F(SwapPointTest, APointWithoutItsWeaponIsInertWithOneWarning) {
    // Well above the price, so the refusal cannot come from a lack of money.
    wallet->p_Money = 1000;
    WeaponSwapPoint* p = Point(100, false, false);
    EXPECT_TRUE(p->GetMenuInfo().empty());
    EXPECT_TRUE(
        log().Contains("Weapon swap point without a weapon template or holder gives "
                       "nothing: SwapPoint",
                       platform::LogLevel::Warning));
    // Called directly because the empty menu offers no delegate to confirm with.
    EXPECT_FALSE(p->UpgradeWeapon());
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 1000);  // nothing to give, nothing charged
    EXPECT_EQ(holder->m_ObjectStored, oldGun);
}

}  // namespace
}  // namespace gatehold::test
