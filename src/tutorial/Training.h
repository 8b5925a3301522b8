// Training: the shooting tablet. A projectile that passes through it (an arrow from the bow or a
// gun's bullet) is read out and sent on into the small range the tablet shows:
//   - power: counts up by 15 every 0.03 s towards the draw in percent (round(pull x 100)), then
//     shows the exact value a frame later, each followed by " %";
//   - distance: every 0.03 s the distance from where the projectile passed the tablet, in metres
//     with two decimals and " m", until the value shown stops changing;
//   - type: "Explosive" for an explosive arrow, otherwise "Basic";
//   - portal: the projectile moves to the training camera, and flies on with its speed towards
//     what the camera sees through the point where it hit the screen (the 1 x 1 quad of
//     m_Screen, centred on its origin); seeing nothing, it stays still at the camera.
// It acts on the projectile itself, never on the weapon that launched it.
#pragma once

#include <cstdint>

#include "Weapons/IPassTrough.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class Camera;
class GameObject;
class TextMesh;
class Transform;
}  // namespace platform

class Training : public platform::Component, public Weapons::IPassTrough {
  public:
    static void Reflect(platform::Registrar<Training>& r);
    static constexpr const char* kCameraTag = "TabletteCam";
    static constexpr int kPowerStep = 15;
    static constexpr float kReadOutInterval = 0.03f;

    platform::Ref<platform::Camera> m_TrainingCamera;
    platform::Ref<platform::Transform> m_Screen;
    platform::Ref<platform::TextMesh> tm_power;
    platform::Ref<platform::TextMesh> tm_distance;
    platform::Ref<platform::TextMesh> tm_type;
    int32_t currentPower = 0;
    int32_t targetPower = 0;
    platform::Ref<platform::GameObject> currentArrow;
    platform::Ref<Weapons::Projectile> currentArrowScript;
    platform::Vector3 arrowStartPosition{0, 0, 0};

    void Start() override;
    void OnPassTrough(platform::GameObject* _launcher, const platform::RaycastHit& _hit,
                      Weapons::Projectile* _projectile) override;

  private:
    platform::Routine CountPower();
    platform::Routine TrackDistance();
    void Portal(Weapons::Projectile& arrow, const platform::Vector3& hitPoint);

    platform::Coroutine m_PowerRoutine;
    platform::Coroutine m_DistanceRoutine;
};
