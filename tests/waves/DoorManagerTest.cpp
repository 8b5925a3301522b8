// The gate in the enemy arena: arrivals and strength, the door explosion, the defeat and its
// timings, the guard against a level that is both lost and won, and the intro's bounce.
#include <gtest/gtest.h>

#include <memory>

#include "Enemies/GoryManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "core/GameplayStatistics.h"
#include "core/SaveSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/LayerMask.h"
#include "scoring/UIPlayers.h"
#include "support/EnemyFixture.h"
#include "waves/DoorManager.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Something damageable that is not an enemy, to count how often it is hurt.
class DamageSpy : public Component, public IDamageable {
  public:
    // Keeps the details of the last hit alone; the counter is what reveals a blast that hurts one
    // target several times.
    void OnDamageTaken(float damage, Transform* from, DamageType type, const Vector3&) override {
        ++hits;
        lastDamage = damage;
        lastFrom = from;
        lastType = type;
    }
    Transform* GetTransform() override { return transform(); }
    int hits = 0;
    float lastDamage = 0;
    Transform* lastFrom = nullptr;
    DamageType lastType = DamageType::Basic;
};

// The gate stands at z = 24 with a strength of 20, and its blast point is far off at z = 60. An
// arrival costs 2, the door breaks when the strength reaches 0, and the next arrival after that
// loses the level. Most tests call the trigger callback themselves, so no enemy has to walk to the
// gate.
class DoorManagerTest : public EnemyArena {
  protected:
    DoorManagerTest() {
        MakeLine();
        // The renderer is given a raw pointer, so the fixture owns the material.
        barMaterial = std::make_unique<Material>();
        bar = Create("Bar")->AddComponent<MeshRenderer>();
        bar->SetSharedMaterial(barMaterial.get());
        GameObject* gate = Create("Gate");
        gate->transform()->SetPosition({0, 0, 24});
        door = gate->AddComponent<DoorManager>();
        door->m_LifeBar = bar;
        blast = Create("Blast");
        blast->transform()->SetPosition({0, 0, 60});  // far from the spawner
        door->m_ExplosionTransform = blast->transform();
        door->m_ExplosionRadius = 5;
        // The blast looks for colliders on the Enemy layer, which is why MakeSpy puts its objects
        // there.
        door->m_LayerMask = LayerMask::GetMask({"Enemy"});
        door->m_ExplosionSFX.SetName("DoorExplosion");
        door->m_GateDropSound.SetName("GateBump");
        door->m_MissionFailedUIDelay = 1.5f;
        oldScenery = Create("Old");
        newScenery = Create("New");
        newScenery->SetActive(false);
        door->m_ToDesactivate = {oldScenery};
        door->m_Activate = {newScenery};

        auto* jingles = Create("Jingles")->AddComponent<UIPlayers>();
        jingles->ShouldPlayBegin = false;
        jingles->PlayVoice = false;
        jingles->Systems.resize(3);
        // The order is fixed: wave start, victory, defeat. Systems has a matching slot for each of
        // the three.
        jingles->m_SoundsUI = {SoundEffect("WaveStart"), SoundEffect("Victory"),
                               SoundEffect("Defeat")};
        WarmAll();
    }

    // The bar shows strength as a fraction, for example 18 / 20 = 0.9. It follows the strength
    // with a lag, so tests let time pass before reading it after a change.
    float BarShown() { return bar->material()->GetFloat("_HealthLevel"); }

    // One live enemy walks into the gate, taking turns over the kinds so no pool runs dry.
    Enemies::EnemyDefault* Arrive() {
        // The counter moves on even when the spawn fails, and the first arrival is Kinds()[0],
        // which the kill-count check relies on.
        const Kind& k = Kinds()[static_cast<size_t>(arrivals++) % Kinds().size()];
        Enemies::EnemyDefault* e = Spawn(k.pool, 20, 5);
        if (!e) {
            ADD_FAILURE() << "no " << k.pool << " left";
            return nullptr;
        }
        // Hands the gate the enemy's own collider, as a physics contact would.
        door->OnTriggerEnter(*e->GetComponentInChildren<Collider>());
        return e;
    }

