#include "platform/nav/NavigationWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/nav/Crowd.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/WorkerPool.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

constexpr int kInitialCapacity = 128;
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;

// Active by the data alone: the object and every parent active, whether the scene is loaded or
// not.
bool ActiveInData(const GameObject& o) {
    for (const Transform* t = o.transform(); t; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}
// Within this much of the stopping distance the agent counts as arrived and stops steering;
// the crowd's own approach to a goal is asymptotic and would otherwise creep for seconds.
constexpr float kArriveSlack = 0.02f;
// An arrived agent pushed further than this from its stopping point walks back.
constexpr float kResumeDistance = 0.25f;
// Further than this from where the agent last put its transform, someone else moved it.
constexpr float kMovedBySomeoneElse = 1e-3f;
constexpr float kStill = 1e-4f;  // m/s: float noise below this is standing still

const float* F(const Vector3& v) {
    return &v.x;
}
Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Positive(float v, float fallback) {
    return std::isfinite(v) && v > 0 ? v : fallback;
}
float NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
bool Planning(const nav::CrowdAgent& ag) {
    return ag.targetState == nav::CrowdTarget::Requesting;
}

// The box's 8 world corners (bit 0: +x, bit 1: +y, bit 2: +z) and its scaled local axes.
bool WorldBox(const Transform& t, const Vector3& center, const Vector3& size, Vector3 (&corners)[8],
              Vector3 (&axes)[3]) {
    for (int i = 0; i < 8; ++i) {
        const Vector3 sign{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        corners[i] = t.TransformPoint(center + sign * size);
        if (!Finite(corners[i])) return false;
    }
    axes[0] = t.TransformVector(math::Right);
    axes[1] = t.TransformVector(math::Up);
    axes[2] = t.TransformVector(math::Forward);
    return true;
}

bool ValidSize(const Vector3& s, bool flatAllowed) {
    return Finite(s) && s.x > 0 && s.z > 0 && (flatAllowed ? s.y >= 0 : s.y > 0);
}

std::string Describe(const Vector3& v) {
    return "(" + format::General(v.x) + ", " + format::General(v.y) + ", " + format::General(v.z) +
           ")";
}

}  // namespace

struct NavigationWorld::Impl {
    struct Steer {
        float maxSpeed;
        bool avoid;
    };

    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::unique_ptr<nav::Crowd> crowd;
    WorkerPool* workers = &WorkerPool::Shared();
    int capacity = kInitialCapacity;  // kept across meshes
    int polygons = 0;
    int onMesh = 0;
    uint32_t updates = 0;               // crowd updates run, for work spread over several updates
    std::vector<NavMeshAgent*> agents;  // registered agents by creation order
    std::vector<const Scene*> sources;  // scenes whose geometry is in the mesh
    dtQueryFilter filter;               // every area

    ~Impl() { DropMesh(); }

    void DropMesh() {
        for (NavMeshAgent* a : agents) {
            a->m_Slot = -1;
            a->m_Velocity = math::Zero;
        }
        onMesh = 0;
        crowd.reset();
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
        sources.clear();
    }

    bool Nearest(const Vector3& p, const dtQueryFilter& f, dtPolyRef& ref, Vector3& out) const {
        ref = 0;
        if (!query || !Finite(p)) return false;
        float nearest[3];
        const dtStatus st = query->findNearestPoly(F(p), F(kQueryExtents), &f, &ref, nearest);
        if (dtStatusFailed(st) || !ref) return false;
        out = V(nearest);
        return true;
    }

    std::unique_ptr<nav::Crowd> MakeCrowd(int cap) const {
        auto c = std::make_unique<nav::Crowd>();
        if (!c->Init(cap, std::max(0.5f, settings.agentRadius), mesh)) return nullptr;
        c->SetWorkers(workers);
        // One avoidance preset per quality above None: adaptive sampling divisions, rings and
        // refinement depth; the cost per agent grows with their product.
        const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        dtObstacleAvoidanceParams p = c->avoidanceParams(0);
        for (int i = 0; i < 4; ++i) {
            p.adaptiveDivs = presets[i][0];
            p.adaptiveRings = presets[i][1];
            p.adaptiveDepth = presets[i][2];
            c->SetAvoidanceParams(i, p);
        }
        return c;
    }

    static nav::CrowdAgentParams Params(const NavMeshAgent& a, Steer steer, bool shortcut) {
        nav::CrowdAgentParams p;
        p.radius = Positive(a.radius, 0.01f);
        p.height = Positive(a.height, 0.01f);
        p.maxAcceleration = NonNegative(a.acceleration);
        p.maxSpeed = steer.maxSpeed;
        // Neighbours and walls within six radii are considered. Only the nearest six agents
        // steer the avoidance, and the neighbour search cost grows with the square of this
        // range, so a wider one buys nothing in a crowd but time.
        p.collisionQueryRange = p.radius * 6.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.optimizeVisibility = shortcut;
        p.avoid = steer.avoid;
        if (steer.avoid) p.avoidanceType = static_cast<int>(a.avoidance) - 1;
        return p;
    }

    // Steering for this update, from the corners of the last one: the top speed (zero when
    // stopped or arrived; a braking curve that ends at the stopping distance) and whether the
    // avoidance sampler may run. Within two radii of the goal it may not: its coarse low
    // speeds would make the agent creep for seconds instead of following the curve.
    static Steer Steering(NavMeshAgent& a, const nav::CrowdAgent& ag) {
        const bool avoid = a.avoidance != AvoidanceQuality::None;
        if (a.m_IsStopped) return {0, avoid};
        const float speed = NonNegative(a.speed);
        if (!a.m_HasPath || a.m_FreshTarget || ag.targetState != nav::CrowdTarget::Valid)
            return {speed, avoid};
        if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return {speed, avoid};
        float remaining = 0;
        Vector3 from = V(ag.npos);
        for (int i = 0; i < ag.ncorners; ++i) {
            const Vector3 c = V(&ag.cornerVerts[i * 3]);
            remaining += math::Distance(from, c);
            from = c;
        }
        const float stop = NonNegative(a.stoppingDistance);
        // Arrival holds until the agent is pushed well away; without braking it holds for
        // good, or an agent that overshoots would swing back and forth for ever.
        if (a.m_Arrived && (!a.autoBraking || remaining <= stop + kResumeDistance))
            return {0, avoid};
        a.m_Arrived = remaining <= stop + kArriveSlack;
        if (a.m_Arrived) return {0, avoid};
        // The braking curve plans with a quarter of the deceleration in reserve and aims inside
        // the arrival slack, so the frame-by-frame lag behind it never carries the agent past
        // the stopping distance.
        float wanted = speed;
        if (a.autoBraking) {
            const float braking = 0.75f * NonNegative(a.acceleration);
            const float left = std::max(0.0f, remaining - stop - kArriveSlack / 2);
            wanted = std::min(speed, std::sqrt(2.0f * braking * left));
        }
        const Vector3 goal = V(&ag.cornerVerts[(ag.ncorners - 1) * 3]);
        const float toGoal =
            math::Distance(Vector3(ag.npos[0], 0, ag.npos[2]), Vector3(goal.x, 0, goal.z));
        const float slowRange = ag.params.radius * 2;
        return {wanted, avoid && toGoal >= slowRange};
    }

    void WriteTransform(NavMeshAgent& a) {
        if (!a.updatePosition) return;
        Transform* t = a.transform();
        t->SetPosition(a.m_NextPosition);
        a.m_Written = t->position();
    }

    void RequestDestination(NavMeshAgent& a) {
        dtPolyRef ref;
        Vector3 p;
        if (a.m_HasPath && Nearest(a.m_Destination, filter, ref, p)) {
            crowd->RequestMoveTarget(a.m_Slot, ref, F(p));
            a.m_Destination = p;
            a.m_FreshTarget = true;
            a.m_Arrived = false;
        } else {
            const float zero[3] = {0, 0, 0};
            crowd->RequestMoveVelocity(a.m_Slot, zero);
            a.m_HasPath = false;
        }
    }

    // Puts a registered agent that is off the mesh at the walkable point nearest to `p`.
    bool Place(NavMeshAgent& a, const Vector3& p) {
        dtPolyRef ref;
        Vector3 nearest;
        if (!crowd || !Nearest(p, filter, ref, nearest)) return false;
        const bool avoid = a.avoidance != AvoidanceQuality::None;
        const nav::CrowdAgentParams params = Params(a, {NonNegative(a.speed), avoid}, true);
        const int idx = crowd->AddAgent(F(nearest), params);
        if (idx < 0) return false;
        capacity = crowd->capacity();
        ++onMesh;
        a.m_Slot = idx;
        a.m_NextPosition = V(crowd->agent(idx)->npos);
        a.m_Previous = a.m_NextPosition;
        a.m_Velocity = math::Zero;
        a.m_HasStartPosition = false;
        WriteTransform(a);
        RequestDestination(a);
        return true;
    }

    void Unplace(NavMeshAgent& a) {
        if (a.m_Slot < 0) return;
        if (crowd) crowd->RemoveAgent(a.m_Slot);
        a.m_Slot = -1;
        --onMesh;
    }

    void PlaceOrWarn(NavMeshAgent& a) {
        const Vector3 start = a.m_HasStartPosition ? a.m_StartPosition : a.m_NextPosition;
        if (!Place(a, start))
            Debug::LogWarning("NavMeshAgent " + a.gameObject()->name +
                                  " is too far from the navigation mesh to be placed at " +
                                  Describe(start),
                              &a);
    }

    // The box's world corners, or a warning when its size or transform cannot make one.
    static bool Usable(const char* type, const GameObject& obj, const Vector3& center,
                       const Vector3& size, bool flatAllowed, Vector3 (&corners)[8],
                       Vector3 (&axes)[3]) {
        if (!ValidSize(size, flatAllowed)) {
            Debug::LogWarning(std::string(type) + " on " + obj.name + " has size " +
                                  Describe(size) +
                                  (flatAllowed ? ": x and z must be positive and y at least 0"
                                               : ": every side must be positive") +
                                  "; ignored",
                              &obj);
            return false;
        }
        if (!WorldBox(*obj.transform(), center, size, corners, axes)) {
            Debug::LogWarning(std::string(type) + " on " + obj.name +
                                  " has a transform that is not finite; ignored",
                              &obj);
            return false;
        }
        return true;
    }

    // Adds every valid walkable box and obstacle of the loaded world scenes except `skip`.
    void Gather(nav::NavGeometry& geo, const Scene* skip) {
        Engine* engine = Engine::TryCurrent();
        if (!engine) return;
        for (Scene* scene : engine->LoadedScenes())
            if (scene != skip && !scene->isLibrary())
                GatherScene(geo, *scene, [](const GameObject& o) { return o.activeInHierarchy(); });
    }

    // Adds the valid walkable boxes and obstacles of the objects of `scene` that `active` takes.
    template <class Active>
    void GatherScene(nav::NavGeometry& geo, const Scene& scene, Active active) {
        bool contributed = false;
        for (const auto& obj : scene.objects()) {
            if (obj->IsDestroyRequested() || !active(*obj)) continue;
            for (const auto& c : obj->components()) {
                if (!c->enabled() || c->IsDestroyRequested()) continue;
                Vector3 corners[8], axes[3];
                if (auto* w = dynamic_cast<NavWalkable*>(c.get())) {
                    if (Usable("NavWalkable", *obj, w->center, w->size, true, corners, axes)) {
                        geo.AddBox(corners, axes);
                        contributed = true;
                    }
                } else if (auto* o = dynamic_cast<NavObstacle*>(c.get())) {
                    if (Usable("NavObstacle", *obj, o->center, o->size, false, corners, axes))
                        geo.AddObstacle(corners);
                }
            }
        }
        if (contributed) sources.push_back(&scene);
    }

    // Builds the mesh from the loaded scenes except `skip` (or from `only`, when given) and puts
    // every registered agent on it. False (no mesh) when there is nothing walkable or the build
    // fails.
    bool RebuildMesh(const Scene* skip, bool& empty, const Scene* only = nullptr) {
        DropMesh();
        nav::NavGeometry geo;
        if (only)
            GatherScene(geo, *only, [](const GameObject& o) { return ActiveInData(o); });
        else
            Gather(geo, skip);
        empty = geo.empty();
        if (empty) return false;
        nav::NavMeshData data;
        std::string error;
        if (!nav::BuildNavMeshData(geo, settings, data, error)) {
            Debug::LogWarning("navigation mesh not built: " + error);
            sources.clear();
            return false;
        }
        mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(data.bytes, data.size, DT_TILE_FREE_DATA))) {
            Debug::LogError("navigation mesh not built: the mesh data was refused");
            DropMesh();
            return false;
        }
        data.Release();  // the mesh owns it now
        polygons = data.polygons;
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh, kQueryNodes)) ||
            !(crowd = MakeCrowd(capacity))) {
            Debug::LogError("navigation mesh not built: out of memory");
            DropMesh();
            return false;
        }
        // Agents that drive their transform start from it (it may have been moved while there
        // was no mesh); the others from where they were.
        for (NavMeshAgent* a : agents) {
            if (a->updatePosition) a->m_NextPosition = a->transform()->position();
            PlaceOrWarn(*a);
        }
        return true;
    }
};

