/*
 * Works out the opacity an element ends up with by walking up its parents.
 */
#include "platform/render/Graphic.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/CanvasGroup.h"

namespace platform {

void Graphic::Reflect(Registrar<Graphic>& r) {
    GATEHOLD_FIELDS(r, color, size, raycastTarget);
    r.type().SetShownInSnapshots(true);
}

float Graphic::alpha() const {
    float a = color.a;
    // Starts at the graphic's own object: 0.5 under groups of 0.5 and 0.8 gives 0.2.
    for (Transform* t = transform(); t; t = t->parent()) {
        const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        a *= group->alpha;
        if (group->ignoreParentGroups) break;
    }
    return a;
}

}  // namespace platform
