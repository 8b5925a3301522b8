// Sticking companions: the manager's one pass per frame, AutoStick, and sticking without a
// manager.
#include <gtest/gtest.h>

#include "Weapons/AutoStick.h"
#include "Weapons/ProjectileFixture.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;
using Weapons::StickyObject;

// Checks that stuck objects keep their offset from a target while one manager moves them from its
// list. Stuck places an object and calls OnStick; the tests then move or deactivate targets, run a
// frame and read back positions and the list. The manager comes from the base fixture, and one
// test destroys it first.
class StickyTest : public ProjectileWorld {
  protected:
    StickyObject* Stuck(const std::string& name, GameObject* target, const Vector3& at) {
        GameObject* go = Create(name);
        // The position must be set before OnStick, which fixes the offset: stuck at (0, 1, 0) to a
        // target at the origin, the object is at (5, 1, 0) once the target is at (5, 0, 0).
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<StickyObject>();
        s->OnStick(target->transform());
        return s;
    }
};

TEST_F(StickyTest, OnePassMovesEveryStuckObjectAndDropsThoseWhoseTargetWentAway) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    GameObject* c = Create("C");
    StickyObject* sa = Stuck("SA", a, {0, 1, 0});
    StickyObject* sb = Stuck("SB", b, {0, 2, 0});
    StickyObject* sc = Stuck("SC", c, {0, 3, 0});
    ASSERT_EQ(sticky->m_stickies.size(), 3u);

    // B is the middle entry, so the list shrinks while SC still waits for its turn.
    b->SetActive(false);
    a->transform()->SetPosition({5, 0, 0});
    c->transform()->SetPosition({7, 0, 0});
    Frame();
    EXPECT_FALSE(sb->gameObject()->activeSelf());
    // The entry after the removed one still moved in the same pass.
    EXPECT_EQ(sa->transform()->position(), Vector3(5, 1, 0));
    EXPECT_EQ(sc->transform()->position(), Vector3(7, 3, 0));
    EXPECT_EQ(sticky->m_stickies.size(), 2u);
    EXPECT_FALSE(sticky->IsListed(sb));
}

TEST_F(StickyTest, AutoStickSticksToItsTargetBeforeItsFirstFrame) {
    GameObject* target = Create("Target");
    GameObject* go = Create("Badge");
    go->SetActive(false);
    go->transform()->SetPosition({1, 0, 0});
    go->AddComponent<Weapons::AutoStick>()->target = target->transform();
    go->SetActive(true);
    // Moved after activation to tell the two moments apart: the offset becomes (1, 0, -4), so a
    // target at z 6 gives z 2. Sticking at activation would give z 6.
    target->transform()->SetPosition({0, 0, 4});
    Frame();
    auto* s = go->GetComponent<StickyObject>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sticky->IsListed(s));
    // Stuck at the target's position of the moment of sticking (the frame's start).
    target->transform()->SetPosition({0, 0, 6});
    Frame();
    EXPECT_EQ(go->transform()->position(), Vector3(1, 0, 2));
}

TEST_F(StickyTest, WithoutAManagerNothingIsListedAndNothingBreaks) {
    platform::Destroy(sticky->gameObject());
    Frame();
    GameObject* target = Create("Target");
    StickyObject* s = Stuck("Stuck", target, {0, 1, 0});
    EXPECT_TRUE(s->IsStuck());
    // With a manager this would deactivate the stuck object too, as the first test shows.
    target->SetActive(false);
    Frames(2);
    EXPECT_TRUE(s->gameObject()->activeSelf());  // nobody moves it, nobody takes it out
    s->Unstick();
    EXPECT_FALSE(s->IsStuck());
}

TEST_F(StickyTest, AStaticOrMissingTargetIsIgnored) {
    GameObject* ground = Ground();
    StickyObject* s = Stuck("Stuck", ground, {0, 1, 0});
    EXPECT_FALSE(s->IsStuck());
    s->OnStick(nullptr);
    EXPECT_FALSE(s->IsStuck());
    EXPECT_TRUE(sticky->m_stickies.empty());
}

}  // namespace
}  // namespace gatehold::test
