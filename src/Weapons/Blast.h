// Blast: the explosion of the throwable explosives (grenade and box). Every collider within the
// radius, on all layers and triggers included (enemy bodies are triggers), is taken in the
// query's order: a damageable on it takes clamp01(1 - d / radius) x damage of type Explosive, and
// a rigid body on it an explosion impulse (upward modifier 1), d being the distance from the
// collider's node to the centre. Targets are not de-duplicated: one with two colliders in reach
// is hit twice.
//
// Blasts nest: a box set off by a blast explodes inside it, in the same frame. Each nesting level
// has its own collider buffer, grown on the first chain that deep and kept, so chains allocate
// nothing once warmed up.
#pragma once

#include "platform/math/Math.h"

namespace platform {
class GameObject;
}

namespace Weapons {

struct BlastSettings {
    float radius = 0;
    float damage = 0;
    float power = 0;  // explosion impulse
    // Where a collider's damageable and body are looked for: its own object only (grenade), or
    // also its parents (box).
    bool searchParents = false;
};

// Blasts at `self`'s position; colliders of `self` itself are passed over. Damage comes from
// `self`'s node with no impact point.
void Blast(platform::GameObject& self, const BlastSettings& settings);

}  // namespace Weapons
