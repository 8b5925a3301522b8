/*
 * Registers the physics component types with the engine's reflection in a single call, so code
 * that looks types up there can find them once it has run.
 */
#include "platform/EngineTypes.h"
#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void RegisterPhysicsTypes() {
    RegisterType<BoxCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<Collider>();
    RegisterType<Rigidbody>();
    RegisterType<SphereCollider>();
}

}  // namespace platform
