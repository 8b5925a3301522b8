/*
 * Names the clip list as the component's one data field.
 */
#include "tutorial/ClipsList.h"

#include "platform/data/Reflect.h"

void ClipsList::Reflect(platform::Registrar<ClipsList>& r) {
    GATEHOLD_FIELDS(r, Clips);
}
