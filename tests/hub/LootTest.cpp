// The loot machine and skins: the fill arithmetic and its refusals, the uniform unlock draw and
// its keys, a full machine pressed without credits, every skin already won, the selector's start
// with good, missing and damaged stored choices, stepping, and ApplySkin on objects made later.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "hub/ApplySkin.h"
#include "hub/LootMachine.h"
#include "hub/SkinSelector.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using platform::GameObject;

// bow: model "Hunter" (free, locked, locked), model "Ranger" (locked only).
std::shared_ptr<SkinList> BowSkins() {
    // Positions in these lists matter. A texture's unlock key is built from the object, the model
    // name and the position in modelSkins, so "Gold" at position 1 of "Hunter" is stored as
    // bowHunter1. Reordering or renaming entries changes the keys that the tests spell out.
    auto list = std::make_shared<SkinList>();
    list->Skinnable = SkinnableObjects::bow;
    ModelElement hunter{"Hunter", "bow_hunter", {}};
    hunter.modelSkins = {
        {"Oak", false, "tex/oak"}, {"Gold", true, "tex/gold"}, {"Ice", true, "tex/ice"}};
    ModelElement ranger{"Ranger", "bow_ranger", {}};
    // Ranger holds no free texture, so the selector does not offer it until bowRanger0 is set to
    // 1.
    ranger.modelSkins = {{"Night", true, "tex/night"}};
    list->m_Models = {hunter, ranger};
    return list;
}

// Shared ground for the machine, selector and weapon tests. Progress passes between the components
// through the key store, so a test sets its starting state by writing keys first and then creating
// the object, which reads them when it becomes active.
class LootTest : public WorldTest {
  protected:
    // The names match the sound effects that Machine() assigns, so that plays appear in the audio
    // log under names Plays() can count.
    LootTest() {
        platform::LoadErrors errors;
        engine().Service<platform::AudioSystem>().LoadRegistryFromText(
            R"({"Click": {"length": 0.1}, "Nope": {"length": 0.1}, "VoidUp": {"length": 0.1},
                "Jackpot": {"length": 1}, "Unlock": {"length": 1}})",
            "sounds.json", errors);
    }

    // Writes the store before the machine exists, because the machine takes its credits and fill
    // from there as it starts. A negative fill leaves the fill key unwritten, which differs from
    // storing 0.
    LootMachine* Machine(float price, float credits, float fill = -1) {
        store().SetInt(Constant::PLAYERPREFKEY_CREDITS, static_cast<int>(credits));
        if (fill >= 0) store().SetInt(Constant::PLAYERPREFKEY_LOOTCREDITS, static_cast<int>(fill));
        GameObject* go = Create("Machine");
        // Kept inactive while the fields are set, so that start-up code runs with price, texts and
        // skin list in place.
        go->SetActive(false);
        auto* m = go->AddComponent<LootMachine>();
        m->m_MaxFillLevel = price;
        m->m_FillSpeed = 3;
        GameObject* liquid = Create("Liquid", go->transform());
        m->m_VoidLiquidMesh = liquid->transform();
        // The liquid's height runs from 0 to 2 over the whole fill, so a fill of 400 out of 1000
        // stands at 0.8.
        m->m_LiquidMinAndMaxPos = {0, 2};
        m->m_MoneyText = Create("Money", go->transform())->AddComponent<platform::TextMesh>();
        m->m_FillText = Create("Fill", go->transform())->AddComponent<platform::TextMesh>();
        auto* showcase =
            Create("Showcase", go->transform())->AddComponent<platform::MeshRenderer>();
        showcase->SetSharedMaterial(&m_Showcase);
        showcase->transform()->SetLocalScale(platform::math::Zero);
        m->m_MeshRenderer = showcase;
        // The machine gets the fixture's own list, the same one that SelectorTest and
        // SkinApplyTest hand to their components.
        m->m_skinData.emplace_back(skins, "records/skins/bow.json");
        m->m_SmashButtonClickSound = platform::SoundEffect("Click");
        m->m_ButtonNope = platform::SoundEffect("Nope");
        m->m_VoidUp = platform::SoundEffect("VoidUp");
        m->m_Jackpot = platform::SoundEffect("Jackpot");
        m->m_Unlock = platform::SoundEffect("Unlock");
        go->SetActive(true);
        return m;
    }
    int Stored(const std::string& key) { return store().GetInt(key); }
    // Counts over the whole log since the test began, so expected numbers add up from one press to
    // the next.
    static int Plays(const std::string& name) {
        int n = 0;
        for (const auto& e :
             platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
            if (e.name == name) ++n;
        return n;
    }
    // Checks the keys of the three locked textures. Hunter's position 0 is left out because "Oak"
    // is free and never has to be won.
    int Won() {
        int n = 0;
        for (const char* key : {"bowHunter1", "bowHunter2", "bowRanger0"})
            n += Stored(key) == 1 ? 1 : 0;
        return n;
    }
    // Presses and waits until the machine is idle again.
    bool PressAndSettle(LootMachine* m) {
        // The result is that of the press, not of the wait. A machine still busy after 20 seconds
        // is not reported here and shows up only in the caller's later checks.
        const bool accepted = m->OnButtonPress();
        RunUntil([m] { return !m->_animationPlaying; }, 20);
        return accepted;
    }

    // Held through a shared pointer, so a test may edit the list before it creates a component, as
    // the test with nothing usable does.
    std::shared_ptr<SkinList> skins = BowSkins();
    platform::Material m_Showcase;
};

