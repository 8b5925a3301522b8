/*
 * Checks how a Rigidbody moves under forces, drag, constraints, explosions and contacts, as a
 * dynamic and as a kinematic body, and while it changes between these states. A test places a
 * shape, turns it into a body, runs fixed steps of 0.02 s and compares the result with values
 * worked out by hand. Velocity setters and impulses show at once, whereas continuous forces and
 * kinematic moves take effect in the next step, so the order of calls and steps matters. Tests
 * that need a lone force switch gravity off for the body.
 */
#include <cmath>
#include <limits>
#include <string>

#include "PhysicsFixture.h"
#include "platform/object/GameObject.h"

using namespace platform;

namespace {

class BodyTest : public gatehold::test::PhysicsTest {
  protected:
    // A ball of 0.5 m at `at`, dynamic, with the given mass.
    Rigidbody* Ball(const Vector3& at, float mass = 1, bool gravity = true) {
        Rigidbody* rb = Body(*Sphere("Ball", at), false, gravity);
        rb->SetMass(mass);
        rb->SetAngularDrag(0);
        return rb;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(BodyTest, GravityDropsABodyAboutFourPointNineMetresInOneSecond) {
    Rigidbody* falling = Ball({0, 100, 0});
    Rigidbody* floating = Ball({5, 100, 0}, 1, false);
    RunFor(1.0f);
    ASSERT_EQ(StepIndex(), 50);
    // Semi-implicit Euler over 50 steps of 0.02 s gives 5.00 m for the exact 4.905 m.
    EXPECT_NEAR(100 - falling->position().y, 4.905f, 0.15f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(floating->position().y, 100);
    EXPECT_EQ(floating->velocity(), Vector3(0));
    RaycastHit hit;
    // The ray goes straight up at x = 0: it meets the underside of the falling ball, 0.5 m below
    // its centre, and misses the floating one at x = 5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.point.y, falling->position().y - 0.5f, 1e-4f)
        << "queries see a dynamic body where the last step left it";
}

TEST_F(BodyTest, ADynamicBodyComesToRestOnStaticGround) {
    // Its top face is at y = -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* ball = Ball({0, 2, 0});
    RunFor(2.0f);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(ball->velocity()), 0, 0.05f);
}

// One force mode with the X velocity expected from a push of 10 on a 2 kg body: Force adds 10 / 2
// * 0.02 = 0.1 in the next step, Impulse adds 10 / 2 = 5 at once.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float immediately;  // velocity along X right after the call
    float afterStep;    // and after one step
};

TEST_F(BodyTest, ForceModesOnATwoKilogramBody) {
    const ForceCase cases[] = {
        {"force acts over the step: F / m * dt", ForceMode::Force, 0, 0.1f},
        {"acceleration ignores the mass", ForceMode::Acceleration, 0, 0.2f},
        {"impulse: J / m at once", ForceMode::Impulse, 5, 5},
        {"velocity change ignores the mass", ForceMode::VelocityChange, 10, 10},
    };
    float z = 0;
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each ball gets its own place along Z, 5 m from the last, so the bodies of earlier cases,
        // which are still moving along X, cannot touch it.
        Rigidbody* rb = Ball({0, 0, z += 5}, 2, false);
        Step();
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb->velocity().x, c.immediately, 1e-5f);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f);
        // A second step without a new call: a force that was still applied would raise the speed
        // again, to 0.2 in the first case.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.afterStep, 1e-5f) << "forces do not linger";
    }
}

TEST_F(BodyTest, TorqueModesThatIgnoreInertia) {
    Rigidbody* spun = Ball({0, 0, 0}, 3, false);
    Rigidbody* accelerated = Ball({5, 0, 0}, 3, false);
    Step();
    // The ball's inertia is 2/5 * 3 * 0.5 * 0.5 = 0.3, so a mode that took it into account would
    // turn 2 into about 6.7 rad/s. The acceleration adds 50 * 0.02 = 1 rad/s, and only in the
    // step.
    spun->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    accelerated->AddTorque({0, 50, 0}, ForceMode::Acceleration);
    EXPECT_NEAR(spun->angularVelocity().y, 2, 1e-5f);
    EXPECT_EQ(accelerated->angularVelocity(), Vector3(0));
    Step();
    EXPECT_NEAR(accelerated->angularVelocity().y, 1, 1e-5f);
    EXPECT_NEAR(spun->angularVelocity().y, 2, 1e-5f);
    const float turned = glm::degrees(glm::angle(spun->rotation()));
    EXPECT_NEAR(turned, glm::degrees(2 * 0.02f), 0.05f) << "one step at 2 rad/s";
}

