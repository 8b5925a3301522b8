// The hub: the carousel's ring, turns, quick turn back to the last level and confirms; the endless
// switch's rules; the board lines' formatting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SimpleSceneLoading.h"
#include "core/HighScore.h"
#include "hub/EndlessModeSetter.h"
#include "hub/LevelCaroussel.h"
#include "hub/LevelTag.h"
#include "hub/SimpleAudioPlayer.h"
#include "hub/StatBlock.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Text.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/Expect.h"
#include "support/World.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Builds a small hub in code, made of a four-entry carousel with its score board, an endless
// switch and single board lines, and checks how they follow the store. The components read the
// store as they wake, so a test fills it first. The helpers assemble each object inactive, wire
// its fields and activate it last. Time then moves only through stepped frames, and sounds are
// counted in the audio log. A carousel ignores a turn while another is running, so most steps here
// wait until the ring has settled.
RecordRef<SceneDefinition> Def(const std::string& scene) {
    auto def = std::make_shared<SceneDefinition>();
    def->m_Scene = scene;
    return RecordRef<SceneDefinition>(def, "");
}

class HubTest : public WorldTest {
  protected:
    // One entry of the ring: the scene it loads, the tag that identifies its level and the store
    // key that holds its lock.
    struct Level {
        const char* scene;
        LevelTagID tag;
        const char* lockKey;
    };

    // Prepares everything that the carousel looks up by name: sounds with a length but no audio
    // files, an empty scene for each level, and the locks. A stored 1 locks a level and 0 leaves
    // it open, so only ONE_01 starts locked.
    HubTest() {
        LoadErrors errors;
        AudioSystem::Get().LoadRegistryFromText(
            R"({"Turn": {"length": 1}, "Confirm": {"length": 1}, "Locked": {"length": 1},
                "Present0": {"length": 1}, "Present1": {"length": 1}, "Present2": {"length": 1},
                "Present3": {"length": 1}})",
            "sounds.json", errors);
        for (const Level& l : levels)
            files.Scene(l.scene, R"({"objects": []})");
        SceneManager::Get().UseContent(files.content());
        store().SetInt("Locked_a", 0);
        store().SetInt("Locked_b", 0);
        store().SetInt("Locked_c", 1);
    }

    // The carousel wakes with the store as it is when this is called.
    LevelCaroussel* Build() {
        GameObject* hub = Create("Carousel");
        // Kept inactive until the ring, the planets and the board are in place, since the carousel
        // sets itself up from them when it wakes.
        hub->SetActive(false);
        // Away from the origin, so positions on the ring only come out right when measured from
        // its root, as Offset() does.
        hub->transform()->SetPosition(Vector3(10, 1, 0));
        auto* turn = hub->AddComponent<AudioSource>();
        turn->clip = SoundEffect("Turn");
        turn->playOnAwake = false;
        auto* carousel = hub->AddComponent<LevelCaroussel>();
        Transform* ring = Create("Ring", hub->transform())->transform();
        carousel->m_RootContainer = ring;
        carousel->m_OnConfirmPlanet = SoundEffect("Confirm");
        carousel->m_PlanetLocked = SoundEffect("Locked");
        for (size_t i = 0; i < levels.size(); ++i) {
            GameObject* planet = Create(levels[i].scene, ring);
            // Each planet starts with its own angle (0, 10, 20 and 30 degrees), which lets a test
            // tell whether a turn of the ring also rotates the planets.
            planet->transform()->SetRotation(math::Euler(0, 10.0f * static_cast<float>(i), 0));
            auto* loader = planet->AddComponent<SimpleSceneLoading>();
            loader->m_LockKey = levels[i].lockKey;
            loader->m_DefaultScene = Def(levels[i].scene);
            planet->AddComponent<LevelTag>()->m_LevelName = levels[i].tag;
            GameObject* voice = Create("Voice", planet->transform());
            // The sound's number is the entry's index, so a test can tell from the log which
            // planet was presented.
            voice->AddComponent<SimpleAudioPlayer>()->m_SoundToPlay =
                SoundEffect("Present" + std::to_string(i));
        }
        board = Create("Board", hub->transform());
        // Two board lines, for the first and second place of the high-score table. Activating a
        // line here takes effect only when the hub itself becomes active.
        for (int p = 0; p < 2; ++p) {
            GameObject* line = Create("Line", board->transform());
            line->SetActive(false);
            auto* block = line->AddComponent<StatBlock>();
            block->m_HighScore = true;
            block->m_Position = p;
            block->m_KeyTxt = Create("Key", line->transform())->AddComponent<Text>();
            block->m_ValueTxt = Create("Value", line->transform())->AddComponent<Text>();
            line->SetActive(true);
        }
        carousel->m_HighjScoreStatsRoot = board->transform();
        hub->SetActive(true);
        // One frame completes the start, so callers get a carousel that is already laid out.
        Frame();
        return carousel;
    }
    Vector3 Offset(const LevelCaroussel* c, int i) {
        return c->m_RootContainer->GetChild(i)->position() - c->m_RootContainer->position();
    }
    // Counts over the whole audio log, so the result is a running total for the test and not the
    // plays since the last check.
    int Plays(const std::string& name) {
        int n = 0;
        const AudioLog& log = AudioSystem::Get().Log();
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].event == AudioLogEntry::Event::Play && log[i].name == name) ++n;
        return n;
    }
    std::string BoardLine(int p) {
        auto* block = board->transform()->GetChild(p)->gameObject()->GetComponent<StatBlock>();
        return block->m_KeyTxt->text + " " + block->m_ValueTxt->text;
    }

    // The order here is the order on the ring, and the tests name entries by these indices: 0 is
    // the tutorial and 3 the locked level.
    std::vector<Level> levels = {{"TUTO_01", LevelTagID::tuto, ""},
                                 {"NOVA_01", LevelTagID::nova, "Locked_a"},
                                 {"NEW_ERA_01", LevelTagID::new_era, "Locked_b"},
                                 {"ONE_01", LevelTagID::one, "Locked_c"}};
    ContentFixture files;
    GameObject* board = nullptr;
};

