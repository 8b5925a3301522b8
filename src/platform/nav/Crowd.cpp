#include "platform/nav/Crowd.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/WorkerPool.h"

namespace platform::nav {

namespace {

constexpr int kQueryNodes = 2048;
constexpr int kWorkerQueryNodes = 64;  // the per-agent steps search only the polygons nearby
constexpr size_t kAgentsPerChunk = 64;
// Seconds between corridor re-plans of an agent's first stretch; one agent per update.
constexpr float kTopologyInterval = 0.5f;
constexpr int kCollisionPasses = 4;
// Share of an overlap removed per pass; the rest is left for the next passes.
constexpr float kCollisionResolve = 0.7f;

int32_t CellOf(float v, float size) {
    return static_cast<int32_t>(std::floor(v / size));
}

// Steering towards the first corner, bent towards the second so that the turn starts early.
void SmoothDirection(const CrowdAgent& ag, float* dir) {
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
    float d0[3], d1[3];
    dtVsub(d0, p0, ag.npos);
    dtVsub(d1, p1, ag.npos);
    d0[1] = 0;
    d1[1] = 0;
    const float len0 = dtVlen(d0);
    const float len1 = dtVlen(d1);
    if (len1 > 0.001f) dtVscale(d1, d1, 1.0f / len1);
    dir[0] = d0[0] - d1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = d0[2] - d1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void StraightDirection(const CrowdAgent& ag, float* dir) {
    dtVsub(dir, &ag.cornerVerts[0], ag.npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

// Squared 2D distance between the segments ab and pq.
float SegSegDistSqr2D(const float* a, const float* b, const float* p, const float* q) {
    float s, t;
    if (dtIntersectSegSeg2D(a, b, p, q, s, t) && s >= 0 && s <= 1 && t >= 0 && t <= 1) return 0;
    return std::min(std::min(dtDistancePtSegSqr2D(a, p, q, t), dtDistancePtSegSqr2D(b, p, q, t)),
                    std::min(dtDistancePtSegSqr2D(p, a, b, t), dtDistancePtSegSqr2D(q, a, b, t)));
}

// Walls the agent stands behind do not steer it.
bool Facing(const CrowdAgent& ag, const float* seg) {
    return dtTriArea2D(ag.npos, seg, seg + 3) >= 0.0f;
}

}  // namespace

Crowd::~Crowd() {
    for (Scratch& s : m_Scratch) {
        dtFreeObstacleAvoidanceQuery(s.sampler);
        dtFreeNavMeshQuery(s.query);
    }
}

bool Crowd::MakeScratch(size_t contexts) {
    while (m_Scratch.size() < contexts) {
        Scratch& s = m_Scratch.emplace_back();
        s.query = dtAllocNavMeshQuery();
        s.sampler = dtAllocObstacleAvoidanceQuery();
        const int nodes = m_Scratch.size() == 1 ? kQueryNodes : kWorkerQueryNodes;
        if (!s.query || dtStatusFailed(s.query->init(m_Mesh, nodes)) || !s.sampler ||
            !s.sampler->init(CrowdAgent::kMaxNeighbours, 8)) {
            dtFreeObstacleAvoidanceQuery(s.sampler);
            dtFreeNavMeshQuery(s.query);
            m_Scratch.pop_back();
            return false;
        }
    }
    m_Query = m_Scratch.front().query;
    return true;
}

void Crowd::SetWorkers(WorkerPool* workers) {
    // Without the room for the pool's threads the steps stay on the calling thread.
    m_Workers =
        workers && MakeScratch(static_cast<size_t>(workers->contexts())) ? workers : nullptr;
}

template <class F>
void Crowd::ForEachActive(F&& fn) {
    auto run = [&](size_t begin, size_t end, int context) {
        Scratch& s = m_Scratch[static_cast<size_t>(context)];
        for (size_t i = begin; i < end; ++i)
            fn(m_Active[i], s);
    };
    if (m_Workers)
        m_Workers->For(m_Active.size(), kAgentsPerChunk, run);
    else
        run(0, m_Active.size(), 0);
}

bool Crowd::Init(int capacity, float maxAgentRadius, const dtNavMesh* mesh) {
    m_Mesh = mesh;
    if (!MakeScratch(1)) return false;
    // Cells two radii wide: in a dense crowd the six nearest are found in the 3 x 3 cells
    // round the agent.
    m_BaseCell = std::max(0.1f, maxAgentRadius * 2.0f);
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 5;
    std::fill(std::begin(m_Presets), std::end(m_Presets), p);
    m_PathBuffer.resize(kMaxPathPolys);
    return Grow(static_cast<size_t>(std::max(1, capacity)));
}

// Slots up to `slots`, with room for every one in the per-update arrays and a grid of at
// least four cells per agent.
bool Crowd::Grow(size_t slots) {
    m_Agents.reserve(slots);
    bool complete = true;
    while (complete && m_Agents.size() < slots) {
        auto ag = std::make_unique<CrowdAgent>();
        complete = ag->corridor.init(kMaxPathPolys);
        if (complete) m_Agents.push_back(std::move(ag));
    }
    m_Active.reserve(m_Agents.size());
    m_Items.reserve(m_Agents.size());
    m_Sorted.resize(m_Agents.size());
    m_CellOfItem.reserve(m_Agents.size());
    m_Pushed[0].resize(2 * m_Agents.size());
    m_Pushed[1].resize(2 * m_Agents.size());
    m_MaxCells = std::max<size_t>(4096, 4 * m_Agents.size());
    m_CellStart.reserve(m_MaxCells + 1);
    return complete;
}

int Crowd::AddAgent(const float* pos, const CrowdAgentParams& params) {
    const float r = std::max(0.1f, params.radius);
    const float ext[3] = {r * 2, r * 1.5f, r * 2};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_Query->findNearestPoly(pos, ext, &m_Filter, &ref, nearest)) || !ref)
        return -1;
    int slot = 0;
    while (slot < capacity() && m_Agents[static_cast<size_t>(slot)]->active)
        ++slot;
    if (slot == capacity()) Grow(m_Agents.size() * 2);
    if (slot == capacity()) return -1;
    CrowdAgent& ag = *m_Agents[static_cast<size_t>(slot)];
    ag.active = true;
    ag.params = params;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    dtVcopy(ag.npos, nearest);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    ag.desiredSpeed = 0;
    ag.sampled = false;
    ag.nneis = 0;
    ag.ncorners = 0;
    ag.targetState = CrowdTarget::None;
    ag.targetRef = 0;
    ag.topologyOptTime = 0;
    m_Active.insert(std::lower_bound(m_Active.begin(), m_Active.end(), slot), slot);
    return slot;
}

void Crowd::RemoveAgent(int slot) {
    CrowdAgent* ag = editableAgent(slot);
    if (!ag || !ag->active) return;
    ag->active = false;
    m_Active.erase(std::lower_bound(m_Active.begin(), m_Active.end(), slot));
}

void Crowd::SetParams(int slot, const CrowdAgentParams& params) {
    if (CrowdAgent* ag = editableAgent(slot)) ag->params = params;
}

bool Crowd::RequestMoveTarget(int slot, dtPolyRef ref, const float* pos) {
    CrowdAgent* ag = editableAgent(slot);
    if (!ag || !ref) return false;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, pos);
    ag->targetState = CrowdTarget::Requesting;
    ag->ticket = ++m_Tickets;
    return true;
}

bool Crowd::RequestMoveVelocity(int slot, const float* vel) {
    CrowdAgent* ag = editableAgent(slot);
    if (!ag) return false;
    ag->targetRef = 0;
    dtVcopy(ag->targetPos, vel);
    ag->targetState = CrowdTarget::Velocity;
    return true;
}

const CrowdAgent* Crowd::agent(int slot) const {
    if (slot < 0 || slot >= capacity()) return nullptr;
    return m_Agents[static_cast<size_t>(slot)].get();
}

CrowdAgent* Crowd::editableAgent(int slot) {
    if (slot < 0 || slot >= capacity()) return nullptr;
    return m_Agents[static_cast<size_t>(slot)].get();
}

void Crowd::SetAvoidanceParams(int index, const dtObstacleAvoidanceParams& params) {
    if (index >= 0 && index < kAvoidancePresets) m_Presets[index] = params;
}

const dtObstacleAvoidanceParams& Crowd::avoidanceParams(int index) const {
    return m_Presets[std::clamp(index, 0, kAvoidancePresets - 1)];
}

// The oldest requests first. A plan reaching only part of the way ends at the point of its
// last polygon nearest to the target; a failed one leaves the agent standing.
void Crowd::Plan() {
    for (int made = 0; made < kPlansPerUpdate; ++made) {
        CrowdAgent* next = nullptr;
        for (int slot : m_Active) {
            CrowdAgent& ag = *m_Agents[static_cast<size_t>(slot)];
            if (ag.targetState == CrowdTarget::Requesting && (!next || ag.ticket < next->ticket))
                next = &ag;
        }
        if (!next) return;
        CrowdAgent& ag = *next;
        dtPolyRef* path = m_PathBuffer.data();
        int n = 0;
        float end[3];
        const dtPolyRef start = ag.corridor.getFirstPoly();
        bool found = dtStatusSucceed(m_Query->findPath(start, ag.targetRef, ag.npos, ag.targetPos,
                                                       &m_Filter, path, &n, kMaxPathPolys)) &&
                     n > 0;
        if (found && path[n - 1] != ag.targetRef)
            found = dtStatusSucceed(
                m_Query->closestPointOnPoly(path[n - 1], ag.targetPos, end, nullptr));
        else if (found)
            dtVcopy(end, ag.targetPos);
        if (!found) {
            dtVcopy(end, ag.npos);
            path[0] = start;
            n = 1;
        }
        ag.corridor.setCorridor(end, path, n);
        ag.boundary.reset();
        ag.topologyOptTime = 0;
        ag.targetState = found ? CrowdTarget::Valid : CrowdTarget::Failed;
    }
}

// The agent that waited longest (and at least the interval) re-plans its first stretch.
void Crowd::OptimizeTopology(float dt) {
    CrowdAgent* best = nullptr;
    for (int slot : m_Active) {
        CrowdAgent& ag = *m_Agents[static_cast<size_t>(slot)];
        if (ag.targetState != CrowdTarget::Valid || !ag.params.optimizeTopology) continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= kTopologyInterval &&
            (!best || ag.topologyOptTime > best->topologyOptTime))
            best = &ag;
    }
    if (!best) return;
    best->corridor.optimizePathTopology(m_Query, &m_Filter);
    best->topologyOptTime = 0;
}