    // Builds one damageable object with the given number of colliders: one on the root and the
    // rest on children stacked 1 m apart. A count of 3 gives parts 1 m and 2 m above the root, all
    // leading to the same DamageSpy.
    GameObject* MakeSpy(Vector3 at, int colliders) {
        GameObject* root = Create("Spy");
        root->transform()->SetPosition(at);
        root->AddComponent<DamageSpy>();
        const int layer = LayerMask::NameToLayer("Enemy");
        root->layer = layer;
        root->AddComponent<BoxCollider>();
        for (int i = 1; i < colliders; ++i) {
            GameObject* part = Create("Part", root->transform());
            // The layer is set on every part separately; a part left on another layer would fall
            // outside the blast's mask and weaken the test for repeated hits.
            part->layer = layer;
            part->transform()->SetPosition(at + Vector3{0, static_cast<float>(i), 0});
            part->AddComponent<BoxCollider>();
        }
        return root;
    }

    std::unique_ptr<Material> barMaterial;
    MeshRenderer* bar = nullptr;
    DoorManager* door = nullptr;
    GameObject* blast = nullptr;
    GameObject* oldScenery = nullptr;
    GameObject* newScenery = nullptr;
    int arrivals = 0;
};

TEST_F(DoorManagerTest, AnArrivalIsStruckDownWithoutRewardAndCostsATenth) {
    EXPECT_FLOAT_EQ(door->m_Health, 20);
    EXPECT_FLOAT_EQ(BarShown(), 1);
    Enemies::EnemyDefault* e = Arrive();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->noScore);
    EXPECT_TRUE(e->_isToDie);
    EXPECT_TRUE(e->GetComponent<Enemies::GoryManager>()->_killedByDoor);
    EXPECT_FLOAT_EQ(door->m_Health, 18);
    // Long enough for the bar to settle and for the death to run its course, so a reward paid late
    // would be seen too.
    RunFor(3);
    EXPECT_FLOAT_EQ(BarShown(), 0.9f);
    EXPECT_EQ(rewards.score, 0);
    EXPECT_EQ(rewards.money, 0);
    EXPECT_EQ(GameplayStatistics::GetIntValue(std::string(Kinds()[0].enemyID) + "Killed"), 0);
}

// Strength after n arrivals is 20 - 2n: 2 after nine, 0 after ten, which breaks the door, and -2
// after eleven, which ends the level. The twelfth still lowers the strength to -4 but adds no
// explosion and no prisoner.
TEST_F(DoorManagerTest, ArrivalsOneToElevenBreakTheDoorThenLoseTheLevel) {
    auto* spy = MakeSpy(blast->transform()->position(), 3);
    struct Row {
        int arrivals;
        float health;
        bool broke;
        bool ended;
        int explosions;
        int prisoners;
    };
    const Row rows[] = {
        {1, 18, false, false, 0, 0}, {9, 2, false, false, 0, 0}, {10, 0, true, false, 1, 0},
        {11, -2, true, true, 1, 1},  {12, -4, true, true, 1, 1},  // later arrivals start nothing
                                                                  // new
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arrivals);
        // The rows are cumulative: going from 1 to 9 sends eight more enemies. There is no pause
        // after the last one, so the checks see the state right after that arrival.
        while (arrivals < row.arrivals) {
            ASSERT_NE(Arrive(), nullptr);
            if (arrivals < row.arrivals) RunFor(0.8f);
        }
        EXPECT_NEAR(door->m_Health, row.health, 1e-4f);
        EXPECT_EQ(door->m_FirstDoorBroke, row.broke);
        EXPECT_EQ(door->m_EndTriggered, row.ended);
        EXPECT_EQ(Plays("DoorExplosion"), row.explosions);
        EXPECT_EQ(SaveSystem::RequestInteger(Constant::PLAYERPREFKEY_PRISONNERCOUNTER),
                  row.prisoners);
        if (row.arrivals == 9) {
            // The bar needs this second to catch up with 2 / 20 = 0.1.
            RunFor(1);
            EXPECT_NEAR(BarShown(), 0.1f, 1e-5f);
        }
        if (row.arrivals == 10) {
            // The multi-collider spy in the blast is hurt once, as an explosion from the gate.
            EXPECT_EQ(spy->GetComponent<DamageSpy>()->hits, 1);
            EXPECT_EQ(spy->GetComponent<DamageSpy>()->lastType, DamageType::Explosive);
            EXPECT_EQ(spy->GetComponent<DamageSpy>()->lastFrom, door->transform());
            EXPECT_FLOAT_EQ(spy->GetComponent<DamageSpy>()->lastDamage, 10000);
            // The scenery switches one second after the door breaks.
            RunFor(0.9f);
            EXPECT_TRUE(oldScenery->activeSelf());
            RunFor(0.2f);
            EXPECT_FALSE(oldScenery->activeSelf());
            EXPECT_TRUE(newScenery->activeSelf());
        }
    }
}

