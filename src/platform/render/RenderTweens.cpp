/*
 * Builds each tween from a getter, a setter, an end value and a duration, then ties it to a
 * target. The material tweens capture a Ref and test it on each call, because their target may be
 * the owner and not the material itself. The others capture a plain pointer to the same object
 * they set as target, so they rely on the tween ending with that object.
 */
#include "platform/render/RenderTweens.h"

#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {

namespace {
// The owner is the one MaterialSlots::Instance records. It is read once, when the tween is built,
// so a later change of owner does not move the tween to another target.
Object* TargetOf(Material& m) {
    Object* owner = m.owner();
    return owner ? owner : &m;
}
}  // namespace

Tween MaterialFloat(Material& material, std::string property, float end, float duration) {
    Ref<Material> m(&material);
    // Both lambdas copy the Ref and the property name, since they outlive this call. With the
    // material gone the getter still has to return something, so it gives 0.
    return To([m, property] { return m ? m->GetFloat(property) : 0.0f; },
              [m, property](float v) {
                  if (m) m->SetFloat(property, v);
              },
              end, duration)
        .SetTarget(TargetOf(material));
}

Tween MaterialColor(Material& material, std::string property, const platform::Color& end,
                    float duration) {
    Ref<Material> m(&material);
    return To([m, property] { return m ? m->GetColor(property) : platform::Color(); },
              [m, property](platform::Color v) {
                  if (m) m->SetColor(property, v);
              },
              end, duration)
        .SetTarget(TargetOf(material));
}

Tween MaterialVector(Material& material, std::string property, const Vector4& end, float duration) {
    Ref<Material> m(&material);
    return To([m, property] { return m ? m->GetVector(property) : Vector4(0); },
              [m, property](Vector4 v) {
                  if (m) m->SetVector(property, v);
              },
              end, duration)
        .SetTarget(TargetOf(material));
}

Tween Fill(Image& image, float end, float duration) {
    Image* i = &image;
    return To([i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, duration)
        .SetTarget(&image);
}

Tween Fade(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* g = &group;
    return To([g] { return g->alpha; }, [g](float v) { g->SetAlpha(v); }, endAlpha, duration)
        .SetTarget(&group);
}

Tween Fade(Graphic& graphic, float endAlpha, float duration) {
    Graphic* g = &graphic;
    // The getter and setter pass the whole colour although only alpha has an end value.
    // GraphicColor writes the same field, alpha included, so the two running together on one
    // graphic compete.
    return ToAlpha([g] { return g->color; }, [g](platform::Color c) { g->color = c; }, endAlpha,
                   duration)
        .SetTarget(&graphic);
}

Tween GraphicColor(Graphic& graphic, const platform::Color& end, float duration) {
    Graphic* g = &graphic;
    return To([g] { return g->color; }, [g](platform::Color c) { g->color = c; }, end, duration)
        .SetTarget(&graphic);
}

Tween Intensity(Light& light, float end, float duration) {
    Light* l = &light;
    return To([l] { return l->intensity; }, [l](float v) { l->intensity = v; }, end, duration)
        .SetTarget(&light);
}

}  // namespace platform::tween
