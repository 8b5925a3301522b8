// AutoPilotView: what the simulated player sees of the running scene, refreshed once per frame
// before it moves. It only reads: the player rig and its tracked hands, the bow (where it lies,
// who holds it, its nock and full-draw points, the nocked arrow), the wave starter and whether it
// is armed, the gate, the live enemies and the souls that can be shot. Nothing in the game is
// called or changed.
//
// The rig, hands, bow, starter and gate are looked up in the engine's component registry until
// found, and kept in Refs; the live enemies come from the enemy manager's list and the souls
// from the registry's. All storage is reserved up front: a refresh allocates nothing in a
// running level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {
class Collider;
class GameObject;
class Scene;
class Transform;
namespace xr {
class Grabber;
class Grabbable;
class TrackedPoseDriver;
}  // namespace xr
}  // namespace platform
namespace Weapons {
class Bow;
}
class WaveStarter;
class DoorManager;
class Enemy_Soul;

namespace app {

struct PilotTarget {
    enum class Kind : uint8_t { Enemy, Starter, Soul };
    Kind kind = Kind::Enemy;
    const void* key = nullptr;         // identity, compared only
    platform::Vector3 point{0, 0, 0};  // where to hit it (world)
    float gateDistance = 0;            // from the gate (world metres)
    float health = 0;
};

struct PilotBowView {
    bool present = false;
    bool held = false;  // by any hand
    int holder = -1;    // 0 left, 1 right, -1 none
    platform::Vector3 grabPoint{0, 0, 0};
    platform::Vector3 position{0, 0, 0};
    platform::Vector3 forward{0, 0, 1};
    platform::Vector3 start{0, 0, 0};  // nock point at rest (world)
    platform::Vector3 end{0, 0, 0};    // nock point at full draw (world)
    float startOffset = 0.1f;          // distances behind the bow along its aim
    float endOffset = 0.6f;
    float grabThreshold = 0.15f;
    bool drawing = false;  // a hand draws the string
    float pullValue = 0;
    float powerLevel = 0;
    float ratio = 1;
    float maxPowerRatio = 2;
    float chargeRate = 1;  // power gained per second of charging
    // The nocked arrow.
    bool nocked = false;
    float tipAhead = 0.5f;         // tip distance ahead of the bow along its aim
    float speedPerStrength = 100;  // launch speed at strength 1 (m_speed / mass)
    float damage = 1;              // damage at strength 1
    float drag = 0;
    bool gravity = true;
};

class AutoPilotView {
  public:
    AutoPilotView();
    ~AutoPilotView();

    void Refresh();

    // The rig and the hands (0 left, 1 right).
    bool hasRig() const { return m_Rig != nullptr; }
    platform::Vector3 ToRig(const platform::Vector3& world) const;
    platform::Vector3 ToRigDirection(const platform::Vector3& world) const;
    platform::Vector3 FromRig(const platform::Vector3& local) const;
    bool hasHand(int hand) const;
    platform::Vector3 handPosition(int hand) const;  // world
    float grabRadius(int hand) const;

    const PilotBowView& bow() const { return m_Bow; }

    bool hasGate() const { return m_HasGate; }
    const platform::Vector3& gate() const { return m_Gate; }
    bool starterArmed() const { return m_StarterArmed; }
    const PilotTarget& starter() const { return m_Starter; }
    bool waveUnderway() const { return m_WaveUnderway; }
    bool levelEnded() const { return m_LevelEnded; }
    const std::vector<PilotTarget>& enemies() const { return m_Enemies; }
    const std::vector<PilotTarget>& souls() const { return m_Souls; }

    platform::Vector3 gravity() const { return m_Gravity; }

  private:
    void Find();
    void ReadRig();
    void ReadBow();
    void ReadStarter();
    void ReadEnemies();
    void ReadSouls();
    float GateDistance(const platform::Vector3& p) const;

    // Found in the registry.
    platform::Ref<platform::Transform> m_Rig;
    platform::Ref<platform::Transform> m_Hands[2];
    platform::Ref<platform::xr::Grabber> m_Grabbers[2];
    platform::Ref<Weapons::Bow> m_BowRef;
    platform::Ref<platform::xr::Grabbable> m_BowGrab;
    platform::Ref<WaveStarter> m_StarterRef;
    platform::Ref<DoorManager> m_GateRef;

    // Read each frame.
    PilotBowView m_Bow;
    bool m_HasGate = false;
    platform::Vector3 m_Gate{0, 0, 0};
    bool m_StarterArmed = false;
    PilotTarget m_Starter;
    bool m_WaveUnderway = false;
    bool m_LevelEnded = false;
    std::vector<PilotTarget> m_Enemies;
    std::vector<PilotTarget> m_Souls;
    platform::Vector3 m_Gravity{0, -9.81f, 0};
};

}  // namespace app
