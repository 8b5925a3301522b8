// Death effects: each way an enemy goes ends with it back in its pool, and the next life starts
// with the default appearance, never ended by a step of the previous death.
#include <gtest/gtest.h>

#include "Enemies/AnimatorRepair.h"
#include "Enemies/BaseAnimatorControls.h"
#include "Enemies/GoryManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "support/EnemyFixture.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Googletest builds a new fixture for each test, so the line and the warmed pools are set up
// afresh every time.
class GoryTest : public EnemyArena {
  protected:
    GoryTest() {
        MakeLine();
        WarmAll();
    }
    // The component is dereferenced unchecked, so this is only for enemies that carry a
    // GoryManager.
    static Enemies::GoryManager& Gory(Enemies::EnemyDefault& e) {
        return *e.GetComponent<Enemies::GoryManager>();
    }
    static const std::string& BodyMaterial(Enemies::EnemyDefault& e) {
        return Gory(e).m_BodyMesh->sharedMaterial()->name;
    }
};

TEST_F(GoryTest, EveryDeathPathReturnsTheEnemyToItsPool) {
    struct Case {
        const char* what;
        const char* pool;
        DamageType type;
        float ragdollChance;
        float lastsAtLeast;  // seconds from the lethal hit to the pool
        float lastsAtMost;
        bool dissolves;
        bool ragdoll;
    };
    // Content: death-animation dissolve 1.5 s + 0.8 s, tumble dissolve 0.6 s + 0.8 s, death
    // states 2.5 s with a 0.1 s crossfade.
    const Case cases[] = {
        {"basic without a death animation", "Enemy_Flying", DamageType::Basic, 0, 0, 0.02f, false,
         false},
        {"laser without a death animation", "Enemy_Flying", DamageType::Laser, 0, 0, 0.02f, false,
         false},
        {"basic: death animation, then dissolve", "Enemy_CBT2", DamageType::Basic, 0, 2.28f, 2.34f,
         true, false},
        {"ulti is shown as basic", "Enemy_CBT2", DamageType::Ulti, 0, 2.28f, 2.34f, true, false},
        {"laser: dissolve at once", "Enemy_CBT2", DamageType::Laser, 0, 0.73f, 0.79f, true, false},
        {"explosive that tumbles", "Enemy_Small", DamageType::Explosive, 1, 1.38f, 1.44f, true,
         true},
        {"explosive that ends with the death state", "Enemy_Small", DamageType::Explosive, 0, 2.5f,
         2.7f, false, false},
        {"explosive without a tumble animation", "Enemy_Flying", DamageType::Explosive, 1, 0, 0.02f,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* e = Spawn(c.pool, 5);
        ASSERT_NE(e, nullptr);
        RunFor(0.3f);
        // A chance of 0 or 1 takes the luck out of the tumble, so each case has one outcome.
        Gory(*e).m_RagdollChance = c.ragdollChance;
        const Vector3 before = e->transform()->position();
        // The cases share one record of played sounds, so the test compares with the count just
        // before the hit.
        const int deaths = Plays("EnemyDeath");
        e->OnDamageTaken(5, nullptr, c.type, {0, 1, 0});
        EXPECT_EQ(Plays("EnemyDeath"), deaths + 1);
        EXPECT_EQ(e->GetComponentInChildren<Enemies::BaseAnimatorControls>()->IsRagdoll(),
                  c.ragdoll);
        // The dissolve material is expected straight after the hit, even where a death animation
        // plays before the dissolve.
        if (c.dissolves) {
            EXPECT_EQ(BodyMaterial(*e), "EnemyDissolve");
        }
        const double start = Time::time();
        // The limit of 5 seconds is well above the longest case, 2.7, so running into it means the
        // enemy was not returned at all.
        ASSERT_TRUE(RunUntil([&] { return !e->gameObject()->activeSelf(); }, 5));
        const double took = Time::time() - start;
        EXPECT_GE(took, c.lastsAtLeast);
        EXPECT_LE(took, c.lastsAtMost);
        if (c.ragdoll) {
            const Vector3 moved = e->transform()->position() - before;
            // A tumble carries the body 3 units over the ground. Height is left out, so only the
            // distance in x and z counts, whatever the direction.
            EXPECT_NEAR(std::hypot(moved.x, moved.z), 3, 0.05f);
        }
        if (c.dissolves) {
            EXPECT_EQ(Gory(*e).m_BodyMesh->materials()[0]->GetFloat("_Amount"), 1);
        }
        EXPECT_TRUE(manager->ActiveEnemies.empty());
    }
}

// Cuts a death short while its tumble and dissolve are still pending, then uses the same enemy
// again. Anything left over from the first life would show as a second death, a wrong material or
// a sideways move.
TEST_F(GoryTest, APendingDeathNeverEndsTheNextLife) {
    auto* e = Spawn("Enemy_Small", 5);
    Gory(*e).m_RagdollChance = 1;
    e->OnDamageTaken(5, nullptr, DamageType::Explosive, {0, 1, 0});
    RunFor(0.3f);                       // tumbling, dissolve pending
    e->gameObject()->SetActive(false);  // taken back early (a level clean-up)
    auto* again = Spawn("Enemy_Small", 5);
    // The test proves something only if the pool hands back the very same object.
    ASSERT_EQ(again, e);
    const Vector3 spawnedAt = e->transform()->position();
    // Longer than the 1.4 seconds a tumble death takes, so a leftover step would have come due by
    // now.
    RunFor(3);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    EXPECT_FALSE(e->_isToDie);
    EXPECT_EQ(BodyMaterial(*e), "EnemyBody");
    // Only x is compared, because the enemy walks along z and is expected to move that way.
    EXPECT_LT(std::abs(e->transform()->position().x - spawnedAt.x), 0.5f) << "no tumble";
    EXPECT_EQ(manager->ActiveEnemies.size(), 1u);
}

// Kills enemies with a split chance of 1 until both halves have turned up, and checks after each
// death that the next spawn has its whole body, its mask and its usual material back.
TEST_F(GoryTest, ASplitBodyShowsOneHalfAndTheNextLifeIsWhole) {
    struct Case {
        const char* half;
        bool maskShown;
    };
    // Works as two bits: 1 for the top half, 2 for the bottom half, so 3 means both were seen.
    int seen = 0;
    // If both halves were equally likely, 12 tries would miss one of them about once in 2048 runs.
    for (int i = 0; i < 12 && seen != 3; ++i) {
        auto* e = Spawn("Enemy_CBT2", 5);
        Gory(*e).m_SplitBodyChance = 1;
        e->OnDamageTaken(5, nullptr, DamageType::Laser, {0, 1, 0});
        const std::string& mesh = Gory(*e).m_BodyMesh->sharedMesh;
        const bool mask = Gory(*e).m_MaskMesh->enabled();
        // The mask goes with the top half; a bottom half must hide it.
        for (const Case c : {Case{"enemy_cbt2_top", true}, Case{"enemy_cbt2_bottom", false}})
            if (mesh == c.half) {
                EXPECT_EQ(mask, c.maskShown) << c.half;
                seen |= mesh == "enemy_cbt2_top" ? 1 : 2;
            }
        EXPECT_NE(mesh, "enemy_cbt2") << "chance 1 always splits";
        ASSERT_TRUE(RunUntil([&] { return !e->gameObject()->activeSelf(); }, 3));
        auto* again = Spawn("Enemy_CBT2", 5);
        EXPECT_EQ(Gory(*again).m_BodyMesh->sharedMesh, "enemy_cbt2");
        EXPECT_TRUE(Gory(*again).m_MaskMesh->enabled());
        EXPECT_EQ(Gory(*again).m_MaskMesh->sharedMaterial()->name, "EnemyBody");
        // Sent back so that the next round starts with no enemy of this one still active.
        again->gameObject()->SetActive(false);
    }
    EXPECT_EQ(seen, 3) << "both halves turn up";
}

TEST_F(GoryTest, AModelWithoutAMaskSplitsAndDissolvesAllTheSame) {
    auto* e = Spawn("Enemy_Small", 5);
    auto& gory = Gory(*e);
    // The case depends on this model having no mask; if it gained one, the test would stop here
    // instead of passing for the wrong reason.
    ASSERT_FALSE(gory.m_MaskMesh);
    // The split is set up by hand here: it is allowed, made certain and given a mesh for each
    // half.
    gory.CanSwapBodies = true;
    gory.m_SplitBodyChance = 1;
    gory.m_TopMesh = "enemy_small_top";
    gory.m_BottomMesh = "enemy_small_bottom";
    e->OnDamageTaken(5, nullptr, DamageType::Laser, {0, 1, 0});
    EXPECT_NE(gory.m_BodyMesh->sharedMesh, "enemy_small");
    ASSERT_TRUE(RunUntil([&] { return !e->gameObject()->activeSelf(); }, 2));
    // Getting the same enemy back also keeps the gory reference above pointing at the one being
    // checked.
    EXPECT_EQ(Spawn("Enemy_Small", 5), e);
    EXPECT_EQ(gory.m_BodyMesh->sharedMesh, "enemy_small");
}

TEST_F(GoryTest, TheSplatMarksTheSpotAndFacesAwayFromTheGate) {
    GameObject* gate = Create("Gate");
    // Half a turn about y makes the gate's forward -z and its back +z, which is why the door case
    // below expects the splat's up to have a z of 1.
    gate->transform()->SetRotation(math::Euler(0, 180, 0));  // the gate faces the enemies (-z)
    struct Case {
        bool byDoor;
        float height;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1.2f}}) {
        SCOPED_TRACE(c.byDoor);
        auto* e = Spawn("Enemy_CBT2", 5);
        RunFor(0.5f);
        if (c.byDoor) Gory(*e).SetKilledByDoor(true, gate->transform());
        // Read before the hit, so the expected height does not depend on what the death does to
        // the enemy.
        const Vector3 spot = Gory(*e).m_SplatFXPositioner->position();
        // Every splat turned across the walk, as a reused one is left by its last use.
        for (const auto& s : PoolOf("BloodSplat")->pool)
            s->transform()->SetRotation(math::Euler(0, 90, 0));
        e->OnDamageTaken(5, nullptr, DamageType::Basic, {0, 1, 0});
        GameObject* splat = nullptr;
        for (const auto& s : PoolOf("BloodSplat")->pool)
            if (s->activeSelf()) splat = s.Get();
        ASSERT_NE(splat, nullptr);
        // A death by the door puts the splat 1.2 higher than the marked spot; any other death
        // leaves it at that height.
        EXPECT_NEAR(splat->transform()->position().y, spot.y + c.height, 1e-4f);
        if (c.byDoor) {
            const Vector3 up = splat->transform()->up();
            EXPECT_NEAR(up.z, 1, 1e-3f) << "model up along the gate's back";
        } else {
            EXPECT_GT(splat->transform()->forward().z, 0.9f) << "along the walk";
        }
        // Switched off so that the second case finds only its own splat among the active ones.
        splat->SetActive(false);
        // Going inactive and active again stands for a new life of the same enemy, without asking
        // the pool for one.
        e->gameObject()->SetActive(false);
        e->gameObject()->SetActive(true);
        EXPECT_FALSE(Gory(*e)._killedByDoor) << "cleared for the next life";
        e->gameObject()->SetActive(false);
    }
}