// A counting sort of the active agents by cell. Agents spread over more cells than the grid
// holds get wider cells for this update.
void Crowd::BuildGrid() {
    m_Items.clear();
    m_CellOfItem.clear();
    if (m_Active.empty()) {
        m_GridW = m_GridH = 0;
        return;
    }
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (int slot : m_Active) {
        const CrowdAgent& ag = *m_Agents[static_cast<size_t>(slot)];
        minX = std::min(minX, ag.npos[0]);
        maxX = std::max(maxX, ag.npos[0]);
        minZ = std::min(minZ, ag.npos[2]);
        maxZ = std::max(maxZ, ag.npos[2]);
        m_Items.push_back({ag.npos[0], ag.npos[1], ag.npos[2], ag.params.height, slot});
    }
    m_CellSize = m_BaseCell;
    for (;;) {
        m_GridX = CellOf(minX, m_CellSize);
        m_GridZ = CellOf(minZ, m_CellSize);
        m_GridW = CellOf(maxX, m_CellSize) - m_GridX + 1;
        m_GridH = CellOf(maxZ, m_CellSize) - m_GridZ + 1;
        if (static_cast<size_t>(m_GridW) * static_cast<size_t>(m_GridH) <= m_MaxCells) break;
        m_CellSize *= 2;
    }
    const size_t cells = static_cast<size_t>(m_GridW) * static_cast<size_t>(m_GridH);
    m_CellStart.assign(cells + 1, 0u);
    for (const GridItem& item : m_Items) {
        const auto c = static_cast<uint32_t>((CellOf(item.z, m_CellSize) - m_GridZ) * m_GridW +
                                             (CellOf(item.x, m_CellSize) - m_GridX));
        m_CellOfItem.push_back(c);
        ++m_CellStart[c + 1];
    }
    for (size_t c = 1; c <= cells; ++c)
        m_CellStart[c] += m_CellStart[c - 1];
    // Filled from the back, each cell keeps ascending slots, and cell c's end cursor at [c + 1]
    // ends at its start; one shift puts the starts at [c].
    for (size_t i = m_Items.size(); i-- > 0;)
        m_Sorted[--m_CellStart[m_CellOfItem[i] + 1]] = m_Items[i];
    for (size_t c = 0; c < cells; ++c)
        m_CellStart[c] = m_CellStart[c + 1];
    m_CellStart[cells] = static_cast<uint32_t>(m_Items.size());
}