NavigationWorld::NavigationWorld() : m_Impl(std::make_unique<Impl>()) {}

NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* a : m_Impl->agents) {
        a->m_World = nullptr;
        a->m_Slot = -1;
    }
    m_Impl->agents.clear();
}

void NavigationWorld::SetBuildSettings(const NavBuildSettings& settings) {
    m_Impl->settings = settings;
}
const NavBuildSettings& NavigationWorld::buildSettings() const {
    return m_Impl->settings;
}

bool NavigationWorld::Build(Scene& scene) {
    bool walkable = false;
    for (const auto& obj : scene.objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (const auto& c : obj->components())
            if (auto* w = dynamic_cast<NavWalkable*>(c.get()); w && w->enabled())
                walkable = walkable || ValidSize(w->size, true);
    }
    if (!walkable) {
        Debug::LogWarning("no walkable geometry in " + scene.name());
        if (m_Impl->mesh) return true;
    }
    bool empty = false;
    return m_Impl->RebuildMesh(nullptr, empty);
}

bool NavigationWorld::BuildFrom(const Scene& scene) {
    bool empty = false;
    return m_Impl->RebuildMesh(nullptr, empty, &scene);
}

bool NavigationWorld::Rebuild() {
    bool empty = false;
    if (m_Impl->RebuildMesh(nullptr, empty)) return true;
    if (empty) {
        std::string names;
        if (Engine* e = Engine::TryCurrent())
            for (Scene* s : e->LoadedScenes())
                names += (names.empty() ? "" : ", ") + s->name();
        Debug::LogWarning("no walkable geometry in " + names);
    }
    return false;
}

