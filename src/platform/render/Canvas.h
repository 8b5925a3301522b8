// Canvas: the root of an interface (the HUD, menus). Switching the component off hides all of
// it; renderMode says whether it sits in the world or over the view of worldCamera.
#pragma once

#include "platform/object/Component.h"

namespace platform {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    static void Reflect(Registrar<Canvas>& r);
    RenderMode renderMode = RenderMode::WorldSpace;
    int sortingOrder = 0;
};

}  // namespace platform
