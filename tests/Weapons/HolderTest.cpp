// Holders on the player's body and around the arena: storing and the glide home, a hand taking
// the object, the callback after a drop, hiding and showing for the drop pod (empty holders left
// alone), the weapon creator, the body that follows the head and hands, the upgrader, the
// dispenser's stock and sockets, the combinator absorbing arrows shot through it and the
// in-holster grab zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Weapons/CallbackHolder.h"
#include "Weapons/Combinator.h"
#include "Weapons/Distributor.h"
#include "Weapons/FakeBodyPositionner.h"
#include "Weapons/IUpgradable.h"
#include "Weapons/InHolsterGrabZone.h"
#include "Weapons/ProjectileFixture.h"
#include "Weapons/ShotGunArrow.h"
#include "Weapons/StuffHolder.h"
#include "Weapons/Upgrader.h"
#include "Weapons/WeaponCreator.h"
#include "hub/ApplySkin.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/InputSource.h"
#include "platform/xr/XrInput.h"
#include "scoring/Wallet.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;
using Weapons::CallbackHolder;
using Weapons::StuffHolder;
namespace math = platform::math;

// Runs holders without the rest of the game: a test builds items and holders through the helpers,
// stores an item, lets the shared hand grab or release it, and steps frames so that the holder
// reacts. Hand and items start at the same point, (0, 1, 2), so a grab needs no reach. Storing and
// hiding are checked straight after the call, while gliding, losing an object to the hand and its
// return are checked after frames have run. The dispenser and combinator tests add pools, since
// what they hand out comes from there.
class HolderTest : public ProjectileWorld {
  protected:
    HolderTest() {
        hand = Create("Hand")->AddComponent<platform::xr::Grabber>();
        hand->transform()->SetPosition({0, 1, 2});
    }
    // A grabbable item with a dynamic body at `at`.
    GameObject* Item(const std::string& name, const Vector3& at = {0, 1, 2}) {
        GameObject* go = Create(name);
        // Built inactive so that the body, collider and grabbable wake together, once the item is
        // complete.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        go->AddComponent<platform::BoxCollider>()->SetSize({0.1f, 0.1f, 0.3f});
        go->AddComponent<platform::Rigidbody>();
        go->AddComponent<platform::xr::Grabbable>();
        go->SetActive(true);
        return go;
    }
    // The component joins an active object, so it wakes before the caller gets it. Fields a test
    // sets afterwards work only where the holder reads them later; a setting needed at wake-up
    // calls for an inactive object, as in the creator test.
    template <class H = CallbackHolder>
    H* Holder(const Vector3& at = {1, 1, 0}) {
        GameObject* go = Create("Holder");
        go->transform()->SetPosition(at);
        return go->AddComponent<H>();
    }
    static platform::xr::Grabbable* Grab(GameObject* go) {
        return go->GetComponent<platform::xr::Grabbable>();
    }

    platform::xr::Grabber* hand = nullptr;
};

// Covers both halves of storing: parenting and the kinematic body take effect inside the call,
// while position, rotation and scale ease in over the following frames.
TEST_F(HolderTest, AStoredObjectIsAttachedKinematicAndGlidesIntoPlace) {
    auto* holder = Holder<StuffHolder>({1, 1, 0});
    holder->m_UseScale = true;
    // A yaw of 90 degrees turns +z into +x, which is the forward the item must end up with below.
    holder->transform()->SetRotation(math::Euler(0, 90, 0));
    GameObject* item = Item("Item", {0, 1, 2});
    holder->StoreObject(item);
    EXPECT_EQ(item->transform()->parent(), holder->transform());
    EXPECT_TRUE(item->GetComponent<platform::Rigidbody>()->isKinematic());
    EXPECT_TRUE(Grab(item)->kinematicOnRelease());
    EXPECT_TRUE(holder->m_ContainStuff);
    EXPECT_EQ(holder->m_LastObjectStored, item);

    // Each frame it covers 6 x dt of what is left.
    const float before = math::Distance(item->transform()->position(), {1, 1, 0});
    // From (0, 1, 2) to (1, 1, 0) is 2.236; one frame at 72 Hz covers 6/72 of that, which leaves
    // about 2.050.
    Frame();
    const float after = math::Distance(item->transform()->position(), {1, 1, 0});
    EXPECT_NEAR(after, before * (1 - 6.0f / 72), 1e-4f);
    RunFor(2);
    // Pure easing would leave far less than this after 2 s, so the limit also admits a glide that
    // stops about a centimetre short.
    EXPECT_LT(math::Distance(item->transform()->position(), {1, 1, 0}), 0.011f);
    EXPECT_LT(math::AngleBetween(item->transform()->forward(), Vector3(1, 0, 0)), 0.5f);
    // With m_UseScale a stored object settles at a third of its size, here from 1 to 0.333.
    EXPECT_NEAR(item->transform()->localScale().x, 1.0f / 3, 1e-3f);
}