// The nearest agents within the query range and half the summed heights, nearest first (ties:
// the lower slot).
void Crowd::FindNeighbours(CrowdAgent& ag, int self) {
    ag.nneis = 0;
    if (m_GridW == 0) return;
    float dist[CrowdAgent::kMaxNeighbours];
    const float range = ag.params.collisionQueryRange;
    const float x = ag.npos[0], z = ag.npos[2];
    // In grid cells, clamped to the grid: cells outside it are empty.
    const int32_t cx = CellOf(x, m_CellSize) - m_GridX, cz = CellOf(z, m_CellSize) - m_GridZ;
    const int32_t x0 = std::max(0, CellOf(x - range, m_CellSize) - m_GridX);
    const int32_t x1 = std::min(m_GridW - 1, CellOf(x + range, m_CellSize) - m_GridX);
    const int32_t z0 = std::max(0, CellOf(z - range, m_CellSize) - m_GridZ);
    const int32_t z1 = std::min(m_GridH - 1, CellOf(z + range, m_CellSize) - m_GridZ);
    if (x0 > x1 || z0 > z1) return;
    // The cells [xa, xb] of row gz.
    auto visit = [&](int32_t gz, int32_t xa, int32_t xb) {
        if (gz < z0 || gz > z1) return;
        xa = std::max(xa, x0);
        xb = std::min(xb, x1);
        if (xa > xb) return;
        const size_t row = static_cast<size_t>(gz) * static_cast<size_t>(m_GridW);
        const uint32_t end = m_CellStart[row + static_cast<size_t>(xb) + 1];
        for (uint32_t i = m_CellStart[row + static_cast<size_t>(xa)]; i < end; ++i) {
            const GridItem& nei = m_Sorted[i];
            if (nei.slot == self) continue;
            if (std::fabs(nei.y - ag.npos[1]) >= (ag.params.height + nei.height) / 2.0f) continue;
            const float dx = nei.x - x;
            const float dz = nei.z - z;
            const float d = dx * dx + dz * dz;
            if (d > range * range) continue;
            const int other = nei.slot;
            int at = ag.nneis;
            while (at > 0 && (dist[at - 1] > d || (dist[at - 1] == d && ag.neis[at - 1] > other)))
                --at;
            if (at >= CrowdAgent::kMaxNeighbours) continue;
            for (int k = std::min(ag.nneis, CrowdAgent::kMaxNeighbours - 1); k > at; --k) {
                ag.neis[k] = ag.neis[k - 1];
                dist[k] = dist[k - 1];
            }
            ag.neis[at] = other;
            dist[at] = d;
            ag.nneis = std::min(ag.nneis + 1, CrowdAgent::kMaxNeighbours);
        }
    };
    // The 3 x 3 cells round the agent's own first: in a dense crowd the six nearest are there,
    // and everything else is at least a cell away.
    for (int32_t gz = cz - 1; gz <= cz + 1; ++gz)
        visit(gz, cx - 1, cx + 1);
    if (ag.nneis == CrowdAgent::kMaxNeighbours &&
        dist[CrowdAgent::kMaxNeighbours - 1] < m_CellSize * m_CellSize)
        return;
    for (int32_t gz = z0; gz <= z1; ++gz) {
        if (gz >= cz - 1 && gz <= cz + 1) {
            visit(gz, x0, cx - 2);
            visit(gz, cx + 2, x1);
        } else {
            visit(gz, x0, x1);
        }
    }
}

