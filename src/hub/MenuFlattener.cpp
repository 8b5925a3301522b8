/*
 * Finds the button under a laser hit by comparing positions on the menu camera's screen. Start
 * gathers the canvas's box colliders, and CheckFlatColliders projects the hit and then each active
 * box. The first box that contains the hit and carries a PointerEvents is hovered and returned.
 */
#include "hub/MenuFlattener.h"

#include <algorithm>
#include <string>

#include "hub/PointerEvents.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"

using namespace platform;

void MenuFlattener::Reflect(platform::Registrar<MenuFlattener>& r) {
    r.Field("m_UsedCamera", &MenuFlattener::m_UsedCamera);
    r.Field("m_Canvas", &MenuFlattener::m_Canvas);
}

void MenuFlattener::Awake() {
    if (!m_UsedCamera) m_UsedCamera = GetComponent<Camera>();
}

// Inactive children are included, since a page hidden now may be shown later. Boxes added after
// this call are not tested.
void MenuFlattener::Start() {
    m_Colliders.clear();
    if (const Transform* canvas = m_Canvas.Get())
        for (BoxCollider* box : canvas->gameObject()->GetComponentsInChildren<BoxCollider>(true))
            m_Colliders.emplace_back(box);
}

PointerEvents* MenuFlattener::CheckFlatColliders(const Vector3& _raycastImpact) const {
    const Camera* camera = m_UsedCamera.Get();
    if (!camera) return nullptr;
    const Vector3 p = camera->WorldToScreenPoint(_raycastImpact);
    Debug::Log("Impact Location  = (" + format::F2(p.x) + ", " + format::F2(p.y) + ", " +
               format::F2(p.z) + ")");
    for (const Ref<BoxCollider>& ref : m_Colliders) {
        BoxCollider* box = ref.Get();
        if (!box || !box->enabled() || !box->gameObject()->activeInHierarchy()) continue;
        const Transform& t = *box->transform();
        const Vector3 c = box->center();
        const Vector3 h = box->size() * 0.5f;
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        // The low two bits of i choose the signs of x and y, so i = 2 is the corner (-h.x, +h.y).
        // Pass 0 seeds the bounds, so their initial zeros never count.
        for (int i = 0; i < 4; ++i) {
            const Vector3 local(c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z);
            const Vector3 s = camera->WorldToScreenPoint(t.TransformPoint(local));
            xmin = i ? std::min(xmin, s.x) : s.x;
            xmax = i ? std::max(xmax, s.x) : s.x;
            ymin = i ? std::min(ymin, s.y) : s.y;
            ymax = i ? std::max(ymax, s.y) : s.y;
        }
        // The element's upper half only, as the overlay's buttons are laid out.
        const float height = (ymax - ymin) / 2;
        // For a box projected from y = 100 to 180, height is 40 and bottom is 140, so hits from
        // 140 to 180 count.
        const float bottom = ymin + height;
        if (p.x >= xmin && p.x <= xmax && p.y >= bottom && p.y <= bottom + height)
            if (PointerEvents* button = box->gameObject()->GetComponent<PointerEvents>()) {
                button->OnHover();
                return button;
            }
    }
    return nullptr;
}