// Leaving the holder must undo what storing did: the scale returns to exactly 1 and the body may
// be dynamic again on release.
TEST_F(HolderTest, AHandTakingItUnstoresIt) {
    auto* holder = Holder<StuffHolder>();
    holder->m_UseScale = true;
    // With the forced kinematic state off, the grabbable's release setting is expected back at
    // false after the grab; the item's body was dynamic before it was stored.
    holder->m_ForceMustBeKinematic = false;
    GameObject* item = Item("Item");
    holder->StoreObject(item);
    // Gives the scale time to move away from 1, so that the reset checked below has something to
    // undo.
    Frames(30);
    hand->GrabInternal(*Grab(item));
    Frame();
    EXPECT_EQ(holder->m_ObjectStored, nullptr);
    EXPECT_FALSE(holder->m_ContainStuff);
    EXPECT_EQ(item->transform()->localScale(), Vector3(1));
    EXPECT_FALSE(Grab(item)->kinematicOnRelease());
    // Held, it is not stored.
    holder->StoreObject(item);
    EXPECT_EQ(holder->m_ObjectStored, nullptr);
}

struct CallbackCase {
    const char* name;
    float delay;
    float regrabAfter;  // < 0: no second grab
    float expected;     // seconds from the last release to the return
};

class Callback : public HolderTest, public ::testing::WithParamInterface<CallbackCase> {};

// Measures from the last release to the return. In the regrab case the hand takes the gun 1.5 s
// into a 2 s wait and keeps it for 0.3 s. A wait that ran on would end 0.2 s after the second
// release and a paused one after 0.5 s; only a restarted one gives the expected 2 s.
TEST_P(Callback, ADroppedObjectComesBackTheDelayAfterItLeftTheHand) {
    const CallbackCase& c = GetParam();
    auto* holder = Holder();
    holder->m_CallBackDelay = c.delay;
    GameObject* item = Item("Gun");
    holder->StoreObject(item);
    Frame();
    hand->GrabInternal(*Grab(item));
    RunFor(0.5f);
    hand->ForceRelease();
    if (c.regrabAfter >= 0) {
        RunFor(c.regrabAfter);
        // 1.5 s into a 2 s wait the holder must still be empty, otherwise the second grab would
        // prove nothing about the wait.
        EXPECT_EQ(holder->m_ObjectStored, nullptr);
        hand->GrabInternal(*Grab(item));
        RunFor(0.3f);
        hand->ForceRelease();
    }
    // Read after whichever release came last, because the expected times count from there.
    const float released = Time::time();
    ASSERT_TRUE(RunUntil([&] { return holder->m_ObjectStored != nullptr; }, 5));
    // The wait counts down once per frame and the return comes on the frame after it ran out.
    EXPECT_NEAR(Time::time() - released, c.expected, 2.01f / 72);
    EXPECT_EQ(item->transform()->parent(), holder->transform());
}

