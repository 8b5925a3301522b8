/*
 * Registers the group's fields and a clamped setter for alpha; a value written straight to the
 * field skips the clamp.
 */
#include "platform/render/CanvasGroup.h"

#include "platform/data/Reflect.h"

namespace platform {

void CanvasGroup::Reflect(Registrar<CanvasGroup>& r) {
    GATEHOLD_FIELDS(r, alpha, interactable, blocksRaycasts, ignoreParentGroups);
    r.Method("SetAlpha", &CanvasGroup::SetAlpha);
}

void CanvasGroup::SetAlpha(float a) {
    alpha = a > 0 ? (a < 1 ? a : 1) : 0;  // NaN reads as 0
}

}  // namespace platform
