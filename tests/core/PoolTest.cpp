#include <map>
#include <string>
#include <vector>

#include "core/DynamicPooledObject.h"
#include "core/ExtensionMethods.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/anim/Animator.h"
#include "support/GameWorld.h"

using namespace platform;

namespace {

class PoolTest : public gatehold::test::GameWorldTest {
  protected:
    PoolTest() { manager = Create("Pools")->AddComponent<PoolManager>(); }

    // A template in the library, outside the world.
    GameObject* MakeTemplate(const std::string& name, bool active = true) {
        GameObject* t = Create(name);
        t->transform()->SetPosition({1, 2, 3});
        engine().MoveGameObjectToScene(*t, engine().Library());
        if (!active) t->SetActive(false);
        return t;
    }

    ObjectPool* MakePool(const std::string& id, int size, GameObject* tpl, bool parent = false) {
        auto* p = Create("Pool " + id)->AddComponent<ObjectPool>();
        p->PoolIndex = id;
        p->baseSize = size;
        p->_BaseObject = Template(tpl);
        p->ParentObjects = parent;
        return p;
    }

    // Runs frames until every pool has finished its warm-up.
    void WarmUp(ObjectPool* p) {
        ASSERT_TRUE(RunUntil([&] { return p->isFullyInstanced; }, 5.0f));
    }

    int IndexOf(ObjectPool* p, GameObject* go) {
        for (size_t i = 0; i < p->pool.size(); ++i)
            if (p->pool[i].Get() == go) return static_cast<int>(i);
        return -1;
    }

    PoolManager* manager = nullptr;
};

TEST_F(PoolTest, WarmUpMakesOneInactiveCopyPerFrameAndSetsSizeAfterTheLast) {
    ObjectPool* p = MakePool("Arrow", 3, MakeTemplate("ArrowTpl"), true);
    std::vector<int> made;
    for (int f = 0; f < 4; ++f) {
        Frame();
        int n = 0;
        for (auto& c : p->pool)
            n += c ? 1 : 0;
        made.push_back(n);
        if (f < 2) {
            EXPECT_EQ(p->actualSize, 0) << "frame " << f;
            EXPECT_FALSE(p->isFullyInstanced);
        }
    }
    // The first copy comes in the pool's Start and the second at the end of that same frame;
    // then one per frame, and the sizes are set after the wait that follows the last copy.
    EXPECT_EQ(made, (std::vector<int>{2, 3, 3, 3}));
    EXPECT_TRUE(p->isFullyInstanced);
    EXPECT_EQ(p->actualSize, 3);
    for (auto& c : p->pool) {
        EXPECT_EQ(c->name, "ArrowTpl(Clone)");
        EXPECT_FALSE(c->activeSelf());
        EXPECT_NE(c->GetComponent<DynamicPooledObject>(), nullptr);
        EXPECT_EQ(c->transform()->parent(), p->transform());
        EXPECT_EQ(c->transform()->position(), Vector3(1, 2, 3)) << "made at the template's pose";
    }
    EXPECT_EQ(p->ActiveObjects(), 0);
}

TEST_F(PoolTest, GetObjectTakesTheLowestFreeIndexAndGrowsByOneWhenFull) {
    ObjectPool* p = MakePool("Bolt", 3, MakeTemplate("BoltTpl"));
    WarmUp(p);
    std::vector<GameObject*> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(p->GetObject());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IndexOf(p, taken[i]), i);
        EXPECT_TRUE(taken[i]->activeInHierarchy());
    }
    GameObject* fourth = p->GetObject();
    EXPECT_EQ(p->poolSize(), 4);
    EXPECT_EQ(p->actualSize, 4);
    EXPECT_EQ(IndexOf(p, fourth), 3);
    EXPECT_TRUE(fourth->activeInHierarchy());

    taken[1]->GetComponent<DynamicPooledObject>()->SetForReuse();
    EXPECT_EQ(p->GetObject(), taken[1]) << "reuse without growth";
    EXPECT_EQ(p->poolSize(), 4);
    EXPECT_EQ(p->ActiveObjects(), 4);
}

TEST_F(PoolTest, ADestroyedCopyIsNeverHandedOutAndIsReplacedInItsSlot) {
    ObjectPool* p = MakePool("Fx", 2, MakeTemplate("FxTpl"));
    WarmUp(p);
    // By identity, not address: the allocator may put the replacement where the old copy was.
    const auto first = p->pool[0].Get()->GetInstanceID();
    Destroy(p->pool[0].Get());
    Frame();
    GameObject* got = p->GetObject();
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got->GetInstanceID(), first);
    EXPECT_EQ(IndexOf(p, got), 0);
    EXPECT_TRUE(got->activeInHierarchy());
    EXPECT_EQ(p->poolSize(), 2);
}

TEST_F(PoolTest, AnInactiveTemplateStillYieldsActiveCopiesThatAreNeverHandedOutTwice) {
    ObjectPool* p = MakePool("Ghost", 1, MakeTemplate("GhostTpl", false));
    WarmUp(p);
    GameObject* a = p->GetObject();
    GameObject* b = p->GetObject();  // grown
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_NE(p->GetObject(), b);
}

