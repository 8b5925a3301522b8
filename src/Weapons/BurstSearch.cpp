#include "Weapons/BurstSearch.h"

#include <deque>

namespace Weapons {

namespace {
// A deque: growing it keeps the buffers of the searches in progress where they are.
std::deque<std::vector<platform::Collider*>> g_Buffers;
size_t g_InUse = 0;
}  // namespace

BurstScratch::BurstScratch() {
    if (g_InUse == g_Buffers.size()) g_Buffers.emplace_back();
    m_Colliders = &g_Buffers[g_InUse++];
}

BurstScratch::~BurstScratch() {
    --g_InUse;
}

}  // namespace Weapons