// Leaving a death state is what returns a dying enemy to its pool in the cases above. Here the
// animator passes through that state with no lethal hit, and the enemy must stay active.
TEST_F(GoryTest, TheDeathStateEndsOnlyADyingEnemy) {
    auto* e = Spawn("Enemy_Small", 5);
    Frame();
    // A death state entered and left by hand (no death under way): the enemy lives on.
    Animator& a = *e->GetComponentInChildren<Animator>();
    a.Play("Death_Forward");
    a.Play("Idle");
    // Gives the animator time to report the state it has left before the result is checked.
    Frames(2);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    EXPECT_FALSE(e->_isDead);
}

TEST_F(GoryTest, AnimatorControlsTakeTheFirstCompatibleAnimator) {
    LoadErrors errors;
    auto enemyController =
        SceneManager::Get().LoadRecord<AnimatorController>("animators/enemy.json", &errors);
    ASSERT_TRUE(enemyController);
    GameObject* root = Create("Model");
    auto* other = Create("Other", root->transform())->AddComponent<Animator>();
    // This animator comes first among the children but has only a Die trigger, so the search has
    // to pass over it and settle on Body.
    other->SetParameters({{"Die", AnimatorControllerParameterType::Trigger}});
    auto* body = Create("Body", root->transform())->AddComponent<Animator>();
    body->SetController(enemyController);
    auto* controls = root->AddComponent<Enemies::BaseAnimatorControls>();
    EXPECT_EQ(controls->Animator(), body);
    controls->Speed(2.5f);
    controls->IsRagdoll(true);
    // Reading the values from the chosen animator shows that the controls write to it, not just
    // that they found it.
    EXPECT_EQ(body->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(body->GetBool("IsRagdoll"));

    GameObject* bare = Create("Bare");
    Create("Child", bare->transform());
    // A model without any animator gives null and a warning that names the object.
    EXPECT_EQ(bare->AddComponent<Enemies::BaseAnimatorControls>()->Animator(), nullptr);
    EXPECT_TRUE(log().Contains("No animator with a compatible controller found on Bare",
                               LogLevel::Warning));
}

TEST_F(GoryTest, AReturnedModelGetsItsChildrenBackAsAuthored) {
    GameObject* model = Create("Model");
    GameObject* head = Create("Head", model->transform());
    GameObject* gib = Create("Gib", model->transform());
    gib->SetActive(false);
    // Added once the gib is hidden, so the authored state to return to is head shown and gib
    // hidden. Both are flipped next, and deactivating the model must undo that.
    model->AddComponent<Enemies::AnimatorRepair>();
    head->SetActive(false);  // what a death might do
    gib->SetActive(true);
    model->SetActive(false);
    EXPECT_TRUE(head->activeSelf());
    EXPECT_FALSE(gib->activeSelf());
}

}  // namespace
}  // namespace gatehold::test
