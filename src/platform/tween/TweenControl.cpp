/*
 * Carries out control calls on tween records, builds sequence timelines and applies kills,
 * completions and pauses in bulk by target, id or scene. Callbacks can re-enter these methods, so
 * killing only marks records dead, and control moves raise a record's stamp: an outer call that
 * finds its stamp changed gives up. Sequences refer to their children by record index, and
 * children point back through parent. Public control acts on top-level records; nested ones are
 * reached through their sequence.
 */
#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

namespace {

// A null object, or a component without a game object, yields null and so matches no scene.
Scene* SceneOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->scene();
    if (auto* c = dynamic_cast<Component*>(o))
        return c->gameObject() ? c->gameObject()->scene() : nullptr;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Control

void TweenManager::KillTree(TweenRecord& rec) {
    if (rec.dead) return;
    // Marked dead before any callback runs, so a Kill made from inside onKill returns at once and
    // onKill fires a single time. Children die first, so their onKill callbacks run before the
    // sequence's own.
    rec.dead = true;
    rec.playing = false;
    ++rec.stamp;
    for (const SequenceEntry& e : rec.entries)
        KillTree(*m_Records[e.record]);
    CallTweenCallback(rec.onKill);
}

void TweenManager::Kill(TweenRecord& rec, bool complete) {
    if (rec.dead || rec.parent != kNoRecord) return;
    // An endless tween has no end to jump to, and a tween whose target is gone has nothing to
    // write to; both are simply killed.
    if (complete && !rec.complete && !std::isinf(rec.Span()) && !TargetGone(rec))
        CompleteInternal(rec, false);
    // Runs whatever CompleteInternal returned; if a callback already killed the record, KillTree
    // stops at its dead check.
    KillTree(rec);
}

void TweenManager::Complete(TweenRecord& rec, bool withCallbacks) {
    if (rec.dead || rec.parent != kNoRecord || std::isinf(rec.Span())) return;
    if (TargetGone(rec)) {
        KillTree(rec);
        return;
    }
    // False means a callback killed the tween or took control of it, for example by rewinding it,
    // so auto-kill must not follow.
    if (!CompleteInternal(rec, withCallbacks)) return;
    if (rec.autoKill) KillTree(rec);
}

// Jumps to the end and returns true only if the record is still alive and no other control call
// touched it meanwhile.
bool TweenManager::CompleteInternal(TweenRecord& rec, bool withCallbacks) {
    // The new stamp does two jobs: it cancels a move already in progress on this record and lets
    // this one notice a later call.
    const uint32_t stamp = ++rec.stamp;
    const bool wasComplete = rec.complete;
    // Counts the delay as fully waited, since the jump skips it.
    rec.delayElapsed = rec.delay;
    if (!MoveTo(rec, rec.Span(), withCallbacks ? Mode::Callbacks : Mode::Silent)) return false;
    // A silent move leaves onComplete to be fired here. wasComplete is read before the move, so
    // completing a finished tween again does not fire it twice.
    if (!withCallbacks && !wasComplete) {
        CallTweenCallback(rec.onComplete);
        if (rec.dead || rec.stamp != stamp) return false;
    }
    return !rec.dead && rec.stamp == stamp;
}

void TweenManager::Goto(TweenRecord& rec, double time, bool andPlay) {
    if (rec.dead || rec.parent != kNoRecord) return;
    if (TargetGone(rec)) {
        KillTree(rec);
        return;
    }
    const uint32_t stamp = ++rec.stamp;
    rec.delayElapsed = rec.delay;
    // If the stamp changed during the move, another control call has acted on the tween, and its
    // choice of playing or paused stands.
    if (!MoveTo(rec, std::max(0.0, time), Mode::Silent) || rec.stamp != stamp) return;
    rec.playing = andPlay;
}

void TweenManager::Rewind(TweenRecord& rec, bool includeDelay) {
    if (rec.dead || rec.parent != kNoRecord) return;
    ++rec.stamp;
    ResetToBefore(rec);
    // With a delay of 2, includeDelay stores 0 and the wait starts over; otherwise it stores 2 and
    // the wait counts as done.
    rec.delayElapsed = includeDelay ? 0.0 : double(rec.delay);
    rec.playing = false;
}

// ---------------------------------------------------------------------------------------------
// Sequences

bool TweenManager::AddToSequence(TweenRecord& seq, TweenId childId, float at, bool prepend) {
    TweenRecord* child = Find(childId);
    if (seq.dead || !seq.IsSequence() || !child || child == &seq) return false;
    if (seq.startupDone || seq.parent != kNoRecord) {
        Log::Write(LogLevel::Warning,
                   "Tween: a sequence cannot change once it started or is nested");
        return false;
    }
    if (child->parent != kNoRecord || child->startupDone || !child->before) {
        Log::Write(LogLevel::Warning,
                   "Tween: only a tween that has not started and is in no sequence can be added");
        return false;
    }
    child->parent = seq.index;
    // A child that was paused on its own must still run when the sequence drives it.
    child->playing = true;
    const float span = child->delay + float(child->Span());
    // Everything shifts before the new entry goes in. With starts 0 and 2 and duration 3,
    // prepending a span of 1.5 gives starts 1.5 and 3.5 and duration 4.5, with the newcomer at 0.
    if (prepend) {
        for (SequenceEntry& e : seq.entries)
            e.start += span;
        seq.duration += span;
        at = 0;
    }
    at = std::max(0.0f, at);
    // Keeps entries sorted by start; upper_bound puts an equal start after the existing ones, so
    // ties keep the order in which they were added.
    auto pos = std::upper_bound(seq.entries.begin(), seq.entries.end(), at,
                                [](float t, const SequenceEntry& e) { return t < e.start; });
    seq.entries.insert(pos, SequenceEntry{childId.index, at});
    // Grows only when the child ends past the present end: inserting a span of 1 at 5 turns
    // duration 3 into 6, while at 1 it stays 3.
    seq.duration = std::max(seq.duration, at + span);
    seq.lastStart = at;
    return true;
}

void TweenManager::AddCallbackToSequence(TweenRecord& seq, float at, std::function<void()> fn) {
    TweenId id;
    // A callback is a record like any other child, with the function stored as its onComplete.
    // Once refused, it has to be killed, or it would remain as a top-level tween and run by
    // itself.
    TweenRecord& rec = Create(TweenKind::Callback, 0, id);
    rec.onComplete = std::move(fn);
    AddToSequence(seq, id, at, false);
    if (rec.parent == kNoRecord) KillTree(rec);  // refused: the callback never runs
}

// An interval has no entry of its own; it is only extra length. Appending 2 to a duration of 3
// sets lastStart to 3 and duration to 5. Zero or negative lengths are ignored.
void TweenManager::AddIntervalToSequence(TweenRecord& seq, float seconds, bool prepend) {
    if (seq.dead || !seq.IsSequence() || seq.startupDone || seconds <= 0) return;
    if (prepend) {
        for (SequenceEntry& e : seq.entries)
            e.start += seconds;
        seq.lastStart = 0;
    } else {
        seq.lastStart = seq.duration;
    }
    seq.duration += seconds;
}

// ---------------------------------------------------------------------------------------------
// Control by target and id

bool TweenManager::TargetMatches(const TweenRecord& rec, const Object& target) const {
    if (rec.hasTarget) {
        Object* o = rec.target.Get();
        if (o == &target) return true;
        if (auto* c = dynamic_cast<Component*>(o); c && c->gameObject() == &target) return true;
    }
    for (const SequenceEntry& e : rec.entries)
        if (TargetMatches(*m_Records[e.record], target)) return true;
    return false;
}

namespace {
// Returns how many records matched, not how many changed. The predicate is tested when each record
// is reached, so a tween killed by an earlier action's callback is skipped and not counted.
template <class Pred, class Act>
int ForEachTopLevel(std::vector<uint32_t>& active,
                    std::vector<std::unique_ptr<TweenRecord>>& records, Pred pred, Act act) {
    int count = 0;
    // Actions may create tweens (appended behind n) but never remove entries.
    const size_t n = active.size();
    // Walks by index because a callback that creates a tween may reallocate the vector; the fixed
    // n leaves such newcomers out of this pass.
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& rec = *records[active[i]];
        if (rec.dead || rec.serial == 0 || rec.parent != kNoRecord || !pred(rec)) continue;
        act(rec);
        ++count;
    }
    return count;
}
}  // namespace

