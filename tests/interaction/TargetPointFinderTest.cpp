// Which point a hand points at: range, categories, the player's own point, line of sight, the
// sectors around the player and alignment with the hand, in both search modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interaction/TargetPoint.h"
#include "interaction/TargetPointFinder.h"
#include "interaction/TargetPointLogic.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/TeleportationManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameWorld.h"

namespace gatehold::test {
namespace {

using namespace platform;

// Holds one player and one finder for a whole test. A case adds points and walls around them,
// picks once, and Run clears them away again.
class TargetPointFinderTest : public GameWorldTest {
  protected:
    void SetUp() override {
        player = Create("Player")->transform();
        finder = Create("Finder")->AddComponent<TargetPointFinder>();
        finder->m_SearchRange = 20;
        finder->m_sensibility = 0.5f;
        finder->m_Player = player;
        finder->m_Mask = 1;  // Default
        Frame();
    }

    // A point of `category` at `at`; a teleport point when the category is "TP".
    TargetPoint* Point(const std::string& name, const Vector3& at, const std::string& category) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        // The logic goes on before the TargetPoint: a TargetPoint enabled on an object without one
        // stays out of Storage and logs a warning, so no search would find it.
        TargetPointLogic* logic = category == "TP" ? go->AddComponent<TeleportPointLogic>()
                                                   : go->AddComponent<TargetPointLogic>();
        logic->m_Type = category;
        if (auto* tp = dynamic_cast<TeleportPointLogic*>(logic)) tp->m_Player = player;
        auto* show = Create(name + "Show", go->transform());
        logic->m_OnShowDisplay = show;
        return go->AddComponent<TargetPoint>();
    }
    void Wall(const Vector3& at, const Vector3& size) {
        GameObject* go = Create("Wall");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
        // Walls are not in TargetPoint::Storage, so Run can find them again only through this
        // list.
        made.push_back(go);
    }
    // The name of what a hand at the origin looking along +Z picks, or "".
    std::string Pick(const TargetPointFilters& filters, bool sectors) {
        TargetPoint* p =
            finder->FindAndGetTargetPointWithFilter({0, 0, 1}, {0, 0, 0}, filters, true, !sectors);
        return p ? p->gameObject()->name : "";
    }

    // `build` is a function and not a ready-made point because the cases share one world: it runs
    // when its case's turn comes, after the previous case's objects are gone.
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string expected;
        float sensibility = 0.5f;
    };
    // Plays the cases in order in one world. The clean-up ends with a frame, after which the
    // destroyed points must have left Storage. The assertion there returns from Run at the first
    // leftover, so a stale point cannot distort the cases after it.
    void Run(const std::vector<Case>& cases, const TargetPointFilters& filters, bool sectors) {
        for (const Case& c : cases) {
            finder->m_sensibility = c.sensibility;
            c.build();
            EXPECT_EQ(Pick(filters, sectors), c.expected) << c.what;
            // points() hands back a copy, so destroying cannot change the list being walked.
            for (TargetPoint* p : points())
                Destroy(p->gameObject());
            for (GameObject* go : made)
                Destroy(go);
            made.clear();
            // It is static, so a value set by one case would carry over into the next.
            TeleportationManager::m_CurrentPlayerTransform = nullptr;
            Frame();
            ASSERT_TRUE(TargetPoint::Storage.empty());
        }
    }
    std::vector<TargetPoint*> points() {
        std::vector<TargetPoint*> out;
        for (const auto& r : TargetPoint::Storage)
            if (r) out.push_back(r.Get());
        return out;
    }

    Transform* player = nullptr;
    TargetPointFinder* finder = nullptr;
    std::vector<GameObject*> made;
};

TEST_F(TargetPointFinderTest, LineOfSightMode) {
    const TargetPointFilters towers{"Tower"};
    Run({{"exactly at the search range",
          [&] {
              Point("A", {0, 0, 20}, "Tower");
          },
          "A"},
         {"past the search range",
          [&] {
              Point("A", {0, 0, 20.01f}, "Tower");
          },
          ""},
         {"another category",
          [&] {
              Point("W", {0, 0, 5}, "Weapon");
              Point("T", {4, 0, 9}, "Tower");
          },
          "T"},
         {"equal scores keep the first enabled",
          [&] {
              // Both lie exactly on the hand's direction and score the same; distance does not
              // break the tie, the order of creation does.
              Point("Far", {0, 0, 10}, "Tower");
              Point("Near", {0, 0, 5}, "Tower");
          },
          "Far"},
         {"the better aligned wins",
          [&] {
              Point("Side", {3, 0, 5}, "Tower");
              Point("Ahead", {0, 0, 12}, "Tower");
          },
          "Ahead"},
         {"the point the player stands on is never offered",
          [&] {
              TeleportationManager::m_CurrentPlayerTransform =
                  Point("Here", {0, 0, 5}, "Tower")->transform();
              Point("There", {2, 0, 9}, "Tower");
          },
          "There"},
         {"a wall on the line of sight",
          [&] {
              Point("A", {0, 0, 10}, "Tower");
              Wall({0, 0, 5}, {1, 1, 1});
          },
          ""},
         {"a wall within the last half metre",
          [&] {
              Point("A", {0, 0, 10}, "Tower");
              // This wall reaches from 9.8 to 10 m, so it starts 0.2 m short of the point and does
              // not hide it, unlike the one at 4.5 to 5.5 m in the case before.
              Wall({0, 0, 9.9f}, {1, 1, 0.2f});
          },
          "A"},
         {"a score equal to the sensibility",
          [&] {
              // A point at a right angle to the hand has an alignment of 0. A sensibility of 0
              // lets it through and the 0.01 of the next case does not, so the bound is inclusive.
              Point("A", {5, 0, 0}, "Tower");
          },
          "A", 0},
         {"a score under the sensibility",
          [&] {
              Point("A", {5, 0, 0}, "Tower");
          },
          "", 0.01f}},
        towers, false);
}