TEST_F(HubTest, EntriesStandOnTheRingAndOnlyTheSelectedOneIsFullSize) {
    LevelCaroussel* c = Build();
    ASSERT_EQ(c->m_ChildCount, 4);
    // The selected entry stands at (-2, 0, 0), and the others follow in quarter turns at radius 2.
    // A turn therefore always brings the new selection to this same spot.
    ExpectNear(Offset(c, 0), Vector3(-2, 0, 0));
    ExpectNear(Offset(c, 1), Vector3(0, 0, -2));
    ExpectNear(Offset(c, 2), Vector3(2, 0, 0));
    ExpectNear(Offset(c, 3), Vector3(0, 0, 2));
    EXPECT_EQ(c->m_RootContainer->GetChild(0)->localScale(), Vector3(1));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(c->m_RootContainer->GetChild(i)->localScale(), Vector3(0.5f));
}

TEST_F(HubTest, TurnsStepTheRingWrapBothWaysAndAreIgnoredMidStep) {
    LevelCaroussel* c = Build();
    // Remembered before the turn, as the planet must keep this world rotation while the ring
    // carries it round.
    const Quaternion planetTurn = c->m_RootContainer->GetChild(1)->rotation();
    c->TurnClock();
    EXPECT_EQ(c->m_CurrentSelected, 1) << "the selection moves at the start of the step";
    c->TurnClock();  // ignored: no sound, no step
    EXPECT_EQ(c->m_CurrentSelected, 1);
    EXPECT_EQ(Plays("Turn"), 1);
    // Stops halfway through the one-second step, where a planet that turned along with the ring
    // would show it.
    RunFor(0.5f);
    EXPECT_NEAR(math::Angle(c->m_RootContainer->GetChild(1)->rotation(), planetTurn), 0, 0.01f)
        << "planets travel without spinning";
    // Together with the half second above this makes 1.05 s, just past the end of the step.
    RunFor(0.55f);
    EXPECT_FALSE(c->m_AnimationPlaying);
    ExpectNear(Offset(c, 1), Vector3(-2, 0, 0), 1e-3f);  // now at the front spot
    ExpectNear(c->m_RootContainer->GetChild(1)->localScale(), Vector3(1));
    ExpectNear(c->m_RootContainer->GetChild(0)->localScale(), Vector3(0.5f));
    EXPECT_EQ(Plays("Present1"), 1);

    for (int expected : {0, 3}) {  // anticlockwise from 1 to 0, then wrapping to the last
        c->TurnAntiClock();
        EXPECT_EQ(c->m_CurrentSelected, expected);
        // Each step has to finish before the next call, or that call would be ignored and the
        // expected index missed.
        RunFor(1.05f);
    }
    c->TurnClock();
    EXPECT_EQ(c->m_CurrentSelected, 0) << "clockwise from the last wraps to the first";
    RunFor(1.05f);
    ExpectNear(Offset(c, 0), Vector3(-2, 0, 0), 1e-3f);
}