TEST_F(LootTest, AMachineStartsFromTheStoredCreditsAndFill) {
    LootMachine* m = Machine(1000, 2500, 400);
    EXPECT_FLOAT_EQ(m->m_AvailableScore, 2500);
    EXPECT_FLOAT_EQ(m->m_CurrentFillLevel, 400);
    // 400 / 1000 of the way from 0 to 2 gives 0.8.
    EXPECT_FLOAT_EQ(m->m_VoidLiquidMesh->localPosition().y, 0.8f);
    EXPECT_EQ(m->m_MoneyText->text, "2500 $");
    EXPECT_EQ(m->m_FillText->text, "400 / 1000 $");
}

// Follows 2500 credits through three presses at a price of 1000: two full fills that each win an
// item, then the remaining 500, which leaves the machine half full.
TEST_F(LootTest, CreditsFillToThePriceGrantOneItemEachAndStopShortOfIt) {
    LootMachine* m = Machine(1000, 2500, 0);
    ASSERT_TRUE(m->OnButtonPress());
    // Credits and fill are moved in the store at the press, before the liquid has risen. The
    // animation that follows only catches up with amounts already booked.
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_CREDITS), 1500);
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_LOOTCREDITS), 1000);
    EXPECT_FALSE(m->OnButtonPress());  // refused while it fills
    EXPECT_EQ(Plays("Nope"), 1);
    // The whole machine fills in m_FillSpeed seconds, then the item is granted.
    RunFor(2.9f);
    // At 2.9 of the 3 seconds the price is already paid, but no unlock key is written yet.
    EXPECT_EQ(Won(), 0);
    RunFor(0.2f);
    // 3.1 seconds have passed, just beyond the fill time, and exactly one key has been set.
    EXPECT_EQ(Won(), 1);
    EXPECT_EQ(Plays("Jackpot"), 1);
    // The machine stays busy for a while after the grant, and the checks on the emptied fill wait
    // for that to end.
    ASSERT_TRUE(RunUntil([m] { return !m->_animationPlaying; }, 10));
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_LOOTCREDITS), 0);
    // A separate float key from the loot credits: it still reads 1000 after those have gone back
    // to 0.
    EXPECT_FLOAT_EQ(store().GetFloat(Constant::PLAYERPREFKEY_FILL), 1000);
    EXPECT_FLOAT_EQ(m->m_CurrentFillLevel, 0);
    EXPECT_EQ(m->m_FillText->text, "0 / 1000 $");

    EXPECT_TRUE(PressAndSettle(m));
    EXPECT_EQ(Won(), 2);
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_CREDITS), 500);

    // Only 500 credits are left. The press is accepted and takes them, but 500 is short of 1000,
    // so the number of won items stays at 2.
    EXPECT_TRUE(PressAndSettle(m));
    EXPECT_EQ(Won(), 2);
    EXPECT_FLOAT_EQ(m->m_CurrentFillLevel, 500);
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_CREDITS), 0);
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_LOOTCREDITS), 500);
    EXPECT_EQ(m->m_MoneyText->text, "0 $");

    EXPECT_FALSE(m->OnButtonPress());  // no credits, not full
    // The second refusal of this test; the first came from the press during the fill.
    EXPECT_EQ(Plays("Nope"), 2);
}