INSTANTIATE_TEST_SUITE_P(Cases, Callback,
                         ::testing::Values(CallbackCase{"AtOnce", 0, -1, 1.0f / 72},
                                           CallbackCase{"TwoSeconds", 2, -1, 2},
                                           CallbackCase{"RegrabRestartsTheWait", 2, 1.5f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gun is in the hand when it is hidden, so the holder has to take back an object it no longer
// stores. Showing then runs _Cutoff from 1 down to 0, the value the material started with.
TEST_F(HolderTest, HidingTakesTheObjectFromTheHandAndShowingMaterialisesIt) {
    auto* holder = Holder();
    GameObject* gun = Item("Gun");
    auto* renderer = gun->AddComponent<platform::MeshRenderer>();
    platform::Material shared;
    shared.floats.Add("_Cutoff", 0);
    renderer->SetSharedMaterial(&shared);
    auto skins = std::make_shared<SkinList>();
    // Switched off while the skin component is added, so that its list and target renderer are set
    // before it wakes.
    gun->SetActive(false);
    auto* skin = gun->AddComponent<ApplySkin>();
    skin->m_Skinlist = platform::RecordRef<SkinList>(skins, "records/skins/gun.json");
    skin->m_TargetMat = renderer;
    gun->SetActive(true);
    holder->StoreObject(gun);
    Frame();
    hand->GrabInternal(*Grab(gun));
    Frame();

    holder->StoreAndHideObject(false);
    EXPECT_FALSE(hand->isHolding());
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(holder->m_ObjectStored, gun);
    Frames(10);

    // Set by hand to show that ActivateObject clears the flag as well as switching the gun on.
    holder->HideAtStartUp = true;
    holder->ActivateObject();
    EXPECT_TRUE(gun->activeSelf());
    EXPECT_FALSE(holder->HideAtStartUp);
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_Cutoff"), 1);
    // Halfway through a 1.5 s OutCubic fade (1 - 0.5)^3 = 0.125 is left, which is under the 0.2
    // limit; a linear fade would still be at 0.5.
    RunFor(0.75f);
    const float half = renderer->material()->GetFloat("_Cutoff");
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 0.2f);  // OutCubic: most of it is gone halfway
    // Brings the total to 1.55 s, just past the end of the fade.
    RunFor(0.8f);
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_Cutoff"), 0);
}

// With no creator beside it, an empty holder has nothing to make an object from, so both calls
// must leave it without a child and without a logged warning.
TEST_F(HolderTest, AHolderWithoutAnObjectIsLeftAloneByHidingAndShowing) {
    auto* holder = Holder();
    holder->StoreAndHideObject(false);
    holder->ActivateObject();
    EXPECT_EQ(holder->m_ObjectStored, nullptr);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    EXPECT_EQ(log().Count(platform::LogLevel::Warning), 0);
}

TEST_F(HolderTest, TheCreatorFillsItsHolderWithACopyOfItsTemplate) {
    GameObject* tpl = Item("BowTpl");
    tpl->SetActive(false);
    engine().MoveGameObjectToScene(*tpl, engine().Library());

    GameObject* rig = Create("BowHolder");
    // Holder and creator wake together when the rig is switched on, so HideAtStartUp and the
    // template are already set when the copy is made. The bow is there without a frame having run.
    rig->SetActive(false);
    auto* holder = rig->AddComponent<CallbackHolder>();
    holder->HideAtStartUp = true;
    auto* creator = rig->AddComponent<Weapons::WeaponCreator>();
    creator->m_WeaponToCreate = platform::Template(tpl);
    rig->SetActive(true);
    GameObject* bow = holder->m_ObjectStored.Get();
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->transform()->parent(), rig->transform());
    EXPECT_EQ(bow->name, "BowTpl");   // named as its template, not as a copy
    EXPECT_FALSE(bow->activeSelf());  // hidden until shown
    holder->ActivateObject();
    EXPECT_TRUE(bow->activeSelf());

    // In the hub nothing is made; an empty holder asked to show its object has one made.
    GameObject* hub = Create("HubHolder");
    hub->SetActive(false);
    auto* hubHolder = hub->AddComponent<CallbackHolder>();
    auto* hubCreator = hub->AddComponent<Weapons::WeaponCreator>();
    hubCreator->m_WeaponToCreate = platform::Template(tpl);
    hubCreator->m_IsInHub = true;
    hub->SetActive(true);
    EXPECT_EQ(hubHolder->m_ObjectStored, nullptr);
    // This is the call that makes the missing object, using the creator on the same node. The
    // previous test shows that a holder without a creator stays empty under ActivateObject.
    hubHolder->SetObjectActive(true);
    EXPECT_NE(hubHolder->m_ObjectStored, nullptr);
}

// Checks three rules of the body: the holders sit exactly on the hand anchors, the body stands at
// the head minus the offset, and its turn is eased unless the head has jumped.
TEST_F(HolderTest, TheBodyPutsTheGunAtTheWeaponHandAndStandsUnderTheHead) {
    GameObject* head = Create("Head");
    head->transform()->SetPosition({0, 1.7f, 0});
    head->transform()->SetRotation(math::Euler(30, 90, 0));  // looking down and to the right
    GameObject* leftAnchor = Create("LeftAnchor");
    leftAnchor->transform()->SetPosition({-0.3f, 1, 0.3f});
    GameObject* rightAnchor = Create("RightAnchor");
    rightAnchor->transform()->SetPosition({0.3f, 1, 0.3f});
    auto* bowHolder = Holder({0, 0, 0});
    auto* gunHolder = Holder({0, 0, 0});
    GameObject* body = Create("Body");
    // Stays inactive until the head, holders and anchors are assigned, so the component wakes with
    // all its references.
    body->SetActive(false);
    auto* fake = body->AddComponent<Weapons::FakeBodyPositionner>();
    fake->m_Head = head->transform();
    fake->offset = {0, 1.2f, 0};
    fake->m_WeaponHolderBow = bowHolder;
    fake->m_WeaponHolderGun = gunHolder;
    fake->m_LeftHandAnchor = leftAnchor->transform();
    fake->m_RightHandAnchor = rightAnchor->transform();
    body->SetActive(true);
    Frame();
    EXPECT_EQ(bowHolder->transform()->position(), leftAnchor->transform()->position());
    EXPECT_EQ(gunHolder->transform()->position(), rightAnchor->transform()->position());
    // Head height 1.7 less the offset of 1.2 puts the body at 0.5.
    EXPECT_NEAR(math::Distance(body->transform()->position(), {0, 0.5f, 0}), 0, 1e-5f);
    // It turns towards the head's flattened facing over a few frames.
    const float first = math::AngleBetween(body->transform()->forward(), {1, 0, 0});
    EXPECT_GT(first, 1);
    RunFor(2);
    EXPECT_LT(math::AngleBetween(body->transform()->forward(), {1, 0, 0}), 0.1f);

    PlayerHandsManager::IsLeftHanded = true;
    Frame();
    // The flag is static and outlives this test, so it goes back to false as soon as the frame has
    // used it.
    PlayerHandsManager::IsLeftHanded = false;
    EXPECT_EQ(bowHolder->transform()->position(), rightAnchor->transform()->position());
    EXPECT_EQ(gunHolder->transform()->position(), leftAnchor->transform()->position());

    // Carried away (a teleport), it faces the head's way at once.
    head->transform()->SetPosition({20, 1.7f, 0});
    head->transform()->SetRotation(math::Euler(0, 180, 0));
    Frame();
    EXPECT_LT(math::AngleBetween(body->transform()->forward(), {0, 0, -1}), 0.1f);
}

// The cost follows from the level, 100 at level 0 and 200 at level 1, so the displayed price shows
// whether the upgrader read the object again after upgrading.
class DummyUpgradable : public platform::Component, public Weapons::IUpgradable {
  public:
    int level = 0;
    int GetcurrentLevel() override { return level; }
    void OnUpgrade() override { ++level; }
    int Getcost() override { return 100 * (level + 1); }
    std::string GetUpgradeInfos() override { return "more"; }
};

// Stands in for the right controller's button One; the test flips the flag between frames.
class ButtonA final : public platform::xr::InputSource {
  public:
    bool down = false;
    void Write(platform::xr::HeadsetState& state, const platform::xr::InputFrame&) override {
        state.right().Set(platform::xr::Button::One, down);
    }
};

// The wallet holds 50 and the upgrade is priced at 100. The level still rises and the money stays
// at 50, so the cost is shown but neither required nor taken.
TEST_F(HolderTest, TheUpgraderShowsTheNextLevelAndUpgradesOnButtonAForFree) {
    ButtonA input;
    platform::xr::XrInput::Get().SetSource(&input);
    Create("Wallet")->AddComponent<Wallet>()->p_Money = 50;
    auto* upgrader = Holder<Weapons::Upgrader>();
    upgrader->m_Level = Create("Level")->AddComponent<platform::TextMesh>();
    upgrader->m_Cost = Create("Cost")->AddComponent<platform::TextMesh>();
    upgrader->m_Decription = Create("Info")->AddComponent<platform::TextMesh>();
    GameObject* bow = Item("Bow");
    auto* up = bow->AddComponent<DummyUpgradable>();
    upgrader->StoreObject(bow);
    // No frame has run since StoreObject, so storing itself must fill the three texts.
    EXPECT_EQ(upgrader->m_Level->text, "0");
    EXPECT_EQ(upgrader->m_Cost->text, "100");
    EXPECT_EQ(upgrader->m_Decription->text, "more");
    input.down = true;
    Frame();
    // The level must end at 1, not 2: an upgrade comes from the press, not from the button being
    // down.
    Frame();  // held, not pressed again
    input.down = false;
    Frame();
    EXPECT_EQ(up->level, 1);
    EXPECT_EQ(upgrader->m_Level->text, "1");
    EXPECT_EQ(upgrader->m_Cost->text, "200");
    EXPECT_FLOAT_EQ(Wallet::GetMoneyAmount(), 50);
    // The input source is a local of this test, so it is unhooked before it goes out of scope.
    platform::xr::XrInput::Get().SetSource(nullptr);
}

class DispenserTest : public HolderTest {
  protected:
    // Builds the dispenser inactive with its sockets already under m_MainSocket, because they are
    // looked at as it wakes: the warning about missing sockets is logged before any frame runs.
    // Stock grows by one per second here, up to 3.
    template <class D = Weapons::Distributor>
    D* Dispenser(int sockets, const std::string& pool) {
        GameObject* go = Create("Dispenser");
        go->SetActive(false);
        GameObject* main = Create("Sockets", go->transform());
        for (int i = 0; i < sockets; ++i)
            Create("Socket" + std::to_string(i), main->transform())
                ->transform()
                ->SetLocalPosition({0.2f * static_cast<float>(i), 0, 0});
        D* d = go->AddComponent<D>();
        d->m_MainSocket = main->transform();
        d->m_PoolObject = PooledObject(pool);
        d->m_FabricationTime = 1;
        d->m_NbObjMax = 3;
        d->m_TextDisplay = Create("Stock")->AddComponent<platform::TextMesh>();
        go->SetActive(true);
        return d;
    }
    ObjectPool* GrabbableArrows(const std::string& id, int size) {
        GameObject* t = Create(id + "Tpl");
        t->SetActive(false);
        Build<Weapons::Projectile>(t, true);
        t->AddComponent<platform::xr::Grabbable>();
        ObjectPool* pool = AddPool(id, t, size);
        // Pools fill over several frames, so the wait grows with the size, with two frames to
        // spare.
        Frames(size + 2);
        return pool;
    }
    // Counts the children of the sockets, so an object leaves the count once it is no longer
    // parented there.
    static int InSockets(const Weapons::Distributor& d) {
        int n = 0;
        for (const auto& s : d.m_Sockets)
            n += s->childCount();
        return n;
    }
};

// Stock and socket contents are separate counts. Filling a socket costs nothing; a unit goes when
// a hand takes the object out. That is how one unit fills two sockets in the first two frames, and
// why the stock drops from 3 to 2 only after the grab.
TEST_F(DispenserTest, StockComesOnTheFirstFrameThenEveryFabricationTimeAndFillsEverySocket) {
    GrabbableArrows("Arrow", 6);
    auto* d = Dispenser(2, "Arrow");
    Frame();
    EXPECT_EQ(d->m_NbObCurrent, 1);
    EXPECT_EQ(InSockets(*d), 1);
    Frame();
    EXPECT_EQ(InSockets(*d), 2);  // one per frame while there is stock, whatever its size
    EXPECT_EQ(d->m_TextDisplay->text, "1");
    RunFor(1.0f);
    EXPECT_EQ(d->m_NbObCurrent, 2);
    RunFor(5);
    EXPECT_EQ(d->m_NbObCurrent, 3);  // the maximum

    // Taking the last one out uses a unit; the socket refills at once.
    GameObject* last = d->m_CurrentObj.Get();
    ASSERT_NE(last, nullptr);
    hand->GrabInternal(*Grab(last));
    Frame();
    EXPECT_EQ(d->m_NbObCurrent, 2);
    // The emptied socket is refilled in the same frame that noticed the grab, so both are occupied
    // again.
    EXPECT_EQ(InSockets(*d), 2);
}

TEST_F(DispenserTest, ADispenserWithoutSocketsSaysSoAndHandsNothingOut) {
    GrabbableArrows("Arrow", 2);
    auto* d = Dispenser(0, "Arrow");
    EXPECT_TRUE(log().Contains("Dispenser without sockets hands nothing out: Dispenser",
                               platform::LogLevel::Warning));
    Frames(5);
    EXPECT_EQ(d->m_CurrentObj, nullptr);
}

// Each arrow flies from z = 3 into the combinator's box, whose near face is at 4.9. The first five
// go back to their pool and become pellets of the shotgun arrow waiting in the socket. The sixth
// still raises m_NbCombine to 6 but adds no pellet, so the list stays at 5.
TEST_F(DispenserTest, TheCombinatorAddsArrowsShotThroughItAndRefusesTheSixth) {
    // The shotgun arrow it makes, and the plain arrows shot through it.
    GameObject* t = Create("ShotgunTpl");
    t->SetActive(false);
    Build<Weapons::ShotGunArrow>(t, true);
    t->AddComponent<platform::xr::Grabbable>();
    AddPool("Shotgun", t, 2);
    ObjectPool* plain = Pool("Arrow", 8);
    Frames(4);
    auto* c = Dispenser<Weapons::Combinator>(1, "Shotgun");
    c->gameObject()->layer = 9;
    c->gameObject()->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 0.2f});
    c->transform()->SetPosition({0, 1, 5});
    c->m_CombineDisplay = Create("Combined")->AddComponent<platform::TextMesh>();
    Frame();
    ASSERT_NE(c->m_CurrentShotGunArrow, nullptr);
    EXPECT_EQ(c->m_CombineDisplay->text, "Pas de fleche");

    for (int i = 0; i < 6; ++i) {
        // The pool has 8 arrows. Should they all be out, the pointer stays null and the assertion
        // below ends the test instead of asking the pool for another.
        auto* arrow = Out(plain).size() < 8
                          ? plain->GetObject()->GetComponent<Weapons::Projectile>()
                          : nullptr;
        ASSERT_NE(arrow, nullptr);
        arrow->transform()->SetPositionAndRotation({0, 1, 3}, math::Identity());
        arrow->Fire(0.1f, 1, true, nullptr);
        ASSERT_TRUE(RunUntil([&] { return c->m_NbCombine == i + 1; }, 1)) << i;
        if (i < 5) {
            EXPECT_FALSE(arrow->gameObject()->activeSelf()) << i;
        }
        Frame();
    }
    Weapons::ShotGunArrow* shotgun = c->m_CurrentShotGunArrow.Get();
    EXPECT_EQ(shotgun->m_ArrowsToSpawn.size(), 5u);
    EXPECT_EQ(shotgun->m_ArrowsToSpawn[0].arrowPools.ID, "Arrow");
    EXPECT_FLOAT_EQ(shotgun->m_ArrowsToSpawn[0].m_dispersion, 2);
    const std::string& text = c->m_CombineDisplay->text;
    EXPECT_EQ(text.find("(Clone)"), std::string::npos);
    // The notice must end the text, and the next line makes sure that it appears once.
    EXPECT_EQ(text.find("MAX ARROW REACH"), text.size() - std::string("MAX ARROW REACH").size());
    EXPECT_EQ(text.find("MAX ARROW REACH"), text.rfind("MAX ARROW REACH"));

    // Fired, it launches the pellets it absorbed.
    const int before = static_cast<int>(Out(plain).size());
    hand->GrabInternal(*Grab(shotgun->gameObject()));
    Frame();
    shotgun->Fire(1, 1, true, nullptr);
    EXPECT_EQ(static_cast<int>(Out(plain).size()), before + 5);
}

