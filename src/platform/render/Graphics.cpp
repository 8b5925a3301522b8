#include "platform/render/Graphics.h"

#include "platform/render/Material.h"
#include "platform/render/PresentationSystem.h"

namespace platform::Graphics {

namespace {
// Draws of an earlier frame are dropped on first use in a new frame; clear() keeps the
// vector's storage, so a steady number of draws per frame allocates nothing.
std::vector<MeshDraw>& Current() {
    PresentationSystem& p = PresentationSystem::Get();
    const int64_t frame = Engine::Current().time().frameCount;
    if (p.meshDrawFrame != frame) {
        p.meshDrawFrame = frame;
        p.meshDraws.clear();
    }
    return p.meshDraws;
}
}  // namespace

void DrawMesh(std::string_view mesh, const Vector3& position, const Quaternion& rotation,
              const Vector3& scale, Material* material, int layer) {
    Current().push_back({std::string(mesh), position, rotation, scale, material, layer});
}

const std::vector<MeshDraw>& MeshDrawsThisFrame() {
    return Current();
}

}  // namespace platform::Graphics