TEST_F(HubTest, QuickSuccessiveTurnsPresentOnlyTheLastPlanet) {
    LevelCaroussel* c = Build();
    c->m_DurationAnimation = 0.1f;
    c->TurnClock();
    // The 0.1 s turn is over, so the next one is accepted, but the first planet's voice has not
    // started yet. The second turn drops it for good.
    RunFor(0.2f);
    c->TurnClock();
    RunFor(0.7f);
    EXPECT_EQ(Plays("Present1"), 0);
    EXPECT_EQ(Plays("Present2"), 1);
}

// The stored last level decides where the ring starts. Its entry would stand at (2, 0, 0) on an
// unturned ring, so the ring must be half a turn round after a single frame, without an animation.
TEST_F(HubTest, ComingBackTheRingStartsTurnedToTheLastLevel) {
    store().SetString("LastMap", "NEW_ERA_01");
    store().SetString("LastGameMode", "normal");
    // Holds a single score; the board fills the second line with "-" and 0.
    store().SetString(HighScore::Key("NEW_ERA_01", GamePlayMode::normal),
                      HighScore::StartingWith({"PRISONER 0003", 120.5f}).ToJson());
    LevelCaroussel* c = Build();
    EXPECT_EQ(c->m_CurrentSelected, 2);
    ExpectNear(Offset(c, 2), Vector3(-2, 0, 0), 1e-3f);
    EXPECT_EQ(c->m_RootContainer->GetChild(2)->localScale(), Vector3(1));
    EXPECT_EQ(c->m_RootContainer->GetChild(0)->localScale(), Vector3(0.5f));
    EXPECT_EQ(BoardLine(0), "PRISONER 0003 120.5");
    EXPECT_EQ(BoardLine(1), "- 0");
}

// With no stored level, entry 0 starts at full size. A stored name that matches no entry still
// selects entry 0, but leaves it as small as the rest.
TEST_F(HubTest, ALastLevelOnNoEntryLeavesEntryZeroSelectedAndEveryEntryScaledDown) {
    store().SetString("LastMap", "SOMEWHERE_ELSE");
    LevelCaroussel* c = Build();
    EXPECT_EQ(c->m_CurrentSelected, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->m_RootContainer->GetChild(i)->localScale(), Vector3(0.5f));
}

TEST_F(HubTest, ConfirmLoadsTheSelectedLevelOnceAndALockedOneOnlyPlaysTheLockedSound) {
    auto* switcher = Create("Scenes")->AddComponent<MainSceneManager>();
    switcher->LoadWorldScene = false;
    LevelCaroussel* c = Build();
    // One step back from entry 0 wraps to entry 3.
    c->TurnAntiClock();  // to the locked ONE_01
    RunFor(1.05f);
    c->SelectItem();
    EXPECT_EQ(Plays("Locked"), 1);
    // A refused confirm must leave both the carousel and the scene switcher idle, so that another
    // level can still be chosen.
    EXPECT_FALSE(c->_isLoadingScene);
    EXPECT_FALSE(switcher->isLoadingScene);
    c->TurnAntiClock();  // NEW_ERA_01
    RunFor(1.05f);
    c->SelectItem();
    EXPECT_EQ(Plays("Confirm"), 1);
    EXPECT_TRUE(c->_isLoadingScene);
    c->SelectItem();  // once a load started, no more confirms
    EXPECT_EQ(Plays("Confirm"), 1);
    EXPECT_EQ(Plays("Locked"), 1);
    // Loading takes several frames, so the test steps until the switcher is done, for at most five
    // seconds, and only then reads the scene's name.
    RunUntil([&] { return !switcher->isLoadingScene; }, 5);
    EXPECT_EQ(switcher->m_LoadedWorldScene, "NEW_ERA_01");
}

class EndlessSwitchTest : public HubTest {
  protected:
    // Needs a carousel that is already built, because the switch follows its selection. The flap,
    // button and text are wired before activation, as the switch already shows the stored mode
    // when it wakes.
    EndlessModeSetter* Switch(LevelCaroussel* c) {
        GameObject* go = Create("Endless");
        go->SetActive(false);
        auto* s = go->AddComponent<EndlessModeSetter>();
        s->m_Caroussel = c;
        flap = Create("Flap", go->transform())->transform();
        s->m_ClapetPivot = flap;
        button = Create("Button", go->transform())->AddComponent<BoxCollider>();
        button->SetIsTrigger(true);
        s->m_BtnTrigger = button;
        s->m_Text = Create("Text", go->transform())->AddComponent<TextMesh>();
        go->SetActive(true);
        return s;
    }
    bool Active() { return store().GetInt("EndlessActive") == 1; }

