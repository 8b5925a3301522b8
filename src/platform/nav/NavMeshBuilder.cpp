/*
 * Turns boxes into triangles and obstacle outlines, then runs them through Recast: triangles
 * become columns of voxel spans, spans an agent cannot use are filtered out, obstacles are cut,
 * the floor is eroded by the agent's radius, and what remains is split into regions, traced as
 * contours and meshed. Detour packs the result into one block of bytes. Each stage reads what
 * earlier ones left, so the order is fixed. The output is written only after the last step
 * succeeds, so a failed build leaves the caller's data as it was.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::nav {

namespace {

// The corners of each face of a box, in cyclic order; corner i has x = bit 0, y = bit 1,
// z = bit 2. Each face also names its axis (0, 1, 2) and side (-1, +1).
struct Face {
    int corners[4];
    int axis;
    float side;
};
constexpr Face kFaces[6] = {
    {{0, 2, 6, 4}, 0, -1}, {{1, 3, 7, 5}, 0, 1},  {{0, 1, 5, 4}, 1, -1},
    {{2, 3, 7, 6}, 1, 1},  {{0, 1, 3, 2}, 2, -1}, {{4, 5, 7, 6}, 2, 1},
};

// Convex hull (monotone chain) of points on the ground plane, counter-clockwise.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(), [](const Vector2& a, const Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well as on right turns drops collinear and repeated points: from
        // (0,0), (1,0), (2,0) the middle one goes. An upright box needs this, since its top and
        // bottom corners coincide seen from above.
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The way back builds the other chain; t keeps it from popping into the finished first one.
    // The input must not be empty, or size() - 1 wraps round.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The walk ends on the point it began with, so the last entry is a duplicate: a square leaves
    // k = 5 and four corners.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

template <class T, void (*Free)(T*)>
struct Deleter {
    // Recast's objects must go back through its own free functions; holding them this way covers
    // every early return in the build.
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace

void NavGeometry::AddBox(const Vector3 (&corners)[8], const Vector3 (&axes)[3]) {
    // Taken before the new corners go in, so the indices of a second box start at 8.
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vector3& c : corners) {
        vertices.push_back(c.x);
        vertices.push_back(c.y);
        vertices.push_back(c.z);
    }
    for (const Face& f : kFaces) {
        // Recast reads the slope from the triangle's winding, so each face must turn its front
        // outwards whatever the box's rotation or mirroring.
        const Vector3 outward = axes[f.axis] * f.side;
        const Vector3 n = glm::cross(corners[f.corners[1]] - corners[f.corners[0]],
                                     corners[f.corners[2]] - corners[f.corners[0]]);
        // Opposite faces in the table wind the same way, so one of each pair gets flipped. On an
        // unrotated box {0, 2, 6, 4} has its normal along +x but faces -x and is flipped, while
        // {1, 3, 7, 5} is kept.
        const bool flip = glm::dot(n, outward) < 0;
        const int a = f.corners[0], b = f.corners[1], c = f.corners[2], d = f.corners[3];
        const int tris[2][3] = {{a, b, c}, {a, c, d}};
        for (const auto& t : tris) {
            triangles.push_back(base + t[0]);
            triangles.push_back(base + (flip ? t[2] : t[1]));
            triangles.push_back(base + (flip ? t[1] : t[2]));
        }
    }
}

void NavGeometry::AddObstacle(const Vector3 (&corners)[8]) {
    std::vector<Vector2> ground;
    Obstacle o;
    o.minY = o.maxY = corners[0].y;
    for (const Vector3& c : corners) {
        ground.push_back({c.x, c.z});
        o.minY = std::min(o.minY, c.y);
        o.maxY = std::max(o.maxY, c.y);
    }
    const std::vector<Vector2> hull = Hull(std::move(ground));
    // A footprint that collapses to a line or a point has no area to cut.
    if (hull.size() < 3) return;
    for (const Vector2& p : hull) {
        o.outline.push_back(p.x);
        // Fills the x, y, z layout Recast expects; the cut takes its vertical range from minY and
        // maxY instead.
        o.outline.push_back(o.minY);
        o.outline.push_back(p.y);
    }
    obstacles.push_back(std::move(o));
}

NavMeshData::~NavMeshData() {
    if (bytes) dtFree(bytes);
}

bool BuildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& s, NavMeshData& out,
                      std::string& error) {
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);
    if (ntris == 0) {
        error = "no walkable geometry";
        return false;
    }
    const float radius = std::max(0.0f, s.agentRadius);
    const float height = std::max(0.1f, s.agentHeight);
    const float climb = std::max(0.0f, s.agentClimb);
    // By default a cell is half the agent's radius: 0.5 gives 0.25 m, and a radius of 0 is held at
    // 0.05.
    const float cs = s.cellSize > 0 ? s.cellSize : std::clamp(radius * 0.5f, 0.05f, 0.5f);
    float ch = s.cellHeight > 0 ? s.cellHeight : 0.1f;
    // Keeps a low step at about two cells: a climb of 0.15 gives cells of 0.075, where 0.1 would
    // round it down to a single cell.
    if (s.cellHeight <= 0 && climb > 0 && climb < 2 * ch) ch = std::max(0.01f, climb * 0.5f);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.9f);
    // The small slack keeps exact multiples (0.4 / 0.1) from rounding down a whole cell.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(height / ch - 1e-3f)));
    // Climb rounds down and radius rounds up, so the grid never grants an agent more than its
    // settings do: a radius of 0.5 on 0.2 cells erodes 3 cells, not 2.
    cfg.walkableClimb = static_cast<int>(std::floor(climb / ch + 1e-3f));
    cfg.walkableRadius = static_cast<int>(std::ceil(radius / cs - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Square metres to cells: 2 on 0.25 m cells is 32. The merge area below is a plain cell count,
    // so its real size changes with the cell size.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cs * cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices.data(), nverts, bmin, bmax);
    // Only the height grows: an obstacle beyond the walkable ground sideways has nothing to cut.
    for (const auto& o : geometry.obstacles) {
        bmin[1] = std::min(bmin[1], o.minY);
        bmax[1] = std::max(bmax[1], o.maxY);
    }
    // Grid on world multiples of the cell, one cell of margin. Vertically the floor of a span
    // sits a hair above a cell boundary so that surfaces at multiples of the cell height come
    // out at their true height instead of one cell up.
    cfg.bmin[0] = std::floor(bmin[0] / cs) * cs - cs;
    cfg.bmin[2] = std::floor(bmin[2] / cs) * cs - cs;
    // With the lowest point at 0 and ch 0.1 this is -0.0999: a surface at 0 lies 0.999 cells up,
    // rounds to 1 and comes out at 0.0001.
    cfg.bmin[1] = std::floor(bmin[1] / ch) * ch - ch + ch * 1e-3f;
    cfg.bmax[0] = bmax[0] + cs;
    cfg.bmax[2] = bmax[2] + cs;
    cfg.bmax[1] = bmax[1] + height + ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied in 64 bits because the product can overflow an int. The limit equals 8192 by 8192
    // cells, about 2 km square at 0.25 m.
    if (static_cast<long long>(cfg.width) * cfg.height > 64ll * 1024 * 1024) {
        error = "walkable geometry too large for the cell size";
        return false;
    }

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "heightfield allocation failed";
        return false;
    }
    // Marking sets only the triangles flat enough to walk on; the others stay null but are still
    // rasterised, so walls block.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), nverts,
                            geometry.triangles.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), nverts, geometry.triangles.data(),
                              areas.data(), ntris, *solid, cfg.walkableClimb)) {
        error = "rasterisation failed";
        return false;
    }
    // This filter makes low kerbs walkable again, so it comes first; run later, it could bring
    // back spans that the ledge and headroom filters had cleared.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "compact heightfield failed";
        return false;
    }
    solid.reset();
    // Obstacles are cut before erosion so agents keep their radius from them too.
    for (const auto& o : geometry.obstacles)
        rcMarkConvexPolyArea(&ctx, o.outline.data(), static_cast<int>(o.outline.size() / 3),
                             o.minY - climb - ch, o.maxY, RC_NULL_AREA, *chf);
    // Regions grow from the distance field, which must be computed on the eroded floor.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "region partition failed";
        return false;
    }
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "contours failed";
        return false;
    }
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "polygon mesh failed";
        return false;
    }
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        error = "detail mesh failed";
        return false;
    }
    // Not a Recast failure: erosion can consume a floor narrower than the agent's diameter and
    // leave a valid but empty mesh.
    if (pmesh->npolys == 0) {
        error = "the walkable geometry leaves no room for an agent";
        return false;
    }
    // Detour stores vertex indices in 16 bits and refuses this many; checking here gives a reason
    // the caller can act on.
    if (pmesh->nverts >= 0xffff) {
        error = "too many mesh vertices (use a larger cell size)";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Read before the area is overwritten. Query filters match on flags, so bit 0 of an area
        // mask selects walkable polygons, and a polygon with flag 0 matches no mask.
        const bool walkable = pmesh->areas[i] == RC_WALKABLE_AREA;
        pmesh->areas[i] = 0;
        pmesh->flags[i] = walkable ? 1 : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, not in the cell counts used for Recast above.
    params.walkableHeight = height;
    params.walkableRadius = radius;
    params.walkableClimb = climb;
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh data failed";
        return false;
    }
    // The old block is released only now that its replacement exists; out owns the new one until
    // Release.
    if (out.bytes) dtFree(out.bytes);
    out.bytes = data;
    out.size = size;
    out.polygons = pmesh->npolys;
    return true;
}

}  // namespace platform::nav
