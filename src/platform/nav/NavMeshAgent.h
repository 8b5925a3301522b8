// NavMeshAgent: an object that walks the navigation mesh as a member of the world's crowd.
//
// Units: metres, seconds, degrees. While the component is enabled and its object active the
// agent is on the mesh: enabling places it on the walkable point nearest to the object (or to
// the position given by Warp while it was disabled); disabling, deactivating or destroying takes
// it off and forgets its path and its stop. Agents move at step 6 of the frame by the scaled
// frame time (NavigationWorld.h) and then write the object's position (its feet on the mesh)
// and, with updateRotation, turn it towards its motion. Moving the object's transform while the
// agent drives it acts as a Warp. The fields may be changed at any time; they apply at the next
// update. Nothing here calls back into game code.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class NavigationWorld;

// How hard the agent works to steer around other agents and walls (cost grows with quality).
enum class AvoidanceQuality { None, Low, Medium, Good, High };

class NavMeshAgent final : public Component {
  public:
    static void Reflect(Registrar<NavMeshAgent>& r);
    float speed = 3.5f;           // top speed, m/s
    float acceleration = 8.0f;    // m/s², both speeding up and braking
    float angularSpeed = 120.0f;  // deg/s when turning towards the motion
    float radius = 0.5f;
    float height = 2.0f;
    float stoppingDistance = 0.0f;  // the agent stops this far (along its path) from the target
    bool autoBraking = true;        // slow down so as to stop at the stopping distance
    bool updateRotation = true;     // false: only the position follows the agent
    bool updatePosition = true;     // false: the transform is left alone (see nextPosition)
    // Low samples 11 velocities, Medium 22, Good 45, High 66, each time the sampler runs: only
    // while a neighbour or a wall is in the way, every other update. 1,000 agents walking on
    // Low take about 1 ms an update on four threads (bench/NavBench.cpp).
    AvoidanceQuality avoidance = AvoidanceQuality::Low;

    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Snaps `target` to the mesh and walks there. False (and the agent stops where it is) when
    // no walkable point lies within NavigationWorld::kQueryExtents of it; false and ignored
    // while the agent is disabled, off the mesh, or there is no mesh.
    bool SetDestination(const Vector3& target);
    // The snapped destination; the agent's own position when it has no path.
    Vector3 destination() const;
    // The agent's real world velocity over the last update (m/s); zero when it did not move.
    Vector3 velocity() const { return m_Velocity; }
    // Overrides the velocity (a knock-back); steering then brings it back at `acceleration`.
    void SetVelocity(const Vector3& velocity);
    // A stopped agent brakes and stands; resuming walks on to the same destination.
    bool isStopped() const { return m_IsStopped; }
    void SetIsStopped(bool stopped) { m_IsStopped = stopped; }
    // Enabled: moves the agent to the walkable point nearest to `position`, keeping its
    // destination (false when there is none within the query extents). Disabled: sets where the
    // agent will be placed when it is enabled next.
    bool Warp(const Vector3& position);
    // Metres along the path to its end; 0 without a path; the straight distance while planning.
    float remainingDistance() const;
    bool hasPath() const { return m_HasPath; }
    // True from SetDestination until the crowd has planned the whole path (at most a few
    // updates; the agent already walks along the first stretch meanwhile).
    bool pathPending() const;
    bool isOnNavMesh() const { return m_Slot >= 0; }
    void ResetPath();
    // Where the agent is on the mesh (the transform's position, unless updatePosition is off).
    Vector3 nextPosition() const { return m_NextPosition; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class NavigationWorld;

    NavigationWorld* m_World = nullptr;  // set while registered (enabled and active)
    int m_Slot = -1;                     // crowd index; -1 while off the mesh
    Vector3 m_Destination{0, 0, 0};
    Vector3 m_Velocity{0, 0, 0};
    Vector3 m_NextPosition{0, 0, 0};
    Vector3 m_Written{0, 0, 0};   // the position last written to the transform
    Vector3 m_Previous{0, 0, 0};  // position before the update, for the real velocity
    Vector3 m_StartPosition{0, 0, 0};
    bool m_HasStartPosition = false;
    bool m_HasPath = false;
    bool m_IsStopped = false;
    bool m_FreshTarget = false;  // corners are the previous path's until the next update
    bool m_Arrived = false;      // within the stopping distance; steering is off
};

}  // namespace platform
