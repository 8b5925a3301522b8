/*
 * Checks how a camera turns world points into pixels and back for a 1920x1080 picture, and which
 * camera is chosen as the main one. The pose comes from the transform, so the projection tests
 * place the camera first and then ask for points or rays. Screen x and y count pixels from the
 * bottom left, while z is the depth along the view direction, negative behind the camera. The
 * choice of main camera depends on tag, creation order, active and enabled state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

class RenderCameraTest : public WorldTest {
  protected:
    Camera* MakeCamera(const std::string& name, const char* tag = Camera::kMainCameraTag) {
        GameObject* go = Create(name);
        go->tag = tag;
        return go->AddComponent<Camera>();
    }
};

struct Projection {
    const char* what;
    Vector3 world;
    Vector3 screen;  // expected
};

TEST_F(RenderCameraTest, ProjectsKnownPoints) {
    // 90 degrees vertical: at depth d the view spans +-d vertically and +-d * 16/9 across.
    Camera* cam = MakeCamera("Eye");
    cam->fieldOfView = 90;
    cam->transform()->SetPosition(Vector3(0, 1, 0));
    const float halfWidth = 16.0f / 9.0f;
    // At depth 2 a point 2 above the camera, y 3 against 1, reaches the top row, 1080. At depth -2
    // the division by a negative depth flips x, so the offset that would give the right edge gives
    // 0.
    const Projection cases[] = {
        {"centre", {0, 1, 5}, {960, 540, 5}},
        {"top edge", {0, 3, 2}, {960, 1080, 2}},
        {"right edge", {halfWidth * 4, 1, 4}, {1920, 540, 4}},
        {"bottom left corner", {-halfWidth * 3, -2, 3}, {0, 0, 3}},
        {"behind, mirrored", {halfWidth * 2, 1, -2}, {0, 540, -2}},
    };
    for (const Projection& c : cases) {
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.05f) << c.what;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.what;
        const Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.screen.x / 1920, 1e-4f) << c.what;
        // The way back needs the depth in s.z, and is checked only for points in front.
        if (c.screen.z > 0) {
            const Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(math::Distance(back, c.world), 0, 1e-3f) << c.what;
        }
    }
}

TEST_F(RenderCameraTest, FollowsTheCameraPoseAndCastsRaysThroughPixels) {
    Camera* cam = MakeCamera("Eye");
    cam->transform()->SetPositionAndRotation(Vector3(2, 0, 0), math::Euler(0, 90, 0));
    // Turned to face +X: a point ahead on +X is the centre; one to the left (+Z) is on the left.
    const Vector3 ahead = cam->WorldToScreenPoint(Vector3(12, 0, 0));
    EXPECT_NEAR(ahead.x, 960, 0.05f);
    EXPECT_NEAR(ahead.y, 540, 0.05f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(cam->WorldToScreenPoint(Vector3(12, 0, 1)).x, 960);
    EXPECT_LT(cam->WorldToScreenPoint(Vector3(-5, 0, 0)).z, 0);

    // The ray starts at the camera's own position, not on the near plane.
    const Ray ray = cam->ScreenPointToRay(Vector3(960, 540, 0));
    EXPECT_NEAR(math::Distance(ray.origin, Vector3(2, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(math::Distance(ray.direction, Vector3(1, 0, 0)), 0, 1e-5f);
    cam->aspectOverride = 1;
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
}

TEST_F(RenderCameraTest, MainIsTheFirstCreatedEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Spectator", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras never count";
    Camera* first = MakeCamera("Head");
    first->gameObject()->SetActive(false);
    Camera* second = MakeCamera("Showcase");
    EXPECT_EQ(Camera::main(), second);
    first->gameObject()->SetActive(true);  // enabled later, but created first
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // With second destroyed and first still disabled, no candidate is left after the frame.
    Destroy(second->gameObject());
    Frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace gatehold::test