// An absorbed arrow is remembered by its pool, so one without a pool cannot be added. It has to
// stay active and uncounted, with an error in the log.
TEST_F(DispenserTest, AnArrowFromNoPoolIsNotCombined) {
    GameObject* t = Create("ShotgunTpl");
    t->SetActive(false);
    Build<Weapons::ShotGunArrow>(t, true);
    AddPool("Shotgun", t, 1);
    Frames(3);
    auto* c = Dispenser<Weapons::Combinator>(1, "Shotgun");
    Frame();
    auto* loose = Arrow({0, 1, 0}, {0, 0, 1});
    platform::RaycastHit hit;
    // Called directly, without a flight, so the outcome depends on the arrow's missing pool and
    // not on a hit.
    c->OnPassTrough(nullptr, hit, loose);
    EXPECT_TRUE(log().Contains("GetPoolFromObject is not valid", platform::LogLevel::Error));
    EXPECT_EQ(c->m_NbCombine, 0);
    EXPECT_TRUE(loose->gameObject()->activeSelf());
}

TEST_F(HolderTest, GrabZonesAreOnOnlyWhileTheObjectIsInAHolder) {
    auto* holder = Holder();
    GameObject* gun = Item("Gun");
    GameObject* zone = Create("Zone", gun->transform());
    auto* collider = zone->AddComponent<platform::BoxCollider>();
    zone->AddComponent<Weapons::InHolsterGrabZone>();
    // Switched off by hand after the zone component is added, so that finding it on below can only
    // come from storing the gun.
    collider->SetEnabled(false);
    holder->StoreObject(gun);
    EXPECT_TRUE(collider->enabled());
    hand->GrabInternal(*Grab(gun));
    Frame();
    EXPECT_FALSE(collider->enabled());
}

}  // namespace
}  // namespace gatehold::test
