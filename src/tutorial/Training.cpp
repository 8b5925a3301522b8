/*
 * Reads out each projectile that passes the tablet and sends it on from the training camera.
 * OnPassTrough stores the projectile and its starting values in members, and two coroutines read
 * those members over the next frames to update the texts. Portal comes last, after the values at
 * the tablet have been taken.
 */
#include "tutorial/Training.h"

#include <string>

#include "Weapons/ExplosiveArrow.h"
#include "Weapons/Projectile.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Text.h"

using namespace platform;

namespace {
// Everything a ray may meet: all layers but "Ignore Raycast".
constexpr int kRaycastLayers = ~(1 << 2);
}  // namespace

void Training::Reflect(platform::Registrar<Training>& r) {
    GATEHOLD_FIELDS(r, m_TrainingCamera, m_Screen, tm_power, tm_distance, tm_type);
}

void Training::Start() {
    // A camera set in the data wins over the tagged one.
    if (m_TrainingCamera) return;
    if (GameObject* tagged = GameObject::FindWithTag(kCameraTag))
        m_TrainingCamera = tagged->GetComponent<Camera>();
}

void Training::OnPassTrough(GameObject*, const RaycastHit& _hit, Weapons::Projectile* _projectile) {
    if (!_projectile) return;
    currentArrow = _projectile->gameObject();
    currentArrowScript = _projectile;

    if (tm_power) {
        currentPower = 0;
        targetPower = math::RoundToInt(_projectile->m_PulledValue * 100.0f);
        // The old count must stop first: both would add to the same currentPower.
        StopCoroutine(m_PowerRoutine);
        m_PowerRoutine = StartCoroutine(CountPower());
    }
    if (tm_distance) {
        // Taken before Portal moves the projectile, so distances count from the tablet and not
        // from the camera.
        arrowStartPosition = currentArrow->transform()->position();
        StopCoroutine(m_DistanceRoutine);
        m_DistanceRoutine = StartCoroutine(TrackDistance());
    }
    if (TextMesh* type = tm_type.Get())
        type->SetText(dynamic_cast<Weapons::ExplosiveArrow*>(_projectile) ? "Explosive" : "Basic");
    Portal(*_projectile, _hit.point);
}

// A target of 50 shows 15, 30, 45 and then 50. A target of 10 shows 15 first, then 10, as one step
// is shown before any comparison.
Routine Training::CountPower() {
    while (true) {
        currentPower += kPowerStep;
        if (TextMesh* t = tm_power.Get()) t->SetText(std::to_string(currentPower) + " %");
        if (currentPower + kPowerStep < targetPower) {
            co_await WaitForSeconds(kReadOutInterval);
            continue;
        }
        co_await NextFrame();
        if (TextMesh* t = tm_power.Get()) t->SetText(std::to_string(targetPower) + " %");
        co_return;
    }
}

Routine Training::TrackDistance() {
    std::string shown;
    // The projectile may be gone after a wait, so it is fetched anew each round; the last distance
    // then stays on display.
    while (GameObject* arrow = currentArrow.Get()) {
        std::string value =
            format::F2(math::Distance(arrowStartPosition, arrow->transform()->position())) + " m";
        // Compares the rounded text: 12.341 and 12.344 both read "12.34 m", which ends the
        // tracking.
        if (value == shown) co_return;
        if (TextMesh* t = tm_distance.Get()) t->SetText(value);
        shown = std::move(value);
        co_await WaitForSeconds(kReadOutInterval);
    }
}

void Training::Portal(Weapons::Projectile& arrow, const Vector3& hitPoint) {
    Rigidbody* body = arrow.rigidBody();
    // Saved before the stop below, because the speed is needed again at the end.
    const Vector3 velocity = body ? body->velocity() : Vector3(0, 0, 0);
    if (body) body->SetVelocity(Vector3(0, 0, 0));
    Camera* camera = m_TrainingCamera.Get();
    // Without a camera the projectile stays where it is, stopped.
    if (!camera) return;
    Vector3 local = hitPoint;
    // In screen space the quad runs from -0.5 to 0.5, so a local point (0.25, 0) becomes the pixel
    // at 75% of the width and 50% of the height.
    if (Transform* screen = m_Screen.Get()) local = screen->InverseTransformPoint(hitPoint);
    const Vector3 origin = camera->transform()->position();
    arrow.transform()->SetPosition(origin);
    // The 1 x 1 quad centred on the screen's origin maps onto the camera's whole view.
    const Ray ray = camera->ScreenPointToRay(
        Vector3((local.x + 0.5f) * camera->pixelWidth, (local.y + 0.5f) * camera->pixelHeight, 0));
    RaycastHit seen;
    if (!Physics::Raycast(ray.origin, ray.direction, seen, Physics::kInfinity, kRaycastLayers))
        return;
    // Aims from the camera's position, where the projectile now is, and keeps only the old speed:
    // at speed 20, a target offset of (3, 0, 4) gives (12, 0, 16).
    if (body) body->SetVelocity(math::Normalize(seen.point - origin) * math::Magnitude(velocity));
}
