/*
 * Projects points between the world and the screen and picks the main camera. Enabled cameras
 * register with PresentationSystem, and main() searches that list. The projection goes through
 * camera-local space, then coordinates from -1 to 1, then viewport or pixels; ScreenToWorldPoint
 * walks the same path backwards.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

void Camera::Reflect(Registrar<Camera>& r) {
    GATEHOLD_FIELDS(r, fieldOfView, nearClipPlane, farClipPlane, pixelWidth, pixelHeight);
    r.Field("aspect", &Camera::aspectOverride);
}

namespace {
constexpr float kMinDepth = 1e-6f;
}

Camera* Camera::main() {
    PresentationSystem* p = PresentationSystem::Current();
    if (!p) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : p->cameras()) {
        if (!c || !c->isActiveAndEnabled() || !c->CompareTag(kMainCameraTag)) continue;
        // Comparing ids makes the result independent of the order of the list.
        if (!best || c->GetInstanceID() < best->GetInstanceID()) best = c;
    }
    return best;
}

void Camera::OnEnable() {
    PresentationSystem::Get().Add(*this);
}

void Camera::OnDisable() {
    if (PresentationSystem* p = PresentationSystem::Current()) p->Remove(*this);
}

float Camera::aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    // A height of zero gives a square view instead of a division by zero.
    return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    const Vector3 local = math::Inverse(t->rotation()) * (world - t->position());
    float depth = local.z;
    // Only the divisor is replaced near the camera's plane; the true depth is still returned as z.
    float d = std::fabs(depth) < kMinDepth ? kMinDepth : depth;
    // Scales by the half angle, so a point on the edge of the view lands on 1. At 60 degrees f is
    // about 1.732; a local point (1, 0, 2) at 16:9 gives ndcX 0.487, viewport x 0.744 and pixel
    // 1428 of 1920.
    const float f = 1.0f / std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float ndcX = f / aspect() * local.x / d;
    const float ndcY = f * local.y / d;
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float f = 1.0f / std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // Pixel 0 maps to -1 and the full width to 1. With no width the middle of the view is used.
    const float ndcX = (pixelWidth > 0 ? screen.x / static_cast<float>(pixelWidth) : 0.5f) * 2 - 1;
    const float ndcY =
        (pixelHeight > 0 ? screen.y / static_cast<float>(pixelHeight) : 0.5f) * 2 - 1;
    const Vector3 local(ndcX * aspect() / f * screen.z, ndcY / f * screen.z, screen.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // Depth must not be 0 here, since the point would then fall on the camera itself and leave no
    // direction; 1 is enough because the result is normalized.
    const Vector3 through = ScreenToWorldPoint({screen.x, screen.y, 1});
    const Vector3 origin = transform()->position();
    return {origin, math::Normalize(through - origin)};
}

}  // namespace platform
