// Graphic: the base of interface elements (texts, images): a colour, the size of its rectangle
// in canvas units and whether it catches pointer rays. An element shows through its parents' canvas
// groups: alpha() multiplies its own alpha by theirs, as the viewer will draw it.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class Graphic : public Component {
  public:
    static void Reflect(Registrar<Graphic>& r);
    Color color = Color::White();
    Vector2 size{100, 100};  // width and height of the element's rectangle
    bool raycastTarget = true;

    // The colour's alpha times the alphas of the canvas groups above (stopping at one that
    // ignores its parents).
    float alpha() const;
};

}  // namespace platform
