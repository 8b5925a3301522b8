#include "platform/render/MeshFilter.h"

#include "platform/data/Reflect.h"

namespace platform {

// Code-built geometry: nothing to read from data.
void MeshFilter::Reflect(platform::Registrar<MeshFilter>&) {}

}  // namespace platform
