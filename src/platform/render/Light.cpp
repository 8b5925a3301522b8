#include "platform/render/Light.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_ENUM(LightType, Directional, Point, Spot);

GATEHOLD_REFLECT(Light) {
    r.Field("lightType", &Light::type);
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
    r.Field("range", &Light::range);
    r.Field("spotAngle", &Light::spotAngle);
    r.type().SetShownInSnapshots(true);
}

}  // namespace platform
