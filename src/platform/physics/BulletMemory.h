// Bullet's memory: a world adds and removes collision objects, broadphase proxies, tree nodes,
// compound shapes and pair algorithms as bodies start, stop and change, and each of those takes
// and drops a small block. Routed through a BlockPool per thread, a running level takes new
// memory only when more of them are alive than ever before. Sanitizer builds leave Bullet on the
// heap, so that a stale pointer into Bullet's objects is still caught.
#pragma once

namespace platform::detail {

// Makes Bullet allocate through the pools from now on; called before any world exists, again
// without effect.
void UseBulletMemoryPools();

}  // namespace platform::detail
