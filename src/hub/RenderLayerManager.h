// RenderLayerManager: switches the interface overlays with the pause. The in-game overlay layer
// and its camera are on exactly while the game runs, the pause camera exactly while it is
// paused; set when created and whenever the pause changes (checked after every frame's updates).
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Camera;
namespace xr {
class OverlayLayer;
}
}  // namespace platform

class RenderLayerManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<RenderLayerManager>& r);
    platform::Ref<platform::xr::OverlayLayer> m_IngameUI;
    platform::Ref<platform::Camera> m_IngameOverlayCam;
    platform::Ref<platform::Camera> m_PauseOverlayCam;

    void Awake() override;
    void LateUpdate() override;

  private:
    void Apply(bool paused);
    bool m_WasPaused = false;
};