TEST_F(DoorManagerTest, TheDoorBlastHurtsEachEnemyOnceAndPaysNothing) {
    Enemies::EnemyDefault* near = Spawn("Enemy_CBT2", 20, 5);
    ASSERT_NE(near, nullptr);
    Frame();
    // Moves the blast onto a living enemy that never touched the gate, so its death can come only
    // from the explosion.
    blast->transform()->SetPosition(near->transform()->position());
    // One metre from the centre, well inside the 5 m radius, and with four colliders that must
    // still count as one target.
    auto* spy = MakeSpy(near->transform()->position() + Vector3{1, 0, 0}, 4);
    door->m_Maxhealth = 2;  // one tenth is 0.2: exact only for some maxima, so check the count
    door->m_Health = 0.2f;
    // This arrival costs a tenth of 2, which is the whole 0.2 left, so the door breaks at once.
    ASSERT_NE(Arrive(), nullptr);
    EXPECT_TRUE(door->m_FirstDoorBroke);
    EXPECT_TRUE(near->noScore);
    EXPECT_TRUE(near->_isToDie);
    EXPECT_EQ(spy->GetComponent<DamageSpy>()->hits, 1);
    RunFor(3);
    EXPECT_EQ(rewards.score, 0);
    EXPECT_EQ(rewards.money, 0);
}

TEST_F(DoorManagerTest, TheDefeatPlaysTheJingleThenLeavesAtItsTimes) {
    auto* scenes = Create("Scenes")->AddComponent<MainSceneManager>();
    door->m_SceneAfterEnd = RecordRef<SceneDefinition>(
        std::make_shared<SceneDefinition>(SceneDefinition{"HUB_01"}), "scenes/hub.json");
    GameObject* player = Create("Player");
    player->tag = "Player";
    player->transform()->SetPosition({0, 0, 30});
    GameObject* sphere = Create("Sphere");
    sphere->transform()->SetPosition({0, 0, 24});
    sphere->SetActive(false);
    door->m_ExplosionSphere = sphere;
    door->m_SphereExplosionSFX.SetName("DoorExplosion");
    Frame();
    door->m_FirstDoorBroke = true;
    door->m_Health = 0;
    // With the door already broken and no strength left, any further call loses the level, so zero
    // damage is enough and no enemy is needed.
    door->TakeDamage(0);
    ASSERT_TRUE(door->m_EndTriggered);
    EXPECT_TRUE(sphere->activeSelf());
    EXPECT_EQ(SaveSystem::RequestInteger(Constant::PLAYERPREFKEY_PRISONNERCOUNTER), 1);
    // The jingle is due at the 1.5 s set in the fixture: silent at 1.4 s, played by 1.6 s.
    RunFor(1.4f);
    EXPECT_EQ(Plays("Defeat"), 0);
    RunFor(0.2f);
    EXPECT_EQ(Plays("Defeat"), 1);
    // Brings the clock to 4.9 s and the next step to 5.1 s, so the change of scene comes about 5 s
    // after the defeat.
    RunFor(3.3f);
    EXPECT_FALSE(scenes->m_CurrentSceneDef);
    RunFor(0.2f);
    // The player is at z = 30 and the sphere at z = 24. A scale is a diameter, so reaching 6 m
    // takes 12.
    EXPECT_NEAR(sphere->transform()->localScale().x, 12, 1e-3f);  // twice the 6 m to the player
    ASSERT_TRUE(scenes->m_CurrentSceneDef);
    EXPECT_EQ(scenes->m_CurrentSceneDef->m_Scene, "HUB_01");
}

