/*
 * Registers a light's values for data and snapshots.
 */
#include "platform/render/Light.h"

#include "platform/data/Reflect.h"

namespace platform {

void Light::Reflect(Registrar<Light>& r) {
    // Spelled out because the data name differs from the member's.
    r.Field("lightType", &Light::type);
    GATEHOLD_FIELDS(r, color, intensity, range, spotAngle);
    r.type().SetShownInSnapshots(true);
}

}  // namespace platform
