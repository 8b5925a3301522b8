// Camera: a view of the world, for projecting world points to the screen and for what faces
// the player (floating texts turn to the main camera).
//
// Camera::main() is the enabled camera on an active object tagged "MainCamera" that was created
// first (lowest instance id), so the choice does not depend on activation order. nullptr when
// there is none.
//
// Screen. The default screen is 1920 x 1080 pixels, origin at the bottom left, x right, y up;
// aspect is pixelWidth / pixelHeight unless set above 0. fieldOfView is the vertical angle in
// degrees. A point's screen z is its depth: the distance in metres in front of the camera along
// its forward axis; a point behind the camera has a negative depth (its x and y are then
// mirrored through the centre, as a projection through the eye gives them) and a point in the
// camera's plane projects as if it were a micrometre in front.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    static void Reflect(Registrar<Camera>& r);
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    int pixelWidth = 1920;
    int pixelHeight = 1080;
    float aspectOverride = 0;  // > 0 replaces pixelWidth / pixelHeight

    static Camera* main();
    float aspect() const;

    // (x, y) in pixels, z the depth in metres.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // (x, y) in 0..1 across the view, z the depth in metres.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // A screen point (x, y pixels, z depth in metres) back into the world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the camera's position through a screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