TEST_F(BodyTest, DragSlowsByOneOverOnePlusDragTimesTheStep) {
    Rigidbody* rb = Ball({0, 0, 0}, 1, false);
    rb->SetDrag(1);
    rb->SetVelocity({10, 0, 0});
    Step();
    // 10 / 1.02 is 9.8039. The other common form, 10 * (1 - 0.02) = 9.8, lies 0.0039 away, so the
    // tolerance of 1e-4 tells the two apart.
    EXPECT_NEAR(rb->velocity().x, 10 / 1.02f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodiesFollowTheirTransformsAndMovesHappenAtTheStep) {
    Rigidbody* rb = Body(*Box("Platform", {0, 0, 0}), true);
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(rb->position(), Vector3(0)) << "no gravity, no forces";
    rb->transform()->SetPosition({0, 0, 3});
    Step();
    EXPECT_EQ(rb->position(), Vector3(0, 0, 3));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);

    rb->MovePosition({0, 0, 6});
    EXPECT_EQ(rb->position(), Vector3(0, 0, 3)) << "a move waits for the step";
    Step();
    EXPECT_EQ(rb->position(), Vector3(0, 0, 6));
    rb->MoveRotation(math::Euler(0, 90, 0));
    Step();
    EXPECT_NEAR(math::Angle(rb->rotation(), math::Euler(0, 90, 0)), 0, 1e-3f);
}

TEST_F(BodyTest, AKinematicMovePushesADynamicBody) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* pusher = Body(*Box("Pusher", {-2, 1, 0}, {1, 2, 2}), true);
    Rigidbody* crate = Body(*Box("Crate", {0, 0.5f, 0}), false);
    Steps(10);
    // The pusher goes from x = -2 to 0.5 at 0.05 m per step, or 2.5 m/s. Its front face ends at x
    // = 1, so a crate in contact has its centre at about 1.5 or beyond.
    for (int i = 1; i <= 50; ++i) {
        pusher->MovePosition({-2 + 0.05f * static_cast<float>(i), 1, 0});
        Step();
    }
    EXPECT_GT(crate->position().x, 1.0f) << "pushed ahead of the kinematic box";
    EXPECT_GT(crate->position().x, pusher->position().x);
}

// A kinematic body with only a trigger is left out of Bullet's stepping; once its collider
// turns solid it must be stepped again and push, and once it turns back it must stop pushing.
TEST_F(BodyTest, AKinematicTriggerBodyPushesOnlyWhileItsColliderIsSolid) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider* shape = Box("Pusher", {-2, 1, 0}, {1, 2, 2});
    shape->SetIsTrigger(true);
    Rigidbody* pusher = Body(*shape, true);
    Rigidbody* crate = Body(*Box("Crate", {0, 0.5f, 0}), false);
    auto push = [&](float from, int steps) {
        for (int i = 1; i <= steps; ++i) {
            pusher->MovePosition({from + 0.05f * static_cast<float>(i), 1, 0});
            Step();
        }
    };
    Steps(10);
    push(-2, 50);
    EXPECT_NEAR(crate->position().x, 0, 1e-3f) << "a trigger passes through";
    EXPECT_NEAR(pusher->position().x, 0.5f, 1e-4f);

    // After the first run the pusher stands at 0.5, inside the crate. It has to be moved back,
    // with a step to carry the move out, before it turns solid; otherwise the overlap itself could
    // shove the crate.
    pusher->MovePosition({-2, 1, 0});
    Step();
    shape->SetIsTrigger(false);
    Steps(2);
    push(-2, 50);
    EXPECT_GT(crate->position().x, 1.0f) << "solid now: pushed ahead";

    shape->SetIsTrigger(true);
    pusher->MovePosition({-2, 1, 0});
    Steps(100);  // the crate slides to rest
    const float pushedTo = crate->position().x;
    // Goes to x = 3 this time: the crate now rests beyond 1, and a run of 50 steps, which ends at
    // 0.5, might not reach it.
    push(-2, 100);
    EXPECT_NEAR(crate->position().x, pushedTo, 0.05f) << "a trigger again";
}