// The desired velocity: along the corridor at the top speed, or the requested velocity.
void Crowd::Steer(CrowdAgent& ag, Scratch& s) {
    if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity) {
        ag.ncorners = 0;
        if (ag.targetState == CrowdTarget::Velocity) {
            dtVcopy(ag.dvel, ag.targetPos);
            ag.desiredSpeed = dtVlen(ag.targetPos);
        } else {
            dtVset(ag.dvel, 0, 0, 0);
            ag.desiredSpeed = 0;
        }
        return;
    }
    ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                          CrowdAgent::kMaxCorners, s.query, &m_Filter);
    if (ag.params.optimizeVisibility && ag.ncorners > 0) {
        const float* next = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
        ag.corridor.optimizePathVisibility(next, ag.params.pathOptimizationRange, s.query,
                                           &m_Filter);
    }
    float dir[3] = {0, 0, 0};
    if (ag.ncorners > 0) {
        if (ag.params.anticipateTurns)
            SmoothDirection(ag, dir);
        else
            StraightDirection(ag, dir);
    }
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(ag.dvel, dir, ag.desiredSpeed);
}

// Whether walking at the desired velocity would touch a neighbour (each doing its share of
// the dodging, as the sampler assumes) or a facing wall within the sampler's horizon.
bool Crowd::Threatened(const CrowdAgent& ag) const {
    const float horizon = avoidanceParams(ag.params.avoidanceType).horizTime;
    for (int i = 0; i < ag.nneis; ++i) {
        const CrowdAgent& nei = *m_Agents[static_cast<size_t>(ag.neis[i])];
        const float rsum = ag.params.radius + nei.params.radius;
        const float px = nei.npos[0] - ag.npos[0];
        const float pz = nei.npos[2] - ag.npos[2];
        if (px * px + pz * pz < rsum * rsum) return true;
        // Relative velocity as the sampler scores it: twice the candidate less both current
        // velocities.
        const float vx = 2 * ag.dvel[0] - ag.vel[0] - nei.vel[0];
        const float vz = 2 * ag.dvel[2] - ag.vel[2] - nei.vel[2];
        const float vv = vx * vx + vz * vz;
        if (vv < 1e-8f) continue;
        const float t = std::min(horizon, (px * vx + pz * vz) / vv);
        if (t <= 0) continue;
        const float cx = px - vx * t;
        const float cz = pz - vz * t;
        if (cx * cx + cz * cz < rsum * rsum) return true;
    }
    float ahead[3];
    dtVmad(ahead, ag.npos, ag.dvel, horizon);
    const float r2 = ag.params.radius * ag.params.radius;
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (Facing(ag, s) && SegSegDistSqr2D(s, s + 3, ag.npos, ahead) < r2) return true;
    }
    return false;
}