    Transform* flap = nullptr;
    BoxCollider* button = nullptr;
};

TEST_F(EndlessSwitchTest, TheFlapOpensOnlyForLevelsWonOnceAndNeverForTheTutorial) {
    // Endless mode starts switched on and the tutorial is even marked as unlocked, so only the
    // rule for the tutorial can switch it off.
    store().SetInt("EndlessActive", 1);
    store().SetInt("tuto_EndlessUnlocked", 1);
    store().SetInt("nova_EndlessUnlocked", 1);
    LevelCaroussel* c = Build();
    EndlessModeSetter* s = Switch(c);
    // Read before any frame has run: the text comes straight from the stored value.
    EXPECT_EQ(s->m_Text->text, "ON");
    Frame();  // the first frame always decides: the tutorial entry is selected
    EXPECT_FALSE(Active()) << "the tutorial switches endless mode off";
    EXPECT_EQ(s->m_Text->text, "OFF");
    EXPECT_FALSE(button->enabled());

    c->TurnClock();  // nova, won once
    Frame();
    RunFor(0.7f);
    EXPECT_FALSE(button->enabled()) << "pressable only once the flap has opened";
    // The flap needs between about 0.7 and 0.8 s to open; the button is enabled only at the end of
    // that.
    RunFor(0.1f);
    EXPECT_TRUE(button->enabled());
    EXPECT_NEAR(math::Angle(flap->localRotation(), math::Euler(-140, 0, 0)), 0, 0.5f);
    // A toggle changes both the stored mode and the text.
    s->ToggleEndless();
    EXPECT_TRUE(Active());
    EXPECT_EQ(s->m_Text->text, "ON");

    // The turn to nova takes one second and only about 0.8 s have passed. Without this wait the
    // next turn would be ignored.
    RunFor(0.3f);
    c->TurnClock();  // new_era, never won: closed, and endless mode off
    Frame();
    EXPECT_FALSE(Active());
    EXPECT_FALSE(button->enabled());
    // The flap snaps back to the identity rotation within a frame; there is no closing animation
    // to wait for.
    EXPECT_EQ(flap->localRotation(), Quaternion(1, 0, 0, 0));
}

TEST_F(EndlessSwitchTest, TurningAwayMidOpeningResetsTheFlapAndKeepsTheButtonOff) {
    store().SetInt("nova_EndlessUnlocked", 1);
    store().SetInt("new_era_EndlessUnlocked", 1);
    LevelCaroussel* c = Build();
    // A short turn lets the ring accept the way back at 0.3 s, while the flap is still opening.
    c->m_DurationAnimation = 0.1f;
    Switch(c);
    Frame();
    c->TurnClock();
    RunFor(0.3f);
    c->TurnAntiClock();  // back to the tutorial mid-opening
    Frame();
    EXPECT_EQ(flap->localRotation(), Quaternion(1, 0, 0, 0));
    // Longer than a full opening, so an opening that was not cancelled would have enabled the
    // button by now.
    RunFor(1.0f);
    EXPECT_FALSE(button->enabled());
}

class StatBlockTest : public WorldTest {
  protected:
    // Runs the caller's configuration before activation, so the line's first update already sees
    // it. Both kinds of text are always attached, and the flag decides which of them is used.
    StatBlock* Line(const std::function<void(StatBlock&)>& configure, bool textMesh = false) {
        GameObject* go = Create("Line");
        go->SetActive(false);
        auto* b = go->AddComponent<StatBlock>();
        b->m_UseTextMesh = textMesh;
        b->m_KeyTxt = Create("Key", go->transform())->AddComponent<Text>();
        b->m_ValueTxt = Create("Value", go->transform())->AddComponent<Text>();
        b->m_KeyTxtWorld = Create("World", go->transform())->AddComponent<TextMesh>();
        b->m_TxtForKey = Create("OldKey", go->transform());
        b->m_TxtForValue = Create("OldValue", go->transform());
        configure(*b);
        go->SetActive(true);
        return b;
    }
    // A world text holds key and value in one string. The other kind has two fields, joined here
    // with a bar so that an empty value stays visible, as in "Odd|".
    static std::string Read(const StatBlock* b) {
        if (b->m_UseTextMesh) return b->m_KeyTxtWorld->text;
        return b->m_KeyTxt->text + "|" + b->m_ValueTxt->text;
    }
};