// Adding 300 to a stored 400 covers 300 / 1000 of the machine, so the animation lasts 0.3 * 3 =
// 0.9 seconds and not the full 3.
TEST_F(LootTest, APartialFillTakesItsShareOfTheFillTime) {
    LootMachine* m = Machine(1000, 300, 400);
    ASSERT_TRUE(m->OnButtonPress());
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_CREDITS), 0);
    // 400 + 300 = 700, below the price, so no item is due and the fill is kept.
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_LOOTCREDITS), 700);
    const float start = Time::time();
    ASSERT_TRUE(RunUntil([m] { return !m->_animationPlaying; }, 5));
    // The end is noticed on a frame boundary, so one and a half frames at 72 per second are
    // allowed.
    EXPECT_NEAR(Time::time() - start, 0.9f, 1.5f / 72);
    // 700 / 1000 of the height of 2 is 1.4.
    EXPECT_NEAR(m->m_VoidLiquidMesh->localPosition().y, 1.4f, 1e-4f);
    // Beeps: one at the start, then at least 0.25 s apart, rising in pitch to at most 1.25.
    std::vector<platform::AudioLogEntry> beeps;
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == "VoidUp") beeps.push_back(e);
    // With 0.25 seconds between them, 0.9 seconds has room for beeps near 0, 0.25, 0.5 and 0.75.
    // Three is the lower bound because frame steps can push the later ones back.
    ASSERT_GE(beeps.size(), 3u);
    EXPECT_FLOAT_EQ(beeps[0].pitch, 1);
    for (size_t i = 1; i < beeps.size(); ++i) {
        EXPECT_GE(beeps[i].time - beeps[i - 1].time, 0.25f - 1e-4f);
        // Strictly greater, so a pitch that reached its ceiling early and stayed there would fail.
        EXPECT_GT(beeps[i].pitch, beeps[i - 1].pitch);
        EXPECT_LE(beeps[i].pitch, 1.25f);
    }
}

// The fill distance is 0 here, since nothing is missing and nothing can be added. This is the case
// where a fraction of the way moved would divide 0 by 0.
TEST_F(LootTest, AFullMachinePressedWithoutCreditsGrantsItsItemAtOnce) {
    LootMachine* m = Machine(1000, 0, 1000);
    ASSERT_TRUE(m->OnButtonPress());
    // Two frames instead of 3 seconds: with no distance to cover, the grant does not wait for a
    // fill animation.
    Frames(2);
    EXPECT_EQ(Won(), 1);
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == "VoidUp") {
            // Guards against a NaN pitch computed from the zero distance. If no beep was played,
            // the loop checks nothing.
            EXPECT_TRUE(std::isfinite(e.pitch));
        }
    // A move of no length counts as finished, which gives 1 instead of NaN.
    EXPECT_FLOAT_EQ(LootMachine::MoveFraction(0, 0), 1);
}

// The press still takes 1000 of the 1200 credits. With no texture left to grant, the fill is not
// spent and stays at 1000.
TEST_F(LootTest, WithEverySkinWonCreditsStillFillItAndItSaysSo) {
    for (const char* key : {"bowHunter1", "bowHunter2", "bowRanger0"})
        store().SetInt(key, 1);
    LootMachine* m = Machine(1000, 1200, 0);
    EXPECT_TRUE(PressAndSettle(m));
    // The message takes the place of the amount, which would otherwise read "200 $".
    EXPECT_EQ(m->m_MoneyText->text, "All Skins Unlocked !");
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_CREDITS), 200);
    EXPECT_EQ(Stored(Constant::PLAYERPREFKEY_LOOTCREDITS), 1000);
    EXPECT_FALSE(m->GetRandomSkin().has_value());
    // Passing on an empty draw must be harmless: it logs an error and carries on.
    m->ShowNewItem(std::nullopt);
    EXPECT_TRUE(log().Contains("Nothing to unlock ! ", platform::LogLevel::Error));
}

// With three candidates, 3000 draws give about 1000 each. The standard deviation is about 26, so a
// margin of 120 rarely fails by chance. A draw that picked the model first and then a texture
// would give Ranger about 1500 and fail.
TEST_F(LootTest, TheDrawIsUniformOverStillLockedTexturesKeyedByFullListPosition) {
    LootMachine* m = Machine(1000, 0, 0);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) {
        // Drawing alone wins nothing, so the same three candidates remain through the loop.
        std::optional<LootElement> e = m->GetRandomSkin();
        ASSERT_TRUE(e.has_value());
        ++seen[e->prefName];
    }
    ASSERT_EQ(seen.size(), 3u);  // the free "Oak" is never a candidate
    for (const auto& [key, n] : seen)
        EXPECT_NEAR(n, 1000, 120) << key;
    EXPECT_EQ(seen.count("bowHunter1"), 1u);  // position 1, although position 0 is free
    // Won ones drop out; the draw records mesh and texture of its model.
    store().SetInt("bowHunter1", 1);
    store().SetInt("bowHunter2", 1);
    // One candidate is left, which makes this draw certain.
    std::optional<LootElement> last = m->GetRandomSkin();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->prefName, "bowRanger0");
    EXPECT_EQ(last->mesh, "bow_ranger");
    EXPECT_EQ(last->texture, "tex/night");
}