void Crowd::Avoid(CrowdAgent& ag, Scratch& s) {
    const float range = ag.params.collisionQueryRange;
    if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > range * range * 0.0625f)
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, s.query, &m_Filter);
    if (!Threatened(ag)) {
        dtVcopy(ag.nvel, ag.dvel);
        ag.sampled = false;
        return;
    }
    // The sampler's answer holds for one more update: the cost is halved, and a fresh threat
    // is still answered at once.
    if (ag.sampled) {
        ag.sampled = false;
        return;
    }
    ag.sampled = true;
    ++s.sampled;
    dtObstacleAvoidanceQuery& sampler = *s.sampler;
    sampler.reset();
    for (int i = 0; i < ag.nneis; ++i) {
        const CrowdAgent& nei = *m_Agents[static_cast<size_t>(ag.neis[i])];
        sampler.addCircle(nei.npos, nei.params.radius, nei.vel, nei.dvel);
    }
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* seg = ag.boundary.getSegment(j);
        if (Facing(ag, seg)) sampler.addSegment(seg, seg + 3);
    }
    sampler.sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel,
                                   ag.nvel, &avoidanceParams(ag.params.avoidanceType));
}

// The velocity turns towards the wanted one, changing at most by the acceleration.
void Crowd::Integrate(CrowdAgent& ag, float dt) {
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    const float maxDelta = ag.params.maxAcceleration * dt;
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
        dtVset(ag.vel, 0, 0, 0);
}

