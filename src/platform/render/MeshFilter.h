// MeshFilter: geometry built in code (a screen quad, a generated panel), held by the object that
// shows it. Meshes named in data stay names on their renderer (MeshRenderer::sharedMesh); a mesh
// filter carries the vertices themselves, for the viewer to draw. Headless, it is state only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;  // three vertex indices per triangle
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
};

class MeshFilter : public Component {
  public:
    static void Reflect(platform::Registrar<MeshFilter>& r);
    Mesh mesh;
};

}  // namespace platform
