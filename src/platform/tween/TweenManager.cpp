#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

namespace {

// Serials are unique across managers, so a handle kept from an earlier engine never names a
// tween of a later one.
uint32_t g_NextSerial = 1;

}  // namespace

TweenManager::TweenManager() {
    m_Records.reserve(64);
    m_Free.reserve(64);
    m_Active.reserve(64);
}

// Records die without callbacks: the engine is going away and nothing may run any more.
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Current() {
    return CurrentService<TweenManager>();
}

// ---------------------------------------------------------------------------------------------
// Pool

TweenRecord& TweenManager::Create(TweenKind kind, float duration, TweenId& id) {
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Records.size());
        m_Records.push_back(std::make_unique<TweenRecord>());
        m_Records.back()->index = index;
        // Any slot may become a sequence: room for a few entries from the start, so the small
        // sequences made again and again (recoils, pulses) never allocate.
        m_Records.back()->entries.reserve(kReservedEntries);
        // Releasing must never allocate: the free list can always hold every record.
        m_Free.reserve(m_Records.capacity());
    }
    TweenRecord& rec = *m_Records[index];
    rec.serial = g_NextSerial++;
    if (g_NextSerial == 0) g_NextSerial = 1;
    rec.kind = kind;
    rec.duration = std::max(0.0f, duration);
    // A sequence's own ease reshapes its whole timeline, so it is linear unless asked.
    if (kind == TweenKind::Sequence) rec.ease = Ease::Linear;
    m_Active.push_back(index);
    id = {index, rec.serial};
    return rec;
}

TweenRecord* TweenManager::Find(TweenId id) {
    if (id.serial == 0 || id.index >= m_Records.size()) return nullptr;
    TweenRecord& rec = *m_Records[id.index];
    return rec.serial == id.serial && !rec.dead ? &rec : nullptr;
}

const TweenRecord* TweenManager::Find(TweenId id) const {
    return const_cast<TweenManager*>(this)->Find(id);
}

void TweenManager::Release(uint32_t index) {
    TweenRecord& rec = *m_Records[index];
    for (const SequenceEntry& e : rec.entries)
        Release(e.record);
    // The slot's vectors and id string keep their capacity for the next tween.
    std::vector<SequenceEntry> entries = std::move(rec.entries);
    std::vector<Vector3> path = std::move(rec.path);
    std::string stringId = std::move(rec.stringId);
    entries.clear();
    path.clear();
    stringId.clear();
    rec = TweenRecord{};
    rec.index = index;
    rec.entries = std::move(entries);
    rec.path = std::move(path);
    rec.stringId = std::move(stringId);
    m_Free.push_back(index);
}

void TweenManager::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < m_Active.size(); ++r) {
        const uint32_t index = m_Active[r];
        TweenRecord& rec = *m_Records[index];
        // Free (released with its sequence) or owned by a sequence: no longer top-level.
        if (rec.serial == 0 || rec.parent != kNoRecord) continue;
        if (rec.dead) {
            Release(index);
            continue;
        }
        m_Active[w++] = index;
    }
    m_Active.resize(w);
}

}  // namespace platform
