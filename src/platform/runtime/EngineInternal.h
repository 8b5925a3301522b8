// Engine-internal bookkeeping shared by the frame, the lifecycle and the scheduler (Engine.cpp,
// EngineLifecycle.cpp, EngineScheduler.cpp). Nothing outside platform/runtime includes it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Component.h"
#include "platform/runtime/Engine.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Routine bookkeeping

struct RoutineState {
    uint64_t id = 0;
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
    std::unordered_map<uint64_t, RoutineState*> byId;  // lookup only, never iterated
    uint64_t nextId = 1;
    uint64_t fixedSteps = 0;
    size_t live = 0;
    bool dirty = false;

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
