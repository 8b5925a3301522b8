// CanvasGroup: fades and locks a whole branch of the interface at once. alpha multiplies the
// alpha of every graphic below (see Graphic::alpha); interactable and blocksRaycasts say whether
// the branch takes pointer input.
#pragma once

#include "platform/object/Component.h"

namespace platform {

class CanvasGroup : public Component {
  public:
    static void Reflect(Registrar<CanvasGroup>& r);
    float alpha = 1;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float a);  // clamped to [0, 1]
};

}  // namespace platform
