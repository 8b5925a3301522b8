/*
 * Checks that physics components set up in scene text arrive with the given values, and how bad
 * values are dealt with. Load passes JSON to the SceneManager and hands back the scene, or null if
 * loading failed, with the errors as text. The first test confirms loaded shapes through raycasts
 * as well as through their getters. The second tells apart two kinds of bad value: an unknown
 * constraint name stops the load, while an impossible number is replaced or left out with a
 * warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/data/LoadError.h"
#include "platform/object/GameObject.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {

class PhysicsDataTest : public gatehold::test::PhysicsTest {
  protected:
    // `errorLines` is appended to, not cleared, and may be null when a test has no use for the
    // errors. The last argument of LoadSceneFromText is the name that the error lines begin with.
    Scene* Load(const char* json, std::vector<std::string>* errorLines = nullptr) {
        LoadErrors errors;
        Scene* s = SceneManager::Get().LoadSceneFromText("Arena", json, &errors, "scenes/a.json");
        if (errorLines)
            for (const auto& e : errors)
                errorLines->push_back(e.ToString());
        return s;
    }
};

TEST_F(PhysicsDataTest, ScenesConfigureCollidersAndBodies) {
    Scene* s = Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Zone", "position": [5, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true,
                         "center": [0, 1, 0]}]},
        {"name": "Pillar", "position": [0, 1, 5],
         "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]},
        {"name": "Crate", "position": [0, 3, 0],
         "components": [{"type": "BoxCollider"},
                        {"type": "Rigidbody", "mass": 2, "drag": 0.5, "useGravity": false,
                         "constraints": ["FreezeRotation", "FreezePositionX"]}]}]})");
    ASSERT_NE(s, nullptr);
    auto* zone = s->FindByPath("Zone")->GetComponent<SphereCollider>();
    EXPECT_TRUE(zone->isTrigger());
    EXPECT_EQ(zone->radius(), 2);
    EXPECT_EQ(zone->center(), Vector3(0, 1, 0));
    auto* pillar = s->FindByPath("Pillar")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(pillar->direction(), 2);
    auto* crate = s->FindByPath("Crate")->GetComponent<Rigidbody>();
    EXPECT_EQ(crate->mass(), 2);
    EXPECT_EQ(crate->drag(), 0.5f);
    EXPECT_FALSE(crate->useGravity());
    EXPECT_EQ(crate->constraints(),
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);

    RaycastHit hit;
    // The test runs no step after the load, so queries must see the new colliders straight away.
    // The capsule's height includes its round ends: 5 - 3 / 2 = 3.5, where caps of 0.25 m added on
    // top would give 3.25.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, pillar);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f) << "3 m long along Z, centred 5 m away";
    // Zone is a trigger, so the query asks for triggers explicitly. Its top is at 0 + 1 + 2 = 3,
    // above the ground's top at 0, and is met first.
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, Physics::kInfinity,
                                 LayerMask::GetMask({"Default"}),
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, zone);
    EXPECT_NEAR(hit.point.y, 3, 1e-5f) << "the centre lifts the ball by 1 m";
}

TEST_F(PhysicsDataTest, BadValuesAreLoadErrorsOrMendedWarnings) {
    std::vector<std::string> errors;
    EXPECT_EQ(Load(R"({"objects": [{"name": "Crate", "components": [
        {"type": "Rigidbody", "constraints": ["FreezeRotation", "FreezeSideways", 3]}]}]})",
                   &errors),
              nullptr);
    // Both bad entries are reported, each with its index in the array, so reading goes on after
    // the first error; entry 0 is valid and adds no line.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "scenes/a.json: /objects/0/components/0/constraints/1: unknown constraint "
                  "\"FreezeSideways\" (None, FreezePositionX, FreezePositionY, FreezePositionZ, "
                  "FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, "
                  "FreezeRotation, FreezeAll)",
                  "scenes/a.json: /objects/0/components/0/constraints/2: expected a constraint "
                  "name (None, FreezePositionX, FreezePositionY, FreezePositionZ, "
                  "FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, "
                  "FreezeRotation, FreezeAll), got the number 3"}));

    Scene* s = Load(R"({"objects": [{"name": "Crate", "components": [
        {"type": "BoxCollider", "size": [1, 0, 1]},
        {"type": "Rigidbody", "mass": 0, "angularDrag": -1}]}]})");
    ASSERT_NE(s, nullptr);
    auto* crate = s->FindByPath("Crate")->GetComponent<Rigidbody>();
    EXPECT_EQ(crate->mass(), 1);
    EXPECT_EQ(crate->angularDrag(), 0);
    EXPECT_TRUE(log().Contains("Rigidbody mass 0 is not above 0; 1 is used", LogLevel::Warning));
    EXPECT_TRUE(log().Contains("Rigidbody drag -1 is below 0; 0 is used", LogLevel::Warning));
    Steps(3);
    EXPECT_TRUE(
        log().Contains("Collider on \"Crate\" has BoxCollider size (1, 0, 1): sizes must "
                       "be above 0; it is left out of physics",
                       LogLevel::Warning));
    // The object has no position in the JSON and starts at 0. Three steps of gravity take it down
    // by 9.81 * 0.0004 * (1 + 2 + 3), about 0.024 m.
    EXPECT_LT(crate->position().y, 0) << "it still falls, as a body without colliders";
}

}  // namespace