int TweenManager::KillAll() {
    return ForEachTopLevel(
        m_Active, m_Records, [](const TweenRecord&) { return true; },
        [&](TweenRecord& r) { Kill(r, false); });
}

int TweenManager::KillAll(const Object& target, bool complete) {
    return ForEachTopLevel(
        m_Active, m_Records, [&](const TweenRecord& r) { return TargetMatches(r, target); },
        [&](TweenRecord& r) { Kill(r, complete); });
}

int TweenManager::CompleteAll(const Object& target, bool withCallbacks) {
    return ForEachTopLevel(
        m_Active, m_Records,
        [&](const TweenRecord& r) { return TargetMatches(r, target) && !std::isinf(r.Span()); },
        [&](TweenRecord& r) { Complete(r, withCallbacks); });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    return ForEachTopLevel(
        m_Active, m_Records,
        [&](const TweenRecord& r) { return r.hasStringId && r.stringId == id; },
        [&](TweenRecord& r) { Kill(r, complete); });
}

int TweenManager::KillById(int id, bool complete) {
    return ForEachTopLevel(
        m_Active, m_Records, [&](const TweenRecord& r) { return r.hasIntId && r.intId == id; },
        [&](TweenRecord& r) { Kill(r, complete); });
}

int TweenManager::CompleteById(std::string_view id, bool withCallbacks) {
    return ForEachTopLevel(
        m_Active, m_Records,
        [&](const TweenRecord& r) {
            return r.hasStringId && r.stringId == id && !std::isinf(r.Span());
        },
        [&](TweenRecord& r) { Complete(r, withCallbacks); });
}

