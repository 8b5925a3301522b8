#include "platform/object/Object.h"

#include <vector>

namespace platform {
namespace {

struct HandleTable {
    std::vector<uint32_t> generations{0};  // slot 0 is never used, so an empty Ref never matches
    std::vector<uint32_t> freeSlots;
    uint64_t nextInstanceId = 1;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeSlots.empty()) {
        m_Slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        m_Slot = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
        s_Generations = t.generations.data();
        s_GenerationCount = t.generations.size();
    }
    m_Generation = t.generations[m_Slot];
    m_InstanceId = t.nextInstanceId++;
}

Object::~Object() {
    HandleTable& t = Table();
    // The slot starts a new generation, so Refs to this object stay empty after reuse.
    ++t.generations[m_Slot];
    t.freeSlots.push_back(m_Slot);
}

}  // namespace platform