// A kinematic body with only a trigger touches nothing in the simulation, so its pose there is
// left alone while its transform walks; it must stand where its transform is the moment it
// matters: when its collider turns solid, or when it stops being kinematic.
TEST_F(BodyTest, AWalkingTriggerOnlyKinematicBodyIsWhereItsTransformIsOnceItMatters) {
    struct Case {
        const char* name;
        bool turnSolid;  // else: stops being kinematic
    };
    for (const Case& c :
         {Case{"its collider turns solid", true}, Case{"it stops being kinematic", false}}) {
        SCOPED_TRACE(c.name);
        BoxCollider* shape = Box("Walker", {0, 0, 0}, {4, 1, 4});
        shape->SetIsTrigger(true);
        Rigidbody* walker = Body(*shape, true, false);
        Steps(2);
        // Walks to x = 20 * 0.5 = 10 by the transform alone. The walker is 4 m wide, so a pose
        // left at the origin covers x from -2 to 2, and a ball dropped at x = 10 would miss it.
        for (int i = 1; i <= 20; ++i) {
            walker->transform()->SetPosition({0.5f * static_cast<float>(i), 0, 0});
            Step();
        }
        if (c.turnSolid) {
            shape->SetIsTrigger(false);
            Rigidbody* ball = Ball({10, 2, 0});
            Steps(60);
            EXPECT_NEAR(ball->position().y, 1.0f, 0.05f) << "lands on the walker";
            Destroy(ball->gameObject());
        } else {
            walker->SetIsKinematic(false);
            Steps(2);
            // Gravity is off, so the body should simply stand there; keeping the walking speed of
            // 0.5 / 0.02 = 25 m/s would have moved it 1 m in two steps.
            ExpectNear(walker->position(), {10, 0, 0}, 1e-4f);
        }
        Destroy(walker->gameObject());
        // Destroy is deferred to the end of the frame, so the next case needs this frame to start
        // with an empty origin.
        Frame();
    }
}

