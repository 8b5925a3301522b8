// NavMeshBuilder: turns walkable triangles and obstacle outlines into the data of one navigation
// mesh tile. Internal to the navigation service: NavigationWorld gathers the geometry from the
// scenes and owns the mesh made from the data. World metres throughout. Pure computation; it
// logs nothing and calls nothing back.
#pragma once

#include <string>
#include <vector>

#include "platform/nav/NavigationWorld.h"

namespace platform::nav {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices each, counter-clockwise seen from outside
    struct Obstacle {
        std::vector<float> outline;  // convex outline on the ground plane: x, y, z per corner
        float minY = 0, maxY = 0;
    };
    std::vector<Obstacle> obstacles;

    // Adds the 12 triangles of a box given its 8 world corners (corner i has local x, y, z on
    // the positive side for bits 0, 1, 2 of i) and the world directions of its local axes
    // (scale included, so a mirrored box still faces outwards).
    void AddBox(const Vector3 (&corners)[8], const Vector3 (&axes)[3]);
    // Adds the outline of the box's footprint (the convex hull of its corners seen from above).
    void AddObstacle(const Vector3 (&corners)[8]);
    bool empty() const { return triangles.empty(); }
};

// Mesh data owned by the Detour allocator; handed to the navigation mesh, which frees it.
class NavMeshData {
  public:
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    unsigned char* bytes = nullptr;
    int size = 0;
    int polygons = 0;
    unsigned char* Release() {
        unsigned char* b = bytes;
        bytes = nullptr;
        size = 0;
        return b;
    }
};

// False with a one-line reason when the geometry leaves no walkable polygon or a step fails.
bool BuildNavMeshData(const NavGeometry& geometry, const NavBuildSettings& settings,
                      NavMeshData& out, std::string& error);

}  // namespace platform::nav
