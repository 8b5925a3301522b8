// Engine-internal bookkeeping shared by the frame, the lifecycle and the scheduler (Engine.cpp,
// EngineLifecycle.cpp, EngineScheduler.cpp). Nothing outside platform/runtime includes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/runtime/Engine.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Routine bookkeeping

struct RoutineState {
    uint64_t id = 0;  // generation << 32 | slot + 1: an ended routine's id never names a later one
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool inUse = false;
    Component* owner = nullptr;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t setFrame = 0;
    FrameStep setStep = FrameStep::None;
    uint64_t setFixedStep = 0;
    std::function<bool()> pred;
    RoutineState* parent = nullptr;
    RoutineState* child = nullptr;
    bool stopped = false;
    bool running = false;
    bool finished = false;
    size_t index = 0;
};

struct Engine::Scheduler {
    std::vector<RoutineState*> all;  // start order; holes are nullptr until compaction
    // Every state ever made, reused through `free`: starting a routine allocates only when
    // more run at once than ever before.
    std::vector<std::unique_ptr<RoutineState>> states;
    std::vector<uint32_t> free;
    uint64_t fixedSteps = 0;
    size_t live = 0;
    bool dirty = false;

    RoutineState& Acquire() {
        uint32_t slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            slot = static_cast<uint32_t>(states.size());
            states.push_back(std::make_unique<RoutineState>());
            states.back()->slot = slot;
        }
        RoutineState& s = *states[slot];
        const uint32_t generation = s.generation + 1;
        s = RoutineState{};
        s.slot = slot;
        s.generation = generation;
        s.inUse = true;
        s.id = (uint64_t{generation} << 32) | (uint64_t{slot} + 1);
        return s;
    }
    void Release(RoutineState& s) {
        s.handle.destroy();
        s.handle = {};
        s.pred = nullptr;
        s.inUse = false;
        free.push_back(s.slot);
    }
    RoutineState* Find(uint64_t id) const {
        const uint64_t slot = (id & 0xffffffffu) - 1;
        if (id == 0 || slot >= states.size()) return nullptr;
        RoutineState* s = states[slot].get();
        return s->inUse && s->id == id ? s : nullptr;
    }

    void Compact() {
        if (!dirty) return;
        size_t w = 0;
        for (RoutineState* s : all) {
            if (!s) continue;
            s->index = w;
            all[w++] = s;
        }
        all.resize(w);
        dirty = false;
    }
};

struct Engine::Invokes {
    struct Entry {
        double due;
        uint64_t seq;
        Component* owner;
        std::function<void()> fn;
        std::string name;
    };
    std::vector<Entry> pending;  // sorted by (due, seq)
    std::vector<Entry> running;
    uint64_t nextSeq = 1;
};

// ---------------------------------------------------------------------------------------------
// Phase lists: components that take part in Update, LateUpdate or FixedUpdate. Additions wait
// in `pending` until the next pass begins; removals leave holes that the next pass compacts.

struct Engine::PhaseList {
    int phase = 0;
    std::vector<Component*> items;
    std::vector<Component*> pending;
    bool dirty = false;

    void Add(Component& c) {
        auto& st = c.engineState();
        if (st.phaseSlot[phase] >= 0 || st.phasePending[phase]) return;
        st.phasePending[phase] = true;
        pending.push_back(&c);
    }
    void Remove(Component& c) {
        auto& st = c.engineState();
        if (st.phaseSlot[phase] >= 0) {
            items[static_cast<size_t>(st.phaseSlot[phase])] = nullptr;
            st.phaseSlot[phase] = -1;
            dirty = true;
        }
        if (st.phasePending[phase]) {
            pending.erase(std::remove(pending.begin(), pending.end(), &c), pending.end());
            st.phasePending[phase] = false;
        }
    }
    void BeginPass() {
        if (dirty) {
            size_t w = 0;
            for (Component* c : items) {
                if (!c) continue;
                c->engineState().phaseSlot[phase] = static_cast<int>(w);
                items[w++] = c;
            }
            items.resize(w);
            dirty = false;
        }
        for (Component* c : pending) {
            c->engineState().phasePending[phase] = false;
            c->engineState().phaseSlot[phase] = static_cast<int>(items.size());
            items.push_back(c);
        }
        pending.clear();
    }
};

inline constexpr uint32_t kPhaseBits[3] = {kPhaseFixedUpdate, kPhaseUpdate, kPhaseLateUpdate};
inline constexpr int kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2;

}  // namespace platform
