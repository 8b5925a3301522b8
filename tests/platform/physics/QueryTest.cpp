/*
 * Checks rays, segments, sphere casts, overlap queries, bounds and closest points against small
 * scenes of boxes, balls and capsules whose answers can be worked out by hand. Rule tables hold
 * one query per row, and a loop runs each row under its own trace name, so a failure names the
 * row. The scene fixture lays its shapes along the X axis, which leaves the other axes free for
 * shapes that a test adds. Hits are mostly compared by object name through the two small helpers.
 * Scene edits are made through the components and queried straight away, with a frame or step run
 * in between mainly where destruction or warnings are involved.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/object/GameObject.h"

using namespace platform;
using QTI = QueryTriggerInteraction;

namespace {

// Used as the length of rays that have no end.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Used as an origin coordinate: such a ray has to come back as a plain miss.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A hit without a collider gives an empty name, so a result that was not filled in shows up as a
// failed comparison and not as a null dereference.
std::string NameOf(const RaycastHit& h) {
    return h.collider ? h.collider->gameObject()->name : "";
}

// Keeps the order of the input, because the overlap tests check the order of the results as well
// as their content. The pointers must not be null.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs)
        out.push_back(c->gameObject()->name);
    return out;
}

using QueryTest = gatehold::test::PhysicsTest;

// Along +X from the origin: a trigger ball, a box on layer 0, a box on layer 1, and a box behind.
class RayScene : public gatehold::test::PhysicsTest {
  protected:
    // Near faces along +X: the ball at 3 - 0.5 = 2.5, Near at 5 - 0.5 = 4.5 and Far at 10 - 0.5 =
    // 9.5. Behind has its near face at -4.5, so a ray along -X also travels 4.5. The expected
    // distances in the tests come from these numbers, so moving a shape here changes them.
    RayScene() {
        Sphere("Trigger", {3, 0, 0}, 0.5f)->SetIsTrigger(true);
        Box("Near", {5, 0, 0});
        Box("Far", {10, 0, 0}, {1, 1, 1}, 1);
        Box("Behind", {-5, 0, 0});
    }
};

struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    QTI query;
    bool globalHitsTriggers;
    // Must not be null, since the test reads its first character to decide whether a hit is
    // expected.
    const char* expected;  // "" for no hit
    float distance;
};

// With the default size, Near fills x = 4.5 to 5.5 and the trigger 2.5 to 3.5. A ray that starts
// inside a shape goes on to the next one: from x = 5 it finds Far at 9.5 - 5 = 4.5, and from x = 3
// it finds Near at 4.5 - 3 = 1.5. On a face the direction decides: pointing in at 4.5 is a hit at
// distance 0, while pointing out at 5.5 passes on to Far at 9.5 - 5.5 = 4.
TEST_F(RayScene, RaycastRulesTable) {
    const Vector3 x{1, 0, 0};
    const RayCase cases[] = {
        {"nearest solid; the trigger is skipped",
         {0, 0, 0},
         x,
         kInf,
         -1,
         QTI::UseGlobal,
         false,
         "Near",
         4.5f},
        {"Collide reports the trigger",
         {0, 0, 0},
         x,
         kInf,
         -1,
         QTI::Collide,
         false,
         "Trigger",
         2.5f},
        {"UseGlobal follows queriesHitTriggers",
         {0, 0, 0},
         x,
         kInf,
         -1,
         QTI::UseGlobal,
         true,
         "Trigger",
         2.5f},
        {"Ignore overrides the global setting",
         {0, 0, 0},
         x,
         kInf,
         -1,
         QTI::Ignore,
         true,
         "Near",
         4.5f},
        {"mask without layer 0 reaches the far box",
         {0, 0, 0},
         x,
         kInf,
         1 << 1,
         QTI::UseGlobal,
         false,
         "Far",
         9.5f},
        {"empty mask", {0, 0, 0}, x, kInf, 0, QTI::Collide, false, "", 0},
        {"length short of the box", {0, 0, 0}, x, 4.49f, -1, QTI::UseGlobal, false, "", 0},
        {"length just reaching the face",
         {0, 0, 0},
         x,
         4.5f,
         -1,
         QTI::UseGlobal,
         false,
         "Near",
         4.5f},
        {"length zero", {0, 0, 0}, x, 0, -1, QTI::Collide, false, "", 0},
        {"negative length", {0, 0, 0}, x, -3, -1, QTI::Collide, false, "", 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, kInf, -1, QTI::Collide, false, "", 0},
        {"direction need not be unit",
         {0, 0, 0},
         {7, 0, 0},
         kInf,
         -1,
         QTI::UseGlobal,
         false,
         "Near",
         4.5f},
        {"NaN origin", {kNaN, 0, 0}, x, kInf, -1, QTI::Collide, false, "", 0},
        {"starting inside a box does not report it",
         {5, 0, 0},
         x,
         kInf,
         -1,
         QTI::UseGlobal,
         false,
         "Far",
         4.5f},
        {"starting inside a trigger does not report it",
         {3, 0, 0},
         x,
         kInf,
         -1,
         QTI::Collide,
         false,
         "Near",
         1.5f},
        {"starting on a face, pointing in",
         {4.5f, 0, 0},
         x,
         kInf,
         -1,
         QTI::UseGlobal,
         false,
         "Near",
         0},
        {"starting on a face, pointing out",
         {5.5f, 0, 0},
         x,
         kInf,
         -1,
         QTI::UseGlobal,
         false,
         "Far",
         4.0f},
        {"backwards", {0, 0, 0}, -x, kInf, -1, QTI::UseGlobal, false, "Behind", 4.5f},
        {"passing beside everything", {0, 2, 0}, x, kInf, -1, QTI::Collide, false, "", 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is global, so it is written for every row; otherwise a row would run with
        // the value left by the one before it.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool any =
            Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.query);
        // The first character is the terminator for "", so the right side is true exactly when the
        // row names an object.
        EXPECT_EQ(any, *c.expected != 0);
        // The overload without a hit result has to give the same answer for the same arguments.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.query), any);
        // After a miss there is nothing in the hit to compare, and a zero direction could not be
        // normalized below.
        if (!any) continue;
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        // Distances are measured along the unit direction. For direction (7, 0, 0) the expected
        // point is 4.5 along X, not 7 * 4.5 = 31.5.
        const Vector3 dir = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * c.distance)), 0, 1e-5f);
        // A segment of the same length agrees with the ray.
        if (std::isfinite(c.maxDistance)) {
            // An infinite length is left out because its end point would hold 0 * infinity, which
            // is NaN. Of the rows that hit, this leaves the one with length 4.5, whose segment
            // ends exactly on the face of Near and still has to count as a hit.
            RaycastHit line;
            ASSERT_TRUE(
                Physics::Linecast(c.origin, c.origin + dir * c.maxDistance, line, c.mask, c.query));
            EXPECT_EQ(line.collider, hit.collider);
        }
    }
}

// The face of Near is at 4.5, so an end at 4.4 falls short and one at 4.6 goes through. The
// trigger ball lies on both segments, from 2.5 to 3.5, and the first miss shows that it is skipped
// by default.
TEST_F(RayScene, LinecastStopsAtItsEnd) {
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {4.4f, 0, 0}));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {4.6f, 0, 0}));
    EXPECT_FALSE(Physics::Linecast({1, 0, 0}, {1, 0, 0})) << "a zero-length segment";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({4.8f, 0, 0}, {20, 0, 0}, hit)) << "starts inside Near";
    EXPECT_EQ(NameOf(hit), "Far");
}

// The ray runs along +Z, away from the shapes of the fixture. Before is met at 2 - 0.5 = 1.5, both
// twins at 5 - 0.5 = 4.5 and Beyond at 9 - 0.5 = 8.5.
TEST_F(RayScene, RaycastAllIsOrderedByDistanceThenInstanceId) {
    // Two boxes whose near faces coincide: equal distances fall back to creation order.
    Box("TwinB", {0, 0, 5});
    // Narrower in X and Y but also 1 m deep, so its near face is level with that of TwinB. Its
    // name sorts before TwinB although it is created later, so an order by name would fail here.
    Box("TwinA", {0, 0, 5}, {0.5f, 0.5f, 1});
    Box("Beyond", {0, 0, 9});
    Sphere("Before", {0, 0, 2}, 0.5f)->SetIsTrigger(true);
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, kInf, -1, QTI::Collide);
    std::vector<std::string> names;
    for (const auto& h : hits)
        names.push_back(NameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"Before", "TwinB", "TwinA", "Beyond"}));
    EXPECT_FLOAT_EQ(hits[1].distance, 4.5f);
    EXPECT_FLOAT_EQ(hits[2].distance, 4.5f);

    RaycastHit buffer[2];
    // Ignoring triggers drops Before and leaves three boxes for two slots. The return value is the
    // number of hits stored, not the number found.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, kInf, -1, QTI::Ignore), 2);
    EXPECT_EQ(NameOf(buffer[0]), "TwinB") << "the buffer keeps the first hits of the order";
    EXPECT_EQ(NameOf(buffer[1]), "TwinA");
}

TEST_F(RayScene, ChangesAreSeenByTheVeryNextQuery) {
    auto* near = GameObject::Find("Near")->GetComponent<BoxCollider>();
    // Uses the default length, mask and trigger rule, so the trigger ball at x = 3 stays out of
    // the answers. A miss gives an empty string.
    auto hitName = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit) ? NameOf(hit) : std::string();
    };
    // One frame runs first, so the edits below are made to a scene that has already been through
    // one. No further frame runs until the box is destroyed.
    Frame();
    ASSERT_EQ(hitName(), "Near");

    near->SetEnabled(false);
    EXPECT_EQ(hitName(), "Far") << "disabled: invisible at once, no step needed";
    near->SetEnabled(true);
    EXPECT_EQ(hitName(), "Near");

    near->gameObject()->SetActive(false);
    EXPECT_EQ(hitName(), "Far") << "inactive object";
    near->gameObject()->SetActive(true);
    EXPECT_EQ(hitName(), "Near");

    near->transform()->SetPosition({0, 5, 0});
    EXPECT_EQ(hitName(), "Far") << "moved away";
    // The box is now centred at x = 2, so its near face is at 2 - 0.5 = 1.5.
    near->transform()->SetPosition({2, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 1.5f) << "moved closer";

    // Half of the new width is 1.5, which brings the near face to 2 - 1.5 = 0.5 without moving the
    // box.
    near->SetSize({3, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f) << "resized";

    near->gameObject()->layer = 4;
    // The mask holds every layer but 4, so the ray goes through the box to Far. The next query
    // asks for layer 4 alone and has to find the box.
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, kInf, ~(1 << 4)), true);
    EXPECT_EQ(NameOf(hit), "Far") << "layer changed";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, kInf, 1 << 4));
    EXPECT_EQ(NameOf(hit), "Near") << "found under its new layer before any step";

    Destroy(near->gameObject());
    // Destruction is deferred to the end of the frame, so this edit, unlike the ones above, needs
    // a frame before the query.
    Frame();
    EXPECT_EQ(hitName(), "Far") << "destroyed";
}

// Nothing here touches the child after it is built. The changes to its parent alone have to show
// up in the next query.
TEST_F(RayScene, ACollidersParentMovesAndScalesIt) {
    GameObject* parent = At("Parent", {0, 0, 20});
    // The position is in world space: the child sits 1 m beyond its parent, with its near face at
    // 21 - 0.5 = 20.5. When the parent moves to 10 the child follows to 11 and its face to 10.5.
    GameObject* child = At("Child", {0, 0, 21}, parent->transform());
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 20.5f);
    parent->transform()->SetPosition({0, 0, 10});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 10.5f);
    // The child's centre goes to 10 + 2 * 1 = 12 and its half size to 1, so the face is at 12 - 1
    // = 11.
    parent->transform()->SetLocalScale({2, 2, 2});  // child now 2 m from the parent, 2 m wide
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 11.0f);
    parent->transform()->SetLocalScale({0, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 30)) << "zero scale: absent";
    EXPECT_EQ(log().Count(LogLevel::Warning), 0) << "a zero scale is not a bad size";
}

// The ray's direction is not part of the row; it comes from a second array in the test with the
// same order.
struct ShapeHitCase {
    const char* name;
    Vector3 origin;
    Vector3 point, normal;
    float distance;
};

// The capsule's caps are centred at x = -1.5 and 1.5. A ray at x = 1.4 meets the straight side at
// z = 5 - 0.5 = 4.5. One at x = 1.9 is 0.4 from the cap's centre and meets it 0.3 in front, since
// 0.4 and 0.3 make 0.5, so z is 4.7 and the normal is (0.4, 0, -0.3) / 0.5 = (0.8, 0, -0.6). The
// box is hit at y = 1.4, which lies within its half size only because the turn put the 3 m side
// upright.
TEST_F(QueryTest, HitPointsAndNormalsOfEachShape) {
    // A capsule 4 m long along X centred at z = 5; a box turned 90 degrees about X so its
    // 3 m depth stands up and its 2 m height lies along Z, at z = -5; a ball at y = 5.
    auto* capsule = At("Capsule", {0, 0, 5})->AddComponent<CapsuleCollider>();
    // Direction 0 lays the capsule along X. The height includes both caps, so 4 m with a radius of
    // 0.5 leaves a straight part of 3 m.
    capsule->SetDirection(0);
    capsule->SetHeight(4);
    capsule->SetRadius(0.5f);
    GameObject* boxObject = At("Box", {0, 0, -5});
    boxObject->transform()->SetEulerAngles({90, 0, 0});
    boxObject->AddComponent<BoxCollider>()->SetSize({1, 2, 3});
    Sphere("Ball", {0, 5, 0}, 1.0f);
    const ShapeHitCase cases[] = {
        {"capsule side", {1.4f, 0, 0}, {1.4f, 0, 4.5f}, {0, 0, -1}, 4.5f},
        {"capsule cap", {1.9f, 0, 0}, {1.9f, 0, 4.7f}, {0.8f, 0, -0.6f}, 4.7f},
        {"turned box", {0.2f, 1.4f, 0}, {0.2f, 1.4f, -4}, {0, 0, 1}, 4.0f},
        {"ball", {0, 0, 0}, {0, 4, 0}, {0, -1, 0}, 4.0f},
    };
    // Matched to the rows above by index, so a row that is added or moved needs the same change
    // here.
    const Vector3 dirs[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ShapeHitCase& c = cases[i];
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, dirs[i], hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
    }
    EXPECT_FALSE(Physics::Raycast({0.6f, 0, 0}, {0, 0, -1}))
        << "the turned box is 1 m wide along X";
}

// The collider sits on a child that has no body of its own, while the body is on the root. The hit
// names the child's collider, but its transform is the root's. For a collider without a body the
// transform is the collider's own.
TEST_F(QueryTest, HitTransformIsTheRigidBodysObject) {
    BoxCollider* lone = Box("Lone", {0, 0, 5});
    GameObject* root = At("Enemy", {5, 0, 0});
    GameObject* part = At("Head", {5, 0, 0}, root->transform());
    auto* head = part->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(*root->transform(), true);
    Frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, root->transform());
    EXPECT_EQ(head->attachedRigidbody(), rb);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, lone);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, lone->transform());
}

struct SphereCastCase {
    const char* name;
    Vector3 boxPosition;
    float distance;
    Vector3 point, normal;
};

TEST_F(QueryTest, SphereCastMeetsFacesEdgesAndSkipsWhatItStartsIn) {
    const SphereCastCase cases[] = {
        {"face", {5, 0, 0}, 4.0f, {4.5f, 0, 0}, {-1, 0, 0}},
        // The ray misses this box (it starts 0.4 m up); the ball's rim touches its lower edge.
        {"edge", {5, 0.9f, 0}, 4.2f, {4.5f, 0.4f, 0}, {-0.6f, -0.8f, 0}},
    };
    for (const SphereCastCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = Box("Box", c.boxPosition);
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
        // Takes this box out before the next row adds its own, as both stand in the path of the
        // cast.
        box->gameObject()->SetActive(false);
    }
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));

    // Spans x = 0.3 to 1.3, while the ball reaches 0.5 at its start.
    BoxCollider* around = Box("Around", {0.8f, 0, 0});  // overlaps the ball at its start
    Sphere("Target", {5, 0, 0}, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "Target");
    // The surface of Target begins at 5 - 1 = 4 and the ball's front is 0.5 ahead of its centre,
    // which gives 3.5. The length of 3.4 on the next line is just too short.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 3.4f));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1, {1, 0, 0}, hit)) << "negative radius";
    // From x = -5 the ball starts clear of Around, so the same box that was skipped above is now
    // the first hit.
    const auto all = Physics::SphereCastAll({-5, 0, 0}, 0.5f, {1, 0, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, around);
    EXPECT_EQ(NameOf(all[1]), "Target");
}

// Three faults the differential test found, each pinned by one scene.
TEST_F(QueryTest, CastsNearCurvedPartsCornersAndEdgesOfShapes) {
    // Passing beside a sphere, a capsule or a box's rounded corner (inside their bounds) with
    // the default infinite length once reported a hit at infinity with a zero normal.
    Sphere("Ball", {5, 0.4f, 0.4f}, 0.5f);  // 0.57 m from the ray
    GameObject* rod = At("Rod", {8, 0.5f, 0.5f});
    rod->transform()->SetRotation(math::Euler(-45, 0, 0));  // its axis 0.71 m from the ray
    auto* capsule = rod->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}).empty());
    // The ball's radius adds to that of each shape: 0.05 + 0.5 = 0.55 is still less than the 0.57
    // m between the ray and the centre of Ball.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.05f, {1, 0, 0}, hit));
    Box("Corner", {0, 0, 20});  // half size 0.5: the ball's path clears the rounded corner
    // The path runs 0.88 - 0.5 = 0.38 outside the box's edge in both Y and Z, about 0.54 m away
    // and so beyond the radius of 0.5. A test against the box grown by 0.5 on each side would
    // report a hit here.
    EXPECT_FALSE(Physics::SphereCast({-5, 0.88f, 20.88f}, 0.5f, {1, 0, 0}, hit));
    EXPECT_TRUE(Physics::SphereCastAll({-5, 0.88f, 20.88f}, 0.5f, {1, 0, 0}).empty());

    // A ball that slides down a box's side and meets it exactly on the top edge: the normal
    // points from the edge to the ball's centre, along +x, not up along the top face's normal
    // (the distance was right).
    Box("Slab", {0, 0, 40}, {2, 2, 2});
    // The box's side is at x = 1 and its top at y = 1. The ball's centre comes down at x = 1.5,
    // level with the edge at y = 1, after 5 - 1 = 4.
    ASSERT_TRUE(Physics::SphereCast({1.5f, 5, 40}, 0.5f, {0, -1, 0}, hit));
    EXPECT_EQ(NameOf(hit), "Slab");
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(1, 0, 0)), 0, 1e-4f);

    // Starting inside the box grown by the radius on every side, near its corner but farther
    // than the radius from the box, the cast once missed the box it flies into.
    Box("Cube", {0, 0, -20}, {2, 2, 2});
    ASSERT_TRUE(
        Physics::SphereCast({1.4f, 1.4f, -18.6f}, 0.5f, glm::normalize(Vector3(-1, -1, -1)), hit));
    EXPECT_EQ(NameOf(hit), "Cube");
    // The start is 0.4 off the corner (1, 1, -19) on each axis, so 0.4 * sqrt(3) = 0.69 m away.
    // Contact comes when 0.5 of that is left, after about 0.19 m.
    EXPECT_NEAR(hit.distance, 0.4f * std::sqrt(3.0f) - 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - glm::normalize(Vector3(1, 1, 1))), 0, 1e-4f);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersInInstanceOrder) {
    Box("C", {0, 0, -2});                                    // nearest face at 1.5
    Sphere("A", {2.5f, 0, 0}, 1.0f);                         // nearest point at 1.5
    At("B", {0, 2.5f, 0})->AddComponent<CapsuleCollider>();  // 2 m tall: lowest point at 1.5
    Sphere("T", {0, 0, 1}, 0.5f)->SetIsTrigger(true);
    Box("Far", {0, 0, 10});
    // Reaches from x = 0.5 to 1.5, well within the sphere, so the mask without layer 3 is what
    // keeps it out of the first two results.
    Box("Other layer", {1, 0, 0}, {1, 1, 1}, 3);

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.5f, ~(1 << 3))),
              (std::vector<std::string>{"C", "A", "B"}))
        << "touching counts; the trigger is skipped; creation order";
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.49f, ~(1 << 3))),
              (std::vector<std::string>{}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.5f, -1, QTI::Collide)),
              (std::vector<std::string>{"C", "A", "B", "T", "Other layer"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 10}, 0, -1)), (std::vector<std::string>{"Far"}))
        << "radius 0 inside a box";
    // Radius 0 still works as a point test, but a negative radius finds nothing, even though the
    // origin has shapes around it.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());

    Collider* buffer[2] = {};
    // Five colliders match, but the buffer holds two: it gets the first two in creation order and
    // the return value is the number stored.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.5f, buffer, -1, QTI::Collide), 2);
    EXPECT_EQ(buffer[0]->gameObject()->name, "C");
    EXPECT_EQ(buffer[1]->gameObject()->name, "A");
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1.5f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, 1.0f));
}

// All three bad shapes stand on the ray in front of Wall, so hitting Wall shows that none of them
// takes part. One size that is not above 0 is enough to leave a collider out.
TEST_F(QueryTest, BadSizesAreWarnedOnceAndActAsAbsent) {
    BoxCollider* box = Box("Flat", {0, 0, 5}, {0, 1, 1});
    SphereCollider* ball = Sphere("Negative", {0, 0, 8}, -1);
    auto* capsule = At("Short", {0, 0, 11})->AddComponent<CapsuleCollider>();
    capsule->SetHeight(0);
    Box("Wall", {0, 0, 20});
    // Several frames run so that a warning repeated with each step would push the count above
    // three.
    Frames(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Wall");
    EXPECT_EQ(log().Count(LogLevel::Warning), 3) << "one warning each, not one per step";
    EXPECT_TRUE(log().Contains(
        "Collider on \"Flat\" has BoxCollider size (0, 1, 1): sizes must be above 0; it is left "
        "out of physics",
        LogLevel::Warning));
    EXPECT_TRUE(
        log().Contains("Collider on \"Negative\" has SphereCollider radius -1: sizes must "
                       "be above 0; it is left out of physics",
                       LogLevel::Warning));
    EXPECT_TRUE(
        log().Contains("Collider on \"Short\" has CapsuleCollider radius 0.5, height 0, "
                       "direction 1: sizes must be above 0; it is left out of physics",
                       LogLevel::Warning));
    for (Collider* c : std::initializer_list<Collider*>{box, ball, capsule}) {
        // A collider left out of physics still answers: its bounds have zero size around a finite
        // centre, and its closest point is the point that was asked about, unchanged.
        const Bounds b = c->bounds();
        EXPECT_EQ(b.size(), Vector3(0));
        EXPECT_TRUE(std::isfinite(b.center.z));
        EXPECT_EQ(c->ClosestPoint({1, 2, 3}), Vector3(1, 2, 3));
    }
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 2).empty());

    box->SetSize({1, 1, 1});
    // The corrected size is picked up by the query itself, with no step in between.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Flat") << "a valid size brings it back";
    box->SetSize({1, -1, 1});
    Step();
    EXPECT_EQ(log().Count(LogLevel::Warning), 4) << "a new bad value is warned again";
}

// The box's centre is (1, 2, 3) + (0, 1, 0) = (1, 3, 3), as a turn about Y leaves the offset
// alone. The quarter turn swaps the X and Z sizes, so (2, 4, 6) becomes (6, 4, 2). From x = 10 the
// closest point is on the face at 1 + 3 = 4.
TEST_F(QueryTest, BoundsAndClosestPoint) {
    GameObject* go = At("Turned", {1, 2, 3});
    go->transform()->SetEulerAngles({0, 90, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 4, 6});
    box->SetCenter({0, 1, 0});
    const Bounds b = box->bounds();
    EXPECT_NEAR(glm::length(b.center - Vector3(1, 3, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(b.size() - Vector3(6, 4, 2)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(box->ClosestPoint({10, 3, 3}) - Vector3(4, 3, 3)), 0, 1e-5f);
    // Compared exactly, without a tolerance: a point inside comes back as it was given.
    EXPECT_EQ(box->ClosestPoint({1, 3, 3}), Vector3(1, 3, 3)) << "inside";
}

}  // namespace
