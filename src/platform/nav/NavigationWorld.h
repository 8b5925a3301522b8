// NavigationWorld: the navigation service. One navigation mesh for the loaded world, built from
// the NavWalkable boxes of active objects minus the NavObstacle footprints, and one crowd that
// moves every enabled NavMeshAgent on it.
//
// Units are metres, seconds and degrees. The mesh is built when a world scene finishes loading
// (Build, called by the scene loader) or on request (Rebuild); it does not follow later changes
// to the geometry. Unloading a scene drops its geometry from the mesh and its agents from the
// crowd. Agents move once per frame at step 6 (after tweens and animators) by the scaled frame
// time, so they stand still at time scale 0. The same inputs give the same positions, however
// many worker threads share the update. No game code runs during the update, and none of this
// may be called from another thread.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/runtime/Engine.h"

namespace platform {

class NavMeshAgent;
class Scene;
class WorkerPool;

// How the mesh is built; the project settings' navigation section maps onto these.
struct NavBuildSettings {
    float agentRadius = 0.5f;    // walkable floor keeps this far from walls and drops
    float agentHeight = 2.0f;    // free height needed above the floor
    float agentClimb = 0.4f;     // highest step walked up or down
    float agentSlope = 45.0f;    // degrees: steepest walkable slope
    float cellSize = 0.0f;       // voxel width; 0: half the agent radius, within [0.05, 0.5]
    float cellHeight = 0.0f;     // voxel height; 0: 0.1, or less when the climb needs it
    float minRegionArea = 2.0f;  // square metres: smaller isolated patches are dropped
};

class NavigationWorld final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Navigation;
    // Half extents of the box searched for the nearest walkable point when an agent is placed,
    // warped or given a destination, and by NavMesh::CalculatePath.
    static constexpr Vector3 kQueryExtents{2.0f, 2.0f, 2.0f};

    NavigationWorld();
    ~NavigationWorld() override;

    // The service of the current engine, created on first use.
    static NavigationWorld& Current() { return Engine::Current().Service<NavigationWorld>(); }

    // Used by the next Build or Rebuild.
    void SetBuildSettings(const NavBuildSettings& settings);
    const NavBuildSettings& buildSettings() const;

    // Call when `scene` has finished loading, before its load-completion callbacks. A scene
    // with walkable geometry rebuilds the world's mesh with it; one without logs "no walkable
    // geometry in <scene>" and leaves the mesh as it is. True when a mesh exists afterwards.
    bool Build(Scene& scene);
    // Rebuilds the mesh from every loaded world scene (for geometry made in code).
    bool Rebuild();
    // Builds the mesh from `scene` alone, loaded or not, taking the objects its data makes active
    // (the content check's copy of a scene, which is never put into the world).
    bool BuildFrom(const Scene& scene);

    // The threads that share the crowd's per-agent steps: the engine's shared pool unless set;
    // null keeps them on the main thread. Positions do not depend on it.
    void SetWorkers(WorkerPool* workers);

    bool hasMesh() const;
    int polygonCount() const;
    int crowdAgentCount() const;  // agents on the mesh
    int crowdCapacity() const;    // grows by doubling when full

    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                        int areaMask) const;
    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                       NavMeshPath& path) const;

    void Run() override;
    void OnSceneUnloading(Scene& scene) override;

  private:
    friend class NavMeshAgent;
    struct Impl;

    // Agent side, called by NavMeshAgent.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool AgentSetDestination(NavMeshAgent& agent, const Vector3& target);
    bool AgentWarp(NavMeshAgent& agent, const Vector3& position);
    void AgentResetPath(NavMeshAgent& agent);
    void AgentSetVelocity(NavMeshAgent& agent, const Vector3& velocity);
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;

    std::unique_ptr<Impl> m_Impl;
};

}  // namespace platform
