// The "static" scenery flag (projectiles do not stick into static objects) and the from-to
// rotation used to turn impact effects onto a surface.
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "support/ContentFixture.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

class StaticFlagTest : public WorldTest {
  protected:
    ContentFixture files;
};

TEST_F(StaticFlagTest, TheFlagIsReadFromDataAndKeptByCopies) {
    // Only the parent carries the flag; the child leaves it out, so the checks below show that a
    // child does not inherit it.
    files.Write("prefabs/rock.json", R"({"name": "Rock", "static": true,
        "children": [{"name": "Moss"}]})");
    // The number 1 must be refused, not converted to true.
    files.Write("prefabs/bad.json", R"({"name": "Bad", "static": 1})");
    SceneManager::Get().UseContent(files.content());
    LoadErrors errors;
    Template rock = SceneManager::Get().LoadTemplate("prefabs/rock.json", &errors);
    ASSERT_TRUE(rock) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* copy = Instantiate(rock);
    EXPECT_TRUE(copy->isStatic);
    EXPECT_FALSE(copy->transform()->GetChild(0)->gameObject()->isStatic);
    EXPECT_FALSE(Create("Plain")->isStatic);

    Template bad = SceneManager::Get().LoadTemplate("prefabs/bad.json", &errors);
    EXPECT_FALSE(bad);
    ASSERT_FALSE(errors.empty());
    // The error names the offending member by its path from the root of the document.
    EXPECT_EQ(errors.back().pointer, "/static");
}

TEST(FromToRotationTest, TurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // Covers a quarter turn, an eighth turn, two opposite pairs whose cross product is zero and so
    // gives no axis, parallel vectors of unequal length, and an arbitrary pair.
    const Case cases[] = {{{0, 1, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 1, 0}},
                          {{0, 1, 0}, {0, -1, 0}}, {{1, 0, 0}, {-1, 0, 0}},
                          {{0, 2, 0}, {0, 3, 0}},  {{0.3f, -0.2f, 0.9f}, {-0.5f, 0.1f, 0.2f}}};
    for (const Case& c : cases) {
        const Quaternion q = math::FromToRotation(c.from, c.to);
        // Directions are compared, not lengths: (0, 2, 0) and (0, 3, 0) both normalise to (0, 1,
        // 0).
        const Vector3 turned = q * math::Normalize(c.from);
        EXPECT_NEAR(math::Distance(turned, math::Normalize(c.to)), 0, 1e-5f);
    }
    // A zero vector has no direction, so the expected result is no turn.
    EXPECT_NEAR(math::Angle(math::FromToRotation(math::Zero, math::Up), math::Identity()), 0,
                1e-4f);
}

}  // namespace
}  // namespace gatehold::test