TEST_F(TargetPointFinderTest, SectorMode) {
    const TargetPointFilters tp{"TP"};
    Run({{"the nearer in a wedge wins though the farther is better aligned",
          [&] {
              // The bearings are about 1 and 4.8 degrees, which is one wedge when 50 sectors make
              // each 7.2 degrees wide. Within a wedge distance decides, so Near at 6 m beats Far
              // at 12 m.
              Point("Far", {0.2f, 0, 12}, "TP");
              Point("Near", {0.5f, 0, 6}, "TP");
          },
          "Near"},
         {"equally near in one wedge: the first enabled keeps it",
          [&] {
              Point("First", {0.5f, 0, 6}, "TP");
              Point("Second", {0.5f, 0, 6}, "TP");
          },
          "First"},
         {"equal scores: the lower sector wins",
          [&] {
              // Mirror images, so their scores are equal. Bearings grow towards +X: Right is at
              // about 27 degrees and Left at about 333, which puts Right in the lower sector.
              Point("Left", {-3, 0, 6}, "TP");
              Point("Right", {3, 0, 6}, "TP");
          },
          "Right"},
         {"dead ahead with the side test just negative: straight ahead",
          [&] {
              // The bearing is a hair under 360 degrees and can round to 360 as a float. It must
              // still give a valid sector, which SectorOf ensures by folding 360 to 0.
              Point("Ahead", {-1e-6f, 0, 10}, "TP");
          },
          "Ahead"},
         {"within display range of the player",
          [&] {
              Point("Close", {0, 0, 4}, "TP");
          },
          ""},
         {"the player's own point",
          [&] {
              Point("Own", {0, 0, 8}, "TP")->GetComponent<TeleportPointLogic>()->_HasPlayer = true;
          },
          ""},
         {"a wall hides the nearer; the farther takes its wedge",
          [&] {
              Point("Far", {0.2f, 0, 14}, "TP");
              Point("Near", {0.5f, 0, 6}, "TP");
              // The wall spans x from 0.15 to 0.65 at 3 m. The line to Near crosses there at x
              // 0.25 and is blocked; the line to Far crosses at about 0.04 and passes beside it.
              Wall({0.4f, 0, 3}, {0.5f, 1, 0.2f});
          },
          "Far"}},
        tp, true);
}

TEST(TargetPointSectors, BearingsStayBelowTheSectorCount) {
    // With 50 sectors each is 7.2 degrees wide and owns its lower bound, so 7.2 falls in sector 1.
    // A full turn folds back to 0 instead of giving index 50, and a count of 0 gives -1.
    EXPECT_EQ(TargetPointFinder::SectorOf(0, 50), 0);
    EXPECT_EQ(TargetPointFinder::SectorOf(7.2f, 50), 1);
    EXPECT_EQ(TargetPointFinder::SectorOf(359.9f, 50), 49);
    EXPECT_EQ(TargetPointFinder::SectorOf(360, 50), 0);
    EXPECT_EQ(TargetPointFinder::SectorOf(10, 0), -1);
}

// The wall added later spans x 1 to 2 at about 5 m, where the line to B passes x 1.5 and the line
// to A stays at 0, so only B is hidden.
TEST_F(TargetPointFinderTest, CandidatesShowAndThoseThatDropOutAreHidden) {
    TargetPoint* a = Point("A", {0, 0, 10}, "Tower");
    TargetPoint* b = Point("B", {3, 0, 10}, "Tower");
    auto shown = [](TargetPoint* p) { return p->m_Logic->m_OnShowDisplay->activeSelf(); };
    EXPECT_EQ(Pick({"Tower"}, false), "A");
    EXPECT_TRUE(shown(a));
    EXPECT_TRUE(shown(b));
    // B drops out of the next result; it was in the last one, so only the search after hides it.
    Wall({1.5f, 0, 5}, {1, 1, 1});
    EXPECT_EQ(Pick({"Tower"}, false), "A");
    EXPECT_TRUE(shown(b));
    EXPECT_EQ(Pick({"Tower"}, false), "A");
    EXPECT_TRUE(shown(a));
    EXPECT_FALSE(shown(b));
}

TEST_F(TargetPointFinderTest, APointWithoutALogicStaysOutWithOneWarning) {
    GameObject* bare = Create("Bare");
    bare->AddComponent<TargetPoint>();
    // Switching the object off and on enables the point a second time; it is turned away again
    // without a second warning.
    bare->SetActive(false);
    bare->SetActive(true);
    EXPECT_TRUE(TargetPoint::Storage.empty());
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
}

TEST_F(TargetPointFinderTest, NoSectorsFindNothingWithOneWarning) {
    finder->m_SearchSteps = 0;
    Point("A", {0, 0, 10}, "TP");
    EXPECT_EQ(Pick({"TP"}, true), "");
    EXPECT_EQ(Pick({"TP"}, true), "");
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace gatehold::test
