// OverlayLayer: a compositor layer of the headset that shows an interface panel over the scene
// (the in-game interface). Headless it is state: whether the layer is shown (its component's
// enabled flag) and the order it is composited in.
#pragma once

#include "platform/object/Component.h"

namespace platform::xr {

class OverlayLayer : public Component {
  public:
    static void Reflect(Registrar<OverlayLayer>& r);
    int compositionDepth = 0;  // lower layers are composited first
};

}  // namespace platform::xr