void NavigationWorld::SetWorkers(WorkerPool* workers) {
    m_Impl->workers = workers;
    if (m_Impl->crowd) m_Impl->crowd->SetWorkers(workers);
}

bool NavigationWorld::hasMesh() const {
    return m_Impl->mesh != nullptr;
}
int NavigationWorld::polygonCount() const {
    return m_Impl->polygons;
}
int NavigationWorld::crowdAgentCount() const {
    return m_Impl->onMesh;
}
int NavigationWorld::crowdCapacity() const {
    return m_Impl->capacity;
}

bool NavigationWorld::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                                     int areaMask) const {
    hit = NavMeshHit{};
    hit.position = point;
    hit.distance = std::numeric_limits<float>::infinity();
    if (!m_Impl->query || !Finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance))
        return false;
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    const float r = std::max(maxDistance, 1e-3f);
    const float ext[3] = {r, r, r};
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus st = m_Impl->query->findNearestPoly(F(point), ext, &f, &ref, nearest);
    if (dtStatusFailed(st) || !ref) return false;
    const float d = math::Distance(point, V(nearest));
    if (d > maxDistance + 1e-5f) return false;
    hit.position = V(nearest);
    hit.distance = d;
    hit.mask = 1 << NavMesh::WalkableArea;
    hit.hit = true;
    return true;
}