TEST_F(PoolTest, ABaseSizeOutsideItsBoundsIsKeptWithinThemWithAWarning) {
    // Set in code (loading repairs it): a size of a billion once built a copy a frame for ever.
    ObjectPool* huge = MakePool("Huge", 1000000000, MakeTemplate("HugeTpl"));
    ObjectPool* negative = MakePool("Negative", -3, MakeTemplate("NegativeTpl"));
    Frame();
    EXPECT_EQ(huge->poolSize(), ObjectPool::kMaxBaseSize);
    EXPECT_EQ(negative->poolSize(), 0);
    EXPECT_TRUE(log().Contains("ObjectPool Huge: base size 1000000000 is outside 0 to 4096",
                               LogLevel::Warning));
    EXPECT_TRUE(log().Contains("ObjectPool Negative: base size -3 is outside 0 to 4096",
                               LogLevel::Warning));
}

TEST_F(PoolTest, ARequestDuringWarmUpFillsTheFirstEmptySlotAndWarmUpSkipsIt) {
    ObjectPool* p = MakePool("Soul", 3, MakeTemplate("SoulTpl"));
    Frame();                         // slot 0 made
    GameObject* a = p->GetObject();  // slot 0
    GameObject* b = p->GetObject();  // slot 1, made at once
    EXPECT_EQ(IndexOf(p, a), 0);
    EXPECT_EQ(IndexOf(p, b), 1);
    EXPECT_TRUE(b->activeInHierarchy());
    WarmUp(p);
    EXPECT_EQ(p->poolSize(), 3);
    EXPECT_EQ(p->pool[1].Get(), b) << "warm-up kept the filled slot";
    EXPECT_TRUE(b->activeInHierarchy()) << "and did not deactivate it";
}

TEST_F(PoolTest, ManagerRegistrationLookupAndMessages) {
    // "Enemy" is registered before "Enemy_Small", so a name holding both tells the first
    // registered ID from the longest match.
    MakePool("Enemy", 1, MakeTemplate("EnemyTpl"));
    GameObject* tpl = MakeTemplate("Enemy_Small_Tpl");
    ObjectPool* first = MakePool("Enemy_Small", 1, tpl);
    ObjectPool* second = MakePool("Enemy_Small", 1, tpl);
    Frame();
    EXPECT_TRUE(log().Contains("The Pool ID : Enemy_Small already exist", LogLevel::Error));
    ASSERT_EQ(manager->Pools.Count(), 2);
    EXPECT_EQ(manager->Pools.Find("Enemy_Small")->Get(), first);
    (void)second;
    WarmUp(first);

    // The first registered ID that occurs in the name wins, even if a later, longer one also
    // does.
    GameObject* copy = PooledObject("Enemy_Small").Get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->name.find("Enemy_Small"), std::string::npos);
    EXPECT_EQ(PoolManager::GetPoolFromObject(copy).ID, "Enemy");
    GameObject* stray = Create("Nothing");
    EXPECT_FALSE(PoolManager::GetPoolFromObject(stray).isValid());

    const int errors = log().Count(LogLevel::Error);
    EXPECT_EQ(PooledObject("").Get(), nullptr);
    EXPECT_EQ(PooledObject().Get(), nullptr);
    EXPECT_EQ(PooledObject("Unknown").Get(), nullptr);
    EXPECT_EQ(PoolManager::GetObjectFromPool("Unknown"), nullptr);
    EXPECT_EQ(log().Count(LogLevel::Error), errors) << "no message for unknown or invalid IDs";
}

TEST_F(PoolTest, AfterTheManagersSceneIsUnloadedInstanceIsEmptyAndGetLogs) {
    Scene& level = engine().CreateScene("LEVEL");
    engine().SetActiveScene(&level);
    manager->gameObject()->SetActive(false);  // the base-scene manager is out of the way
    Create("LevelPools")->AddComponent<PoolManager>();
    EXPECT_NE(PoolManager::Instance(), nullptr);
    engine().UnloadSceneNow(level);
    manager->gameObject()->SetActive(true);
    EXPECT_EQ(PoolManager::Instance(), nullptr) << "stays off until a new manager is created";
    EXPECT_EQ(PooledObject("Enemy_Small").Get(), nullptr);
    EXPECT_TRUE(log().Contains(" cant pull from pool : Enemy_Small", LogLevel::Error));
    Create("NewPools")->AddComponent<PoolManager>();
    EXPECT_NE(PoolManager::Instance(), nullptr);
}

TEST_F(PoolTest, InstanceTakesTheFirstManagerInLookupOrderAndForgetsADestroyedOne) {
    PoolManager* later = Create("Later")->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::Instance(), manager);
    Destroy(manager->gameObject());
    Frame();
    EXPECT_EQ(PoolManager::Instance(), nullptr) << "a destroyed manager switches Instance off";
    // A new manager's creation clears the flag; the cached one is gone, so the search finds it.
    PoolManager* fresh = Create("Fresh")->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::Instance(), later);
    (void)fresh;
}