TEST_F(DoorManagerTest, WithoutAPlayerTheDefeatStillLeavesAndWithoutASceneManagerItStays) {
    for (const bool withScenes : {true, false}) {
        SCOPED_TRACE(withScenes ? "with a scene manager" : "without");
        // The claim on the level's end is static and can be taken once. Without this reset and
        // that of m_EndTriggered below, the second pass would start no defeat.
        WavesManagerTwo::ResetLevelEnded();
        MainSceneManager* scenes = nullptr;
        GameObject* scenesObject = nullptr;
        if (withScenes) {
            scenesObject = Create("Scenes");
            scenes = scenesObject->AddComponent<MainSceneManager>();
            door->m_SceneAfterEnd = RecordRef<SceneDefinition>(
                std::make_shared<SceneDefinition>(SceneDefinition{"HUB_01"}), "scenes/hub.json");
        }
        GameObject* sphere = Create("Sphere");
        sphere->SetActive(false);
        door->m_ExplosionSphere = sphere;
        door->m_EndTriggered = false;
        Frame();
        // The saved counter carries over from the first pass, so the check looks for one more than
        // before and not for a fixed number.
        const int counted = SaveSystem::RequestInteger(Constant::PLAYERPREFKEY_PRISONNERCOUNTER);
        door->m_FirstDoorBroke = true;
        door->m_Health = 0;
        door->TakeDamage(0);
        EXPECT_TRUE(door->m_EndTriggered);
        EXPECT_TRUE(sphere->activeSelf());
        EXPECT_EQ(SaveSystem::RequestInteger(Constant::PLAYERPREFKEY_PRISONNERCOUNTER),
                  counted + 1);
        // Past the 5 s at which a defeat leaves, so the scene is either set by now or never will
        // be.
        RunFor(6);
        EXPECT_FLOAT_EQ(sphere->transform()->localScale().x, 1) << "no player to engulf";
        if (scenes) {
            ASSERT_TRUE(scenes->m_CurrentSceneDef);
            EXPECT_EQ(scenes->m_CurrentSceneDef->m_Scene, "HUB_01");
            // The manager must be gone before the second pass. The door keeps its m_SceneAfterEnd,
            // so the missing manager is the one difference in how it leaves.
            Destroy(scenesObject);
            Frame();
        }
    }
}

TEST_F(DoorManagerTest, ALevelAlreadyWonIsNeverAlsoLost) {
    ASSERT_TRUE(WavesManagerTwo::TryEndLevel());  // the director took the win
    Frame();
    door->m_FirstDoorBroke = true;
    door->m_Health = 0;
    door->TakeDamage(0);
    RunFor(6);
    EXPECT_FALSE(door->m_EndTriggered);
    EXPECT_EQ(Plays("Defeat"), 0);
    // Asks for the key and not its value, so even a zero written by mistake would fail.
    EXPECT_FALSE(store().HasKey(Constant::PLAYERPREFKEY_PRISONNERCOUNTER));
}

TEST_F(DoorManagerTest, ALostLevelIsNeverAlsoWon) {
    Frame();
    door->m_FirstDoorBroke = true;
    door->m_Health = 0;
    door->TakeDamage(0);
    ASSERT_TRUE(door->m_EndTriggered);
    // The same claim seen from the other side: the defeat has taken it, so the director's attempt
    // at a win is refused.
    EXPECT_FALSE(WavesManagerTwo::TryEndLevel());
}

// Here the enemies really walk into a trigger volume, unlike the tests that call the callback
// through Arrive.
TEST_F(DoorManagerTest, EnemiesWalkingIntoTheTriggerCostStrengthOnce) {
    auto* volume = door->gameObject()->AddComponent<BoxCollider>();
    volume->SetSize({12, 40, 2});  // flyers pass high
    volume->SetIsTrigger(true);
    door->transform()->SetPosition({0, 0, 18});
    Enemies::EnemyDefault* a = Spawn("Enemy_Small", 20, 5, BonusType::none, 6);
    RunFor(0.5f);
    Enemies::EnemyDefault* b = Spawn("Enemy_Flying", 20, 5, BonusType::none, 6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(RunUntil([&] { return a->_isToDie && b->_isToDie; }, 10));
    // Gives a repeated contact time to do harm. Two enemies cost 2 each, 20 - 4 = 16, and a second
    // charge for either would leave less.
    RunFor(1);
    EXPECT_FLOAT_EQ(door->m_Health, 16);
    EXPECT_TRUE(a->noScore);
    EXPECT_TRUE(b->noScore);
    EXPECT_EQ(rewards.score, 0);
}

// Without a life bar the gate still strikes enemies down unrewarded but loses no strength. Twelve
// arrivals are one more than the eleven that lose the level when there is a bar.
TEST_F(DoorManagerTest, AGateWithoutBarNeverBreaks) {
    door->m_LifeBar = nullptr;
    for (int i = 0; i < 12; ++i) {
        Enemies::EnemyDefault* e = Arrive();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->_isToDie);
        EXPECT_TRUE(e->noScore);
        RunFor(0.8f);
    }
    EXPECT_FLOAT_EQ(door->m_Health, 20);
    EXPECT_FALSE(door->m_FirstDoorBroke);
    EXPECT_EQ(rewards.score, 0);
}