// Moves the agent out of its overlaps with its neighbours by part of the average push, from
// the positions the pass before left.
void Crowd::Push(int pass, int slot) {
    const CrowdAgent& ag = *m_Agents[static_cast<size_t>(slot)];
    const float* from = m_Pushed[pass % 2].data();
    float* to = m_Pushed[(pass + 1) % 2].data();
    const auto self = static_cast<size_t>(slot) * 2;
    float disp[2] = {0, 0};
    float weight = 0;
    for (int i = 0; i < ag.nneis; ++i) {
        const int other = ag.neis[i];
        const CrowdAgent& nei = *m_Agents[static_cast<size_t>(other)];
        const auto o = static_cast<size_t>(other) * 2;
        float dx = from[self] - from[o];
        float dz = from[self + 1] - from[o + 1];
        const float rsum = ag.params.radius + nei.params.radius;
        float d = dx * dx + dz * dz;
        if (d > rsum * rsum) continue;
        d = std::sqrt(d);
        float pen = rsum - d;
        if (d < 0.0001f) {
            // On top of each other: the two part sideways of their ways.
            dx = slot > other ? -ag.dvel[2] : ag.dvel[2];
            dz = slot > other ? ag.dvel[0] : -ag.dvel[0];
            pen = 0.01f;
        } else {
            pen = (1.0f / d) * (pen * 0.5f) * kCollisionResolve;
        }
        disp[0] += dx * pen;
        disp[1] += dz * pen;
        weight += 1.0f;
    }
    if (weight > 0.0001f) {
        disp[0] /= weight;
        disp[1] /= weight;
    }
    to[self] = from[self] + disp[0];
    to[self + 1] = from[self + 1] + disp[1];
}

// Slides the agent along the mesh to where the passes put it.
void Crowd::Settle(CrowdAgent& ag, Scratch& s) {
    ag.corridor.movePosition(ag.npos, s.query, &m_Filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
    // Without a path the corridor is only where the agent stands.
    if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity)
        ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
}

void Crowd::Update(float dt) {
    Plan();
    OptimizeTopology(dt);
    BuildGrid();
    for (Scratch& s : m_Scratch)
        s.sampled = 0;
    auto agentAt = [this](int slot) -> CrowdAgent& { return *m_Agents[static_cast<size_t>(slot)]; };
    ForEachActive([&](int slot, Scratch& s) {
        CrowdAgent& ag = agentAt(slot);
        FindNeighbours(ag, slot);
        Steer(ag, s);
    });
    ForEachActive([&](int slot, Scratch& s) {
        CrowdAgent& ag = agentAt(slot);
        if (ag.params.avoid) {
            Avoid(ag, s);
        } else {
            dtVcopy(ag.nvel, ag.dvel);
            ag.sampled = false;
        }
    });
    ForEachActive([&](int slot, Scratch&) {
        CrowdAgent& ag = agentAt(slot);
        Integrate(ag, dt);
        m_Pushed[0][static_cast<size_t>(slot) * 2] = ag.npos[0];
        m_Pushed[0][static_cast<size_t>(slot) * 2 + 1] = ag.npos[2];
    });
    for (int pass = 0; pass + 1 < kCollisionPasses; ++pass)
        ForEachActive([&](int slot, Scratch&) { Push(pass, slot); });
    ForEachActive([&](int slot, Scratch& s) {
        Push(kCollisionPasses - 1, slot);
        CrowdAgent& ag = agentAt(slot);
        const float* at = &m_Pushed[kCollisionPasses % 2][static_cast<size_t>(slot) * 2];
        ag.npos[0] = at[0];
        ag.npos[2] = at[1];
        Settle(ag, s);
    });
    m_Sampled = 0;
    for (const Scratch& s : m_Scratch)
        m_Sampled += s.sampled;
}

}  // namespace platform::nav