TEST_F(StatBlockTest, LinesShowStatisticsByTheirStoredType) {
    store().SetFloat("ChargedArrowTime", 12.0f);
    store().SetInt("ArrowsShot", 40);
    store().SetString("Motto", "hold");
    // The line for the last game asks for "Precision" and finds this value, because "Last" is put
    // in front of its key.
    store().SetFloat("LastPrecision", 75.0f);
    store().SetFloat("Odd", -1.0f);
    struct Case {
        const char* what;
        std::function<void(StatBlock&)> configure;
        bool textMesh;
        std::string shown;
    };
    // Floats show two decimals (12 becomes "12.00"), integers and strings appear as stored, and a
    // missing key shows 0. A label replaces the key, and a suffix follows the value after a space.
    const std::vector<Case> cases = {
        {"missing", [](StatBlock& b) { b.m_CustomKey = "Nothing"; }, false, "Nothing|0"},
        {"float", [](StatBlock& b) { b.m_CustomKey = "ChargedArrowTime"; }, false,
         "ChargedArrowTime|12.00"},
        {"int from the enum",
         [](StatBlock& b) {
             // The enum value's name serves as the store key, so this finds the ArrowsShot stored
             // above.
             b.m_FromEnumKey = true;
             b.m_AutoKey = StatisticsKeys::ArrowsShot;
         },
         false, "ArrowsShot|40"},
        {"string", [](StatBlock& b) { b.m_CustomKey = "Motto"; }, false, "Motto|hold"},
        {"last game, label and suffix",
         [](StatBlock& b) {
             b.m_CustomKey = "Precision";
             b.m_OnlyLastGame = true;
             b.m_Label = "Precision";
             b.m_LabelSufix = "%";
         },
         false, "Precision|75.00 %"},
        {"a float of -1 counts as not a float", [](StatBlock& b) { b.m_CustomKey = "Odd"; }, false,
         "Odd|"},
        {"text mesh",
         [](StatBlock& b) {
             // On a text mesh the label and the value share one string, joined by " : ".
             b.m_CustomKey = "ArrowsShot";
             b.m_Label = "Shots";
         },
         true, "Shots : 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatBlock* b = Line(c.configure, c.textMesh);
        EXPECT_EQ(Read(b), c.shown);
        EXPECT_EQ(b->m_TxtForKey->activeSelf(), c.textMesh) << "legacy texts hidden";
    }
}

TEST_F(StatBlockTest, HighScoreLinesReadTheTableOfTheLastOrGivenLevel) {
    // Level and mode of the last game pick the table for lines that are updated without arguments.
    store().SetString("LastMap", "NOVA_01");
    store().SetString("LastGameMode", "endless");
    HighScore three;
    three.HighsScores = {{"PRISONER 0002", 300}, {"PRISONER 0001", 1234.5f}, {"-", 0}};
    store().SetString(HighScore::Key("NOVA_01", GamePlayMode::endless), three.ToJson());
    // Two damaged slots: one is null and one has text where the score should be a number.
    store().SetString(HighScore::Key("ONE_01", GamePlayMode::normal),
                      R"({"HighsScores":[null,{"name":"A","score":"x"}]})");
    auto line = [&](int position) {
        return Line([&](StatBlock& b) {
            b.m_HighScore = true;
            b.m_Position = position;
        });
    };
    EXPECT_EQ(Read(line(0)), "PRISONER 0002|300");
    EXPECT_EQ(Read(line(1)), "PRISONER 0001|1234.5");
    // The table has three slots, 0 to 2, so position 3 is the first one past its end.
    StatBlock* beyond = line(3);
    beyond->SetBlockvalue("kept", "as is");
    beyond->UpdateValues();
    EXPECT_EQ(Read(beyond), "kept|as is") << "beyond the table's end the line stays";
    StatBlock* other = line(0);
    // A level and mode passed in take the place of the last game's.
    other->UpdateValues("ONE_01", GamePlayMode::normal);
    EXPECT_EQ(Read(other), "-|0") << "an empty slot written as null";
    other->m_Position = 1;
    other->UpdateValues("ONE_01", GamePlayMode::normal);
    EXPECT_EQ(Read(other), "-|0") << "a slot it cannot read";
    // A level without a stored table shows an empty slot, unlike a position past the end of an
    // existing table, which leaves the line alone.
    other->UpdateValues("DANTE_01", GamePlayMode::normal);
    EXPECT_EQ(Read(other), "-|0") << "no table yet";
}

}  // namespace
}  // namespace gatehold::test