TEST_F(BodyTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    Rigidbody* rb = Ball({0, 0, 0}, 1, false);
    rb->SetVelocity({1, 0, 0});
    Step();
    rb->transform()->SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(BodyTest, ConstraintsFreezeWorldAxes) {
    Rigidbody* rb = Ball({0, 10, 0});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({1, 5, 0});
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_FLOAT_EQ(rb->position().y, 10) << "no fall, no rise";
    EXPECT_NEAR(rb->position().x, 0.2f, 1e-4f) << "free along X";
    EXPECT_EQ(rb->angularVelocity(), Vector3(0));
    rb->SetConstraints(RigidbodyConstraints::None);
    Step();
    EXPECT_LT(rb->position().y, 10) << "released";
}

struct ExplosionCase {
    const char* name;
    Vector3 center;
    float radius, upwards;
    Vector3 velocity;  // after an impulse of 10 on a 1 kg ball of 0.5 m at the origin
};

TEST_F(BodyTest, ExplosionDirectionAndFalloff) {
    const float k = 0.7071068f;
    // With the upward modifier the direction comes from the lowered centre, (-2, -2, 0), hence 45
    // degrees, but the falloff still uses the given centre: 7, split as 7 * 0.7071 per axis.
    // Measured from the lowered centre it would be about 5.3. A centre within the ball counts as
    // distance 0.
    const ExplosionCase cases[] = {
        // The distance is measured to the ball's surface: 1.5 m of a 5 m radius leaves 70 %.
        {"linear falloff", {-2, 0, 0}, 5, 0, {7, 0, 0}},
        {"beyond the radius", {-2, 0, 0}, 1, 0, {0, 0, 0}},
        {"radius 0: full force at any distance", {-20, 0, 0}, 0, 0, {10, 0, 0}},
        {"the upward modifier lowers the centre", {-2, 0, 0}, 5, 2, {7 * k, 7 * k, 0}},
        {"inside the ball: full force", {-0.2f, 0, 0}, 5, 0, {10, 0, 0}},
        {"at the centre of mass: straight up", {0, 0, 0}, 5, 0, {0, 10, 0}},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = Ball({0, 0, 0}, 1, false);
        Step();
        rb->AddExplosionForce(10, c.center, c.radius, c.upwards, ForceMode::Impulse);
        ExpectNear(rb->velocity(), c.velocity, 1e-4f);
        // The next ball is made at the same origin, so this one has to leave the simulation first
        // or the two would overlap.
        rb->gameObject()->SetActive(false);
    }
    Rigidbody* heavy = Ball({0, 50, 0}, 4, false);
    heavy->AddExplosionForce(40, {0, 48, 0}, 0, 0, ForceMode::Force);
    Step();
    ExpectNear(heavy->velocity(), {0, 0.2f, 0}, 1e-4f, "force mode: 40 N on 4 kg for 0.02 s");
}

TEST_F(BodyTest, SwitchingKinematicOffThenAnImpulseLaunches) {
    Rigidbody* arrow = Body(*Box("Arrow", {0, 0, 0}, {0.1f, 0.1f, 1}), true, false);
    arrow->SetMass(0.5f);
    Step();
    arrow->AddForce({0, 0, 10}, ForceMode::Impulse);
    EXPECT_EQ(arrow->velocity(), Vector3(0)) << "impulses do nothing to a kinematic body";
    arrow->SetIsKinematic(false);
    // Gives 10 / 0.5 = 20 m/s. The earlier impulse is lost, not stored, or this would read 40.
    arrow->AddForce({0, 0, 10}, ForceMode::Impulse);
    EXPECT_NEAR(arrow->velocity().z, 20, 1e-4f) << "launch speed = impulse / mass";
    Steps(5);
    EXPECT_NEAR(arrow->position().z, 2.0f, 1e-3f);
    arrow->SetIsKinematic(true);
    EXPECT_NEAR(arrow->velocity().z, 20, 1e-4f) << "a kinematic body keeps the velocity it had";
    Steps(5);
    EXPECT_NEAR(arrow->position().z, 2.0f, 1e-3f) << "but does not move by it";
}

TEST_F(BodyTest, DeactivationKeepsTheVelocityAndForcesWhileInactiveDoNothing) {
    Rigidbody* rb = Ball({0, 0, 0}, 1, false);
    rb->SetVelocity({2, 0, 0});
    Step();
    rb->gameObject()->SetActive(false);
    EXPECT_EQ(rb->velocity(), Vector3(2, 0, 0));
    // Dropped while inactive, whereas the SetVelocity that follows is kept: the body wakes with
    // exactly 3, not 103.
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    rb->SetVelocity({3, 0, 0});
    const float x = rb->position().x;
    Steps(3);
    EXPECT_EQ(rb->position().x, x) << "inactive bodies stand still";
    rb->gameObject()->SetActive(true);
    EXPECT_EQ(rb->velocity(), Vector3(3, 0, 0));
    Step();
    EXPECT_NEAR(rb->position().x, x + 0.06f, 1e-4f);
}

TEST_F(BodyTest, ColliderJoiningAndLeavingABodyChangesWhatMoves) {
    GameObject* root = At("Root", {0, 10, 0});
    Rigidbody* rb = Body(*root->transform(), false);
    GameObject* part = At("Part", {0, 12, 0});
    part->AddComponent<BoxCollider>();
    Step();
    EXPECT_FLOAT_EQ(part->transform()->position().y, 12) << "not a child: static";
    part->transform()->SetParent(root->transform());
    Steps(5);
    EXPECT_LT(part->transform()->position().y, 12) << "a child falls with the body";
    RaycastHit hit;
    // From y = 20 straight down the first thing met is Part's top face, 0.5 m above its centre.
    // The hit names the body of the parent object, and none once Part is detached.
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, part->transform()->position().y + 0.5f, 1e-4f);
    part->transform()->SetParent(nullptr);
    const float y = part->transform()->position().y;
    Steps(5);
    EXPECT_FLOAT_EQ(part->transform()->position().y, y) << "detached: static again";
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(BodyTest, BadInputIsRefusedWithAWarningAndNeverMakesNaN) {
    Rigidbody* rb = Ball({0, 0, 0}, 2, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rb->SetMass(0);
    rb->SetMass(-1);
    rb->SetMass(nan);
    EXPECT_EQ(rb->mass(), 2);
    rb->SetVelocity({nan, 0, 0});
    rb->AddForce({0, std::numeric_limits<float>::infinity(), 0});
    rb->SetDrag(-1);
    // One warning per refused call: three masses, a velocity, a force and a drag. With gravity
    // off, a bad velocity or force that slipped through would show in the exact zeros below.
    EXPECT_EQ(log().Count(LogLevel::Warning), 6);
    EXPECT_TRUE(log().Contains("Rigidbody: ignored an invalid mass (it must be above 0)",
                               LogLevel::Warning));
    Steps(3);
    EXPECT_EQ(rb->velocity(), Vector3(0));
    EXPECT_EQ(rb->position(), Vector3(0));

    // A body whose only collider has a bad size still simulates, as a body without colliders.
    Rigidbody* flat = Body(*Box("Flat", {5, 0, 0}, {1, 0, 1}), false);
    Steps(5);
    EXPECT_TRUE(std::isfinite(flat->position().y));
    EXPECT_LT(flat->position().y, 0);
}

}  // namespace