// Adds a selector over the same skin list, with one renderer for the mesh and another for the
// texture, so the tests can check the two apart.
class SelectorTest : public LootTest {
  protected:
    // The argument is the number of objects in m_HiddenObjects, the controls that appear once two
    // models are usable.
    SkinSelector* Selector(int hidden = 1) {
        GameObject* go = Create("Selector");
        go->SetActive(false);
        auto* s = go->AddComponent<SkinSelector>();
        s->m_Skinlist = platform::RecordRef<SkinList>(skins, "records/skins/bow.json");
        s->m_TargetModel = Create("Model", go->transform())->AddComponent<platform::MeshRenderer>();
        auto* mat = Create("Mat", go->transform())->AddComponent<platform::MeshRenderer>();
        mat->SetSharedMaterial(&m_Showcase);
        s->m_TargetMat = mat;
        s->m_ModelTitle = Create("Title", go->transform())->AddComponent<platform::TextMesh>();
        // Without the animation a step takes effect within the call, so tests can check it on the
        // next line.
        s->m_Animation = false;
        for (int i = 0; i < hidden; ++i)
            s->m_HiddenObjects.emplace_back(Create("Arrow" + std::to_string(i), go->transform()));
        go->SetActive(true);
        return s;
    }
    std::string Texture(SkinSelector* s) {
        return s->m_TargetMat->material()->GetTexture("_MainTex");
    }
};

struct StartCase {
    const char* name;
    int model;    // stored model key; -1: none
    int texture;  // stored texture key; -1: none
    std::string mesh;
    std::string texturePicked;
    const char* unlockWritten;  // nullptr: none
};

class SelectorStart : public SelectorTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SelectorStart, StartsOnTheStoredChoiceOrTheFirstUsableModel) {
    const StartCase& c = GetParam();
    // Without this key the cases that expect bow_ranger would have no usable texture on that
    // model.
    store().SetInt("bowRanger0", 1);  // won: Ranger is usable
    if (c.model >= 0) store().SetInt("bowmodel", c.model);
    if (c.texture >= 0) store().SetInt("bowtexture", c.texture);
    // Created after the keys are written, because the stored choice is read at start.
    SkinSelector* s = Selector();
    EXPECT_EQ(s->m_TargetModel->sharedMesh, c.mesh);
    EXPECT_EQ(Texture(s), c.texturePicked);
    // Checks both directions: the expected key is written and the other one is not. The null test
    // comes first because a std::string must not be compared with a null pointer.
    for (const char* key : {"bowHunter1", "bowHunter2"})
        EXPECT_EQ(Stored(key) == 1, c.unlockWritten && std::string(key) == c.unlockWritten) << key;
}