TEST_F(DoorManagerTest, ADyingEnemyCostsTheGateNothing) {
    Enemies::EnemyDefault* e = Spawn("Enemy_Small", 20);
    ASSERT_NE(e, nullptr);
    // The 25 damage exceeds the 20 the enemy was spawned with, so it is already dying when its
    // collider meets the gate and must not be charged for.
    e->OnDamageTaken(25, nullptr, DamageType::Basic, Vector3{0, 0, 1});
    ASSERT_TRUE(e->_isToDie);
    door->OnTriggerEnter(*e->GetComponentInChildren<Collider>());
    EXPECT_FLOAT_EQ(door->m_Health, 20);
}

// The first band is 7.5625 x², so 0.25 gives 0.47265625. Later bands are the same parabola
// shifted: for 0.5 the distance to the middle 1.5 / 2.75 is about 0.04545, and 0.75 + 7.5625 times
// its square is 0.765625. A boundary belongs to the band it opens, so 1 / 2.75 is in band 1.
TEST(DoorBounceTest, CurveValuesAndBands) {
    struct Row {
        float x;
        float y;
        int band;
    };
    // The bounce's known values: it touches 1 at each band's start and dips to 0.75, 0.9375
    // and 0.984375 at the bands' middles.
    const Row rows[] = {
        {0, 0, 0},
        {0.25f, 0.47265625f, 0},
        {1 / 2.75f, 1, 1},
        {0.5f, 0.765625f, 1},
        {1.5f / 2.75f, 0.75f, 1},
        {2 / 2.75f, 1, 2},
        {0.75f, 0.97265625f, 2},
        {2.25f / 2.75f, 0.9375f, 2},
        {2.5f / 2.75f, 1, 3},
        {0.95f, 0.98453125f, 3},
        {1, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        // Starts at a value that is no band, so a curve that failed to write its output would be
        // caught.
        int band = -1;
        EXPECT_NEAR(DoorManager::BounceCurve(row.x, band), row.y, 1e-5f);
        EXPECT_EQ(band, row.band);
    }
}

// Timeline from the first frame: the lift begins at 5 s, the payload arrives at 5 + 6 = 11 s, and
// the drop ends at 11 + 1.5 = 12.5 s. The three waits add up to 5.1, 10.2 and 12.7 s, so they land
// just into the lift, after it and after the drop.
TEST_F(DoorManagerTest, TheIntroLiftsWithThreeFadingBumpsAndDropsBack) {
    GameObject* gate = Create("Lift");
    gate->transform()->SetPosition({0, 2, 30});
    door->m_GateToLift = gate;
    GameObject* payload = Create("Payload");
    GameObject* end = Create("PayloadEnd");
    end->transform()->SetPosition({0, 0, 10});
    door->m_Payload = payload->transform();
    door->m_PayloadEnd = end->transform();
    door->m_PayloadTravelTime = 6;
    RunFor(5.1f);  // the intro starts 5 s after the first frame
    EXPECT_GT(gate->transform()->position().y, 2);
    RunFor(5.1f);
    // Lifted: the three bumps played, each quieter than the one before, and the count reset.
    EXPECT_NEAR(gate->transform()->position().y, 18, 1e-3f);
    EXPECT_EQ(door->m_BounceStep, 0);
    // The log keeps the order of play, so the volumes can be compared one after another.
    std::vector<float> volumes;
    for (const auto& ev : AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play))
        if (ev.name == "GateBump") volumes.push_back(ev.volume);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_GT(volumes[0], volumes[1]);
    EXPECT_GT(volumes[1], volumes[2]);
    RunFor(2.5f);  // the payload arrives 6 s after the intro began; the drop takes 1.5 s
    EXPECT_NEAR(gate->transform()->position().y, 2, 1e-3f);
    // Three bumps going up and three coming down. The step count must be back at 0 after the lift,
    // or the drop would not play its own three.
    EXPECT_EQ(Plays("GateBump"), 6);
    EXPECT_EQ(door->m_BounceStep, 0);
}

TEST_F(DoorManagerTest, TheIntroWithoutAGateLogsAndSkips) {
    // Called directly, without the 5 s wait, and with m_GateToLift still unset as the fixture
    // leaves it.
    door->StartAnimations();
    EXPECT_TRUE(log().Contains("Pls assign m_GateToLift", LogLevel::Error));
}

}  // namespace
}  // namespace gatehold::test
