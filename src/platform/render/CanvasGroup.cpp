#include "platform/render/CanvasGroup.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(CanvasGroup) {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.Method("SetAlpha", &CanvasGroup::SetAlpha);
}

void CanvasGroup::SetAlpha(float a) {
    alpha = a > 0 ? (a < 1 ? a : 1) : 0;  // NaN reads as 0
}

}  // namespace platform