// The list has models 0 and 1, and Hunter has textures 0 to 2, so model 7 and texture 9 lie
// outside. The names become part of the test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorStart,
    ::testing::Values(StartCase{"BothKeys", 1, 0, "bow_ranger", "tex/night", nullptr},
                      // A stored texture counts as won from then on; the list offered is the one
                      // read before, so this start still shows the first usable texture.
                      StartCase{"BothKeysNotYetWon", 0, 2, "bow_hunter", "tex/oak", "bowHunter2"},
                      StartCase{"OnlyTheModel", 1, -1, "bow_ranger", "tex/night", nullptr},
                      StartCase{"NoKeys", -1, -1, "bow_hunter", "tex/oak", nullptr},
                      // Damaged or outdated store: the first model, and no unlock key written.
                      StartCase{"ModelOutOfRange", 7, 0, "bow_hunter", "tex/oak", nullptr},
                      StartCase{"TextureOutOfRange", 0, 9, "bow_hunter", "tex/oak", nullptr},
                      StartCase{"NegativeModel", -5, 0, "bow_hunter", "tex/oak", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectorTest, SteppingWrapsAndTheModelControlsShowOnlyWithTwoModels) {
    SkinSelector* s = Selector();
    // Only Hunter is usable, through its free "Oak".
    EXPECT_EQ(s->availableModels.size(), 1u);
    EXPECT_FALSE(s->m_HiddenObjects[0]->activeSelf());
    s->Switchmodel(true);
    // With one model a step forward wraps onto the same model.
    EXPECT_EQ(s->m_CurrentModel, 0);

    store().SetInt("bowHunter2", 1);
    store().SetInt("bowRanger0", 1);
    // The selector works from a list it built earlier, so keys written afterwards count only after
    // a refresh.
    s->RefreshModelList();
    EXPECT_TRUE(s->m_HiddenObjects[0]->activeSelf());
    s->SwitchSkin(false);  // before the first comes the last
    EXPECT_EQ(Texture(s), "tex/ice");
    // The stored number is the position in the full list. "Ice" is second among the usable
    // textures, Oak and Ice, yet 2 is stored and not 1.
    EXPECT_EQ(Stored("bowtexture"), 2);
    // Stepping back from model 0 wraps to the last one, Ranger.
    s->Switchmodel(false);
    EXPECT_EQ(s->m_TargetModel->sharedMesh, "bow_ranger");
    EXPECT_EQ(s->m_ModelTitle->text, "Ranger");
    EXPECT_EQ(Stored("bowmodel"), 1);
    // Changing the model also replaces the stored texture. The 2 left from Hunter would lie
    // outside Ranger's single entry.
    EXPECT_EQ(Stored("bowtexture"), 0);

    // Animated, the change lands after the shrink.
    s->m_Animation = true;
    s->Switchmodel(true);
    // The old mesh is still shown right after the call; a quarter of a second is enough for the
    // shrink to end and the swap to happen.
    EXPECT_EQ(s->m_TargetModel->sharedMesh, "bow_ranger");
    RunFor(0.25f);
    EXPECT_EQ(s->m_TargetModel->sharedMesh, "bow_hunter");
}

// Locks the free texture too, before the selector is created. Stepping through an empty list must
// neither index into it nor store a choice.
TEST_F(SelectorTest, ASelectorWithNothingUsableChangesNothing) {
    for (ModelElement& m : skins->m_Models)
        for (UnlockableTexture& t : m.modelSkins)
            t.isLock = true;
    SkinSelector* s = Selector();
    EXPECT_TRUE(s->availableModels.empty());
    EXPECT_EQ(s->m_TargetModel->sharedMesh, "");
    s->Switchmodel(true);
    s->SwitchSkin(true);
    EXPECT_FALSE(store().HasKey("bowmodel"));
}

// Builds a weapon whose single renderer supplies both the mesh and the material target.
class SkinApplyTest : public LootTest {
  protected:
    ApplySkin* Weapon(bool detail = false) {
        GameObject* go = Create("Bow");
        go->SetActive(false);
        auto* mesh = go->AddComponent<platform::MeshRenderer>();
        // A recognisable starting mesh, so a test can tell "left alone" from "replaced".
        mesh->sharedMesh = "bow_default";
        mesh->SetSharedMaterial(&m_Showcase);
        auto* a = go->AddComponent<ApplySkin>();
        a->m_Skinlist = platform::RecordRef<SkinList>(skins, "records/skins/bow.json");
        a->m_TargetModel = mesh;
        a->m_TargetMat = mesh;
        a->m_UseDetailMap = detail;
        go->SetActive(true);
        return a;
    }
};

TEST_F(SkinApplyTest, WeaponsMadeLaterWearTheStoredChoice) {
    ApplySkin* before = Weapon();
    EXPECT_EQ(before->m_TargetModel->sharedMesh, "bow_default");  // nothing chosen yet
    store().SetInt("bowmodel", 1);
    store().SetInt("bowtexture", 0);
    // Wears Night although no bowRanger0 key was written: the stored choice is applied without
    // asking whether it was won.
    ApplySkin* after = Weapon();
    EXPECT_EQ(after->m_TargetModel->sharedMesh, "bow_ranger");
    EXPECT_EQ(after->m_TargetMat->material()->GetTexture("_MainTex"), "tex/night");
    // With the detail flag the same texture goes to the detail map slot instead of _MainTex.
    ApplySkin* detail = Weapon(true);
    EXPECT_EQ(detail->m_TargetMat->material()->GetTexture("_DetailAlbedoMap"), "tex/night");
}

// Ranger has one texture, so 4 is outside. The model index 1 is valid, yet the mesh stays as it
// was: a bad texture rejects the whole choice.
TEST_F(SkinApplyTest, AStoredChoiceOutsideTheListChangesNothingAndWarns) {
    store().SetInt("bowmodel", 1);
    store().SetInt("bowtexture", 4);
    ApplySkin* a = Weapon();
    EXPECT_EQ(a->m_TargetModel->sharedMesh, "bow_default");
    EXPECT_EQ(log().Count(platform::LogLevel::Warning), 1);
    store().SetInt("bowmodel", 9);
    store().SetInt("bowtexture", 0);
    Weapon();
    // The log keeps the first warning, so a second one for model 9 brings the count to 2.
    EXPECT_EQ(log().Count(platform::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace gatehold::test
