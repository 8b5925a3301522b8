// Graphics: meshes drawn for one frame only, without a renderer (range previews, debug shapes).
// Headless, a draw is a record in the frame's draw list: the viewer and tests read the draws
// of the current frame, and the list starts empty again with the next frame. Keep drawing every
// frame for as long as the mesh should show. The list's storage is reused from frame to frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {

class Material;

struct MeshDraw {
    std::string mesh;
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
    Ref<Material> material;
    int layer = 0;
};

namespace Graphics {
void DrawMesh(std::string_view mesh, const Vector3& position, const Quaternion& rotation,
              const Vector3& scale, Material* material, int layer = 0);
// The draws made during the current frame (or since the last frame, outside one), in order.
const std::vector<MeshDraw>& MeshDrawsThisFrame();
}  // namespace Graphics

}  // namespace platform