bool NavigationWorld::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                    NavMeshPath& path) const {
    path.ClearCorners();
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    dtPolyRef from, to;
    Vector3 start, end;
    if (!m_Impl->Nearest(source, f, from, start) || !m_Impl->Nearest(target, f, to, end))
        return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(m_Impl->query->findPath(from, to, F(start), F(end), &f, polys, &npolys,
                                               kMaxPathPolys)) ||
        npolys == 0)
        return false;
    const bool partial = polys[npolys - 1] != to;
    if (partial) {
        float closest[3];
        if (dtStatusFailed(
                m_Impl->query->closestPointOnPoly(polys[npolys - 1], F(end), closest, nullptr)))
            return false;
        end = V(closest);
    }
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    if (dtStatusFailed(m_Impl->query->findStraightPath(F(start), F(end), polys, npolys, corners,
                                                       nullptr, nullptr, &ncorners, kMaxCorners)))
        return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(V(&corners[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

void NavigationWorld::Run() {
    Impl& w = *m_Impl;
    const float dt = Time::deltaTime();
    if (!w.crowd || !(dt > 0)) {
        for (NavMeshAgent* a : w.agents)
            a->m_Velocity = math::Zero;
        return;
    }
    for (NavMeshAgent* a : w.agents) {
        if (a->m_Slot < 0) continue;
        if (a->updatePosition) {
            const Vector3 p = a->transform()->position();
            if (math::SqrMagnitude(p - a->m_Written) > kMovedBySomeoneElse * kMovedBySomeoneElse)
                AgentWarp(*a, p);
            if (a->m_Slot < 0) continue;
        }
        const nav::CrowdAgent* ag = w.crowd->agent(a->m_Slot);
        // The path shortcut (a ray cast ahead along the path) runs for each agent every
        // fourth update, staggered: a tenth of the crowd's cost saved, and a corner that comes
        // into view is still cut within 60 ms.
        const bool shortcut = (w.updates + static_cast<uint32_t>(a->m_Slot)) % 4 == 0;
        w.crowd->SetParams(a->m_Slot, Impl::Params(*a, Impl::Steering(*a, *ag), shortcut));
        a->m_Previous = V(ag->npos);
    }
    w.crowd->Update(dt);
    ++w.updates;
    for (NavMeshAgent* a : w.agents) {
        if (a->m_Slot < 0) continue;
        const Vector3 p = V(w.crowd->agent(a->m_Slot)->npos);
        Vector3 v = (p - a->m_Previous) / dt;
        if (math::SqrMagnitude(v) < kStill * kStill) v = math::Zero;
        a->m_Velocity = v;
        a->m_NextPosition = p;
        a->m_FreshTarget = false;
        w.WriteTransform(*a);
        const Vector3 flat{v.x, 0, v.z};
        if (a->updateRotation && math::SqrMagnitude(flat) > 1e-6f) {
            Transform* t = a->transform();
            t->SetRotation(math::RotateTowards(t->rotation(), math::LookRotation(flat),
                                               NonNegative(a->angularSpeed) * dt));
        }
    }
}

void NavigationWorld::OnSceneUnloading(Scene& scene) {
    Impl& w = *m_Impl;
    for (size_t i = w.agents.size(); i-- > 0;)
        if (w.agents[i]->gameObject()->scene() == &scene) RemoveAgent(*w.agents[i]);
    if (std::find(w.sources.begin(), w.sources.end(), &scene) == w.sources.end()) return;
    bool empty = false;
    w.RebuildMesh(&scene, empty);
}

// ---------------------------------------------------------------------------------------------
// Agent side

void NavigationWorld::AddAgent(NavMeshAgent& a) {
    if (a.m_World) return;
    Impl& w = *m_Impl;
    a.m_World = this;
    a.m_Slot = -1;
    a.m_HasPath = false;
    a.m_IsStopped = false;
    a.m_FreshTarget = false;
    a.m_Velocity = math::Zero;
    a.m_NextPosition = a.transform()->position();
    const auto at = std::lower_bound(w.agents.begin(), w.agents.end(), &a,
                                     [](const NavMeshAgent* x, const NavMeshAgent* y) {
                                         return x->GetInstanceID() < y->GetInstanceID();
                                     });
    w.agents.insert(at, &a);
    if (w.crowd) w.PlaceOrWarn(a);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& a) {
    if (a.m_World != this) return;
    Impl& w = *m_Impl;
    w.Unplace(a);
    a.m_World = nullptr;
    a.m_HasPath = false;
    a.m_IsStopped = false;
    a.m_FreshTarget = false;
    a.m_Velocity = math::Zero;
    w.agents.erase(std::remove(w.agents.begin(), w.agents.end(), &a), w.agents.end());
}

bool NavigationWorld::AgentSetDestination(NavMeshAgent& a, const Vector3& target) {
    Impl& w = *m_Impl;
    if (!w.crowd || a.m_Slot < 0 || !Finite(target)) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!w.Nearest(target, w.filter, ref, p)) {
        AgentResetPath(a);
        return false;
    }
    w.crowd->RequestMoveTarget(a.m_Slot, ref, F(p));
    a.m_Destination = p;
    a.m_HasPath = true;
    a.m_FreshTarget = true;
    a.m_Arrived = false;
    return true;
}

bool NavigationWorld::AgentWarp(NavMeshAgent& a, const Vector3& position) {
    Impl& w = *m_Impl;
    if (!Finite(position)) return false;
    if (!w.crowd) {
        // No mesh yet: this is where the agent goes when one is built.
        a.m_StartPosition = position;
        a.m_HasStartPosition = true;
        return false;
    }
    dtPolyRef ref;
    Vector3 p;
    if (!w.Nearest(position, w.filter, ref, p)) return false;
    w.Unplace(a);
    return w.Place(a, position);
}

void NavigationWorld::AgentResetPath(NavMeshAgent& a) {
    Impl& w = *m_Impl;
    // A zero velocity request, not a reset: a reset crowd agent keeps its last desired
    // velocity and would drift on.
    if (w.crowd && a.m_Slot >= 0) {
        const float zero[3] = {0, 0, 0};
        w.crowd->RequestMoveVelocity(a.m_Slot, zero);
    }
    a.m_HasPath = false;
    a.m_FreshTarget = false;
}

void NavigationWorld::AgentSetVelocity(NavMeshAgent& a, const Vector3& velocity) {
    Impl& w = *m_Impl;
    if (!Finite(velocity)) return;
    a.m_Velocity = velocity;
    if (!w.crowd || a.m_Slot < 0) return;
    nav::CrowdAgent* ag = w.crowd->editableAgent(a.m_Slot);
    ag->vel[0] = velocity.x;
    ag->vel[1] = 0;  // the mesh decides the height
    ag->vel[2] = velocity.z;
}

float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& a) const {
    const Impl& w = *m_Impl;
    if (!a.m_HasPath || !w.crowd || a.m_Slot < 0) return 0;
    const nav::CrowdAgent* ag = w.crowd->agent(a.m_Slot);
    if (a.m_FreshTarget || Planning(*ag)) return math::Distance(a.m_NextPosition, a.m_Destination);
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    int n = 0;
    const float* target = ag->corridor.getTarget();
    if (dtStatusFailed(w.query->findStraightPath(ag->npos, target, ag->corridor.getPath(),
                                                 ag->corridor.getPathCount(), corners, flags,
                                                 nullptr, &n, kMaxCorners)) ||
        n == 0)
        return math::Distance(a.m_NextPosition, V(target));
    float total = 0;
    Vector3 from = V(ag->npos);
    for (int i = 0; i < n; ++i) {
        const Vector3 c = V(&corners[i * 3]);
        total += math::Distance(from, c);
        from = c;
    }
    if (!(flags[n - 1] & DT_STRAIGHTPATH_END)) total += math::Distance(from, V(target));
    return total;
}

bool NavigationWorld::AgentPathPending(const NavMeshAgent& a) const {
    const Impl& w = *m_Impl;
    if (!a.m_HasPath || !w.crowd || a.m_Slot < 0) return false;
    return a.m_FreshTarget || Planning(*w.crowd->agent(a.m_Slot));
}

}  // namespace platform