// An absent manager is remembered as absent, but only until something new becomes active:
// an inactive manager switched on, or one added to a live object, is found at once.
class HeldManager : public Singleton<HeldManager> {};
class AddedManager : public Singleton<AddedManager> {};

TEST_F(PoolTest, AMissIsSearchedAgainOnlyOnceSomethingNewIsActive) {
    GameObject* held = Create("Held");
    held->SetActive(false);
    auto* heldManager = held->AddComponent<HeldManager>();
    GameObject* live = Create("Live");
    EXPECT_EQ(HeldManager::Instance(), nullptr);
    EXPECT_EQ(AddedManager::Instance(), nullptr);
    Frame();
    EXPECT_EQ(HeldManager::Instance(), nullptr);
    EXPECT_EQ(AddedManager::Instance(), nullptr);
    held->SetActive(true);
    EXPECT_EQ(HeldManager::Instance(), heldManager);
    auto* added = live->AddComponent<AddedManager>();
    EXPECT_EQ(AddedManager::Instance(), added);
}

class HelpersTest : public gatehold::test::GameWorldTest {};

TEST_F(HelpersTest, RemapHasNoClamping) {
    struct Case {
        float v, fl, fh, tl, th, out;
    };
    for (Case c : {Case{5, 0, 10, 0, 100, 50},
                   {15, 0, 10, 0, 1, 1.5f},
                   {-5, 0, 10, 1, 0, 1.5f},
                   {0.25f, 0, 1, 0.05f, 0.2f, 0.0875f}}) {
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.v, c.fl, c.fh, c.tl, c.th), c.out);
    }
}

TEST_F(HelpersTest, ForwardOffsetAndLookAtDirection) {
    struct Case {
        Vector3 forward, offset;
    };
    for (Case c : {Case{{0, 1, 0}, {90, 0, 0}},
                   {{1, 0, 0}, {0, -90, 0}},
                   {{0, 0, 1}, {0, 0, 0}},
                   {{0, 0.999f, 0}, {0, 0, 0}}}) {
        EXPECT_EQ(ExtensionMethods::GetForwardVectorAngleOffest(c.forward), c.offset);
    }
    // A model whose visual front is its up axis ends up with that axis along the direction.
    GameObject* go = Create("Model");
    ExtensionMethods::LookAtDirection(*go->transform(), {1, 0, 0}, {0, 1, 0});
    const Vector3 up = go->transform()->up();
    EXPECT_NEAR(up.x, 1, 1e-4f);
    EXPECT_NEAR(up.y, 0, 1e-4f);
}

TEST_F(HelpersTest, RandomEulerAnglesAndShuffleUnderASeed) {
    // Each sign is that of an integer draw in [-1, 2), 0 counting as +: + two times in three.
    int plus = 0;
    const int draws = 3000;
    for (int i = 0; i < draws / 3; ++i) {
        const Vector3 e = ExtensionMethods::RandomEulerAngles(15);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(e[k] == 15 || e[k] == -15);
            plus += e[k] > 0;
        }
    }
    EXPECT_NEAR(static_cast<double>(plus) / draws, 2.0 / 3.0, 0.04);

    // The forward shuffle draws j in [i, n): every order of three comes about as often. A draw
    // over the whole list instead (27 paths onto 6 orders) is off by a ninth for every order.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 12000; ++i) {
        std::vector<int> three{0, 1, 2};
        ExtensionMethods::Shuffle(three);
        ++orders[three];
    }
    EXPECT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders)
        EXPECT_NEAR(count, 2000, 120) << order[0] << order[1] << order[2];
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
    ExtensionMethods::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Same seed, same permutation.
    engine().random().Seed(99);
    std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7};
    ExtensionMethods::Shuffle(a);
    engine().random().Seed(99);
    std::vector<int> b{0, 1, 2, 3, 4, 5, 6, 7};
    ExtensionMethods::Shuffle(b);
    EXPECT_EQ(a, b);
    std::vector<int> one{42};
    ExtensionMethods::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST_F(HelpersTest, ResetParametersRestoresDefaultsButLeavesTriggers) {
    auto* anim = Create("Body")->AddComponent<Animator>();
    using T = AnimatorControllerParameterType;
    anim->SetParameters({{"Speed", T::Float, 1.5f, 0, false},
                         {"Kind", T::Int, 0, 3, false},
                         {"Dead", T::Bool, 0, 0, false},
                         {"Hit", T::Trigger, 0, 0, false}});
    anim->SetFloat("Speed", 9);
    anim->SetInteger("Kind", 7);
    anim->SetBool("Dead", true);
    anim->SetTrigger("Hit");
    ExtensionMethods::ResetParameters(*anim);
    EXPECT_EQ(anim->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(anim->GetInteger("Kind"), 3);
    EXPECT_FALSE(anim->GetBool("Dead"));
    EXPECT_TRUE(anim->IsTriggerSet("Hit"));
    EXPECT_EQ(Animator::StringToHash("Speed"), anim->parameters()[0].nameHash());
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int32_t>(0xCBF43926u));
}

}  // namespace
