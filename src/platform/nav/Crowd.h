// Crowd: the agents walking one navigation mesh, moved together once per update.
//
// Each agent follows a corridor of polygons to its target (planned at once, a bounded number of
// plans per update, oldest request first), steers towards the next corners of that corridor,
// avoids its nearest neighbours and the nearby walls, is pushed out of overlaps with its
// neighbours and slides along the mesh surface. The velocity sampler that does the avoiding is
// the costly part, so it runs only for an agent that would otherwise meet a neighbour or a wall
// within the sampler's time horizon, and its answer is kept for one more update; an agent with
// a clear way walks at its desired velocity.
//
// Each step of an update reads only what the steps before it wrote, each agent writes only its
// own state, and the per-agent steps are shared out over the engine's worker threads: the
// same inputs give the same positions, on any number of threads. Plans are made on the calling
// thread, in request order. Memory grows only when agents are added beyond the capacity; an
// update allocates nothing. Not thread-safe: one thread calls the crowd.
#pragma once

#include <DetourLocalBoundary.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class WorkerPool;
}

namespace platform::nav {

struct CrowdAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float collisionQueryRange = 3.0f;     // neighbours and walls within this are considered
    float pathOptimizationRange = 15.0f;  // how far ahead the shortcut ray looks
    bool anticipateTurns = true;          // steer round the next corner early
    bool optimizeTopology = true;         // re-plan the corridor's start every half second
    bool optimizeVisibility = false;      // cut the corridor along a ray this update
    bool avoid = true;                    // run the velocity sampler when a collision looms
    int avoidanceType = 0;                // index of the sampler preset
};

enum class CrowdTarget { None, Failed, Requesting, Valid, Velocity };

struct CrowdAgent {
    static constexpr int kMaxNeighbours = 6;
    static constexpr int kMaxCorners = 4;

    CrowdAgent() = default;
    CrowdAgent(const CrowdAgent&) = delete;
    CrowdAgent& operator=(const CrowdAgent&) = delete;

    bool active = false;
    CrowdAgentParams params;
    float npos[3] = {0, 0, 0};  // position on the mesh
    float vel[3] = {0, 0, 0};   // actual velocity
    float dvel[3] = {0, 0, 0};  // desired velocity: along the corridor at the top speed
    float nvel[3] = {0, 0, 0};  // wanted velocity after avoidance
    float desiredSpeed = 0;
    bool sampled = false;  // nvel came from the sampler this update
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    int neis[kMaxNeighbours] = {};  // nearest neighbours' slots, nearest first
    int nneis = 0;
    float cornerVerts[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
    int ncorners = 0;
    CrowdTarget targetState = CrowdTarget::None;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {0, 0, 0};  // the target, or the wanted velocity for Velocity
    uint64_t ticket = 0;             // order of the pending plan request
    float topologyOptTime = 0;
};

class Crowd {
  public:
    static constexpr int kAvoidancePresets = 8;
    static constexpr int kMaxPathPolys = 256;
    // Plans made per update: later requests wait (the agent walks its old corridor meanwhile).
    static constexpr int kPlansPerUpdate = 8;

    Crowd() = default;
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;
    ~Crowd();

    // False when out of memory. `maxAgentRadius` sizes the neighbour grid.
    bool Init(int capacity, float maxAgentRadius, const dtNavMesh* mesh);

    int capacity() const { return static_cast<int>(m_Agents.size()); }
    // The lowest free slot; the crowd doubles its capacity when full. -1 when `pos` is off the
    // mesh (nothing within the placement extents) or memory runs out.
    int AddAgent(const float* pos, const CrowdAgentParams& params);
    void RemoveAgent(int slot);
    void SetParams(int slot, const CrowdAgentParams& params);
    // Plans a corridor to (ref, pos) at a coming update; false for a null reference.
    bool RequestMoveTarget(int slot, dtPolyRef ref, const float* pos);
    // Walks at `vel` with no path (a zero velocity stands still).
    bool RequestMoveVelocity(int slot, const float* vel);

    const CrowdAgent* agent(int slot) const;
    CrowdAgent* editableAgent(int slot);

    void SetAvoidanceParams(int index, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams& avoidanceParams(int index) const;

    void Update(float dt);

    // Agents whose sampler ran in the last update.
    int sampledLastUpdate() const { return m_Sampled; }

    // The threads that share the per-agent steps; null (the default) runs every step on the
    // calling thread.
    void SetWorkers(WorkerPool* workers);

  private:
    // Per thread: queries keep search state, the sampler its obstacles.
    struct Scratch {
        dtNavMeshQuery* query = nullptr;
        dtObstacleAvoidanceQuery* sampler = nullptr;
        int sampled = 0;
    };

    bool MakeScratch(size_t contexts);
    template <class F>
    void ForEachActive(F&& fn);
    void Plan();
    void OptimizeTopology(float dt);
    void BuildGrid();
    void FindNeighbours(CrowdAgent& ag, int self);
    void Steer(CrowdAgent& ag, Scratch& s);
    bool Threatened(const CrowdAgent& ag) const;
    void Avoid(CrowdAgent& ag, Scratch& s);
    static void Integrate(CrowdAgent& ag, float dt);
    void Push(int pass, int slot);  // one collision pass for one agent
    void Settle(CrowdAgent& ag, Scratch& s);

    const dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;  // the calling thread's, for plans and placing
    dtQueryFilter m_Filter;
    WorkerPool* m_Workers = nullptr;
    std::vector<Scratch> m_Scratch;  // per thread context
    dtObstacleAvoidanceParams m_Presets[kAvoidancePresets] = {};
    std::vector<std::unique_ptr<CrowdAgent>> m_Agents;
    std::vector<int> m_Active;  // active slots, ascending
    std::vector<dtPolyRef> m_PathBuffer;
    uint64_t m_Tickets = 0;
    int m_Sampled = 0;

    // Neighbour grid over the agents' bounding box: what the search reads of the active
    // agents, sorted by cell in row order, so that a search walks contiguous memory.
    struct GridItem {
        float x, y, z, height;
        int slot;
    };
    float m_BaseCell = 1;  // cell width; doubled for an update whose agents spread too far
    float m_CellSize = 1;
    int32_t m_GridX = 0, m_GridZ = 0;  // the first cell
    int32_t m_GridW = 0, m_GridH = 0;  // cells across and down
    size_t m_MaxCells = 0;
    std::vector<GridItem> m_Items;       // per active agent, in slot order
    std::vector<GridItem> m_Sorted;      // the same, by cell
    std::vector<uint32_t> m_CellStart;   // per cell, into m_Sorted; one extra at the end
    std::vector<uint32_t> m_CellOfItem;  // per item of m_Items
    // Positions (x, z) between the collision passes: pass k reads [k % 2] and writes the other.
    std::vector<float> m_Pushed[2];

    bool Grow(size_t slots);
};

}  // namespace platform::nav