int TweenManager::CompleteById(int id, bool withCallbacks) {
    return ForEachTopLevel(
        m_Active, m_Records,
        [&](const TweenRecord& r) { return r.hasIntId && r.intId == id && !std::isinf(r.Span()); },
        [&](TweenRecord& r) { Complete(r, withCallbacks); });
}

int TweenManager::PauseAll(const Object& target) {
    return ForEachTopLevel(
        m_Active, m_Records, [&](const TweenRecord& r) { return TargetMatches(r, target); },
        [](TweenRecord& r) { r.playing = false; });
}

int TweenManager::RewindAll(const Object& target) {
    return ForEachTopLevel(
        m_Active, m_Records, [&](const TweenRecord& r) { return TargetMatches(r, target); },
        [&](TweenRecord& r) { Rewind(r, true); });
}

int TweenManager::PlayAll(const Object& target) {
    return ForEachTopLevel(
        m_Active, m_Records, [&](const TweenRecord& r) { return TargetMatches(r, target); },
        [](TweenRecord& r) { r.playing = true; });
}

// A sequence counts as one tween however many it holds, and paused tweens are included.
int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t index : m_Active) {
        const TweenRecord& rec = *m_Records[index];
        if (!rec.dead && rec.serial != 0 && rec.parent == kNoRecord) ++count;
    }
    return count;
}

bool TweenManager::IsTweening(const Object& target) const {
    for (uint32_t index : m_Active) {
        const TweenRecord& rec = *m_Records[index];
        if (!rec.dead && rec.serial != 0 && rec.parent == kNoRecord && TargetMatches(rec, target))
            return true;
    }
    return false;
}

// A nested tween is killed alone when its target lies in the scene, leaving its sequence running.
// This calls KillTree directly because Kill refuses nested records.
void TweenManager::KillInScene(TweenRecord& rec, const Scene& scene) {
    if (rec.dead) return;
    if (rec.hasTarget && SceneOf(rec.target.Get()) == &scene) {
        KillTree(rec);
        return;
    }
    for (const SequenceEntry& e : rec.entries)
        KillInScene(*m_Records[e.record], scene);
}

// The objects still exist here, so OnKill callbacks may read them one last time.
void TweenManager::OnSceneUnloading(Scene& scene) {
    const size_t n = m_Active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& rec = *m_Records[m_Active[i]];
        // Starts from top-level records only, since the recursion reaches nested ones through
        // their sequence.
        if (rec.serial != 0 && rec.parent == kNoRecord) KillInScene(rec, scene);
    }
}

}  // namespace platform
