/*
 * Implements the calls shared by the Tween and Sequence handles. Each call resolves the handle's
 * id to a record through the current manager and does nothing, or returns a neutral value, when
 * that fails. Settings and pause flags are written straight into the record, while kill, complete,
 * seek and rewind go to TweenManager, which also refuses nested tweens. Queries read the record's
 * elapsed time and let it work out the loop and position.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace platform::detail {

namespace {

// Looked up on every call instead of being cached, because the record a handle names can die
// between calls.
TweenRecord* Rec(TweenId id) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Find(id) : nullptr;
}

// parent holds the index of the owning sequence, or kNoRecord for a tween that runs on its own.
bool TopLevel(const TweenRecord& r) {
    return r.parent == kNoRecord;
}

}  // namespace

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease, float overshoot) {
    if (TweenRecord* r = Rec(m_Id)) {
        r->ease = ease;
        r->overshoot = overshoot;
        // Drops a curve set earlier, so the named ease is the only one left in the record.
        r->customEase = nullptr;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetEase(EaseCurve curve) {
    if (TweenRecord* r = Rec(m_Id)) r->customEase = std::move(curve);
    return self();
}

// A nested tween's delay and loops make its span on the timeline, fixed when it was added.
template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (TweenRecord* r = Rec(m_Id); r && TopLevel(*r) && r->before)
        r->delay = std::max(0.0f, seconds);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (TweenRecord* r = Rec(m_Id); r && TopLevel(*r)) {
        r->loops = loops;
        r->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
    // Refused after startup, because the start value has been read by then and the end is settled
    // against it.
    if (TweenRecord* r = Rec(m_Id); r && !r->startupDone) r->relative = relative;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(bool independentOfTimeScale) {
    if (TweenRecord* r = Rec(m_Id)) r->realTime = independentOfTimeScale;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetAutoKill(bool autoKill) {
    if (TweenRecord* r = Rec(m_Id)) r->autoKill = autoKill;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(std::string id) {
    if (TweenRecord* r = Rec(m_Id)) {
        r->stringId = std::move(id);
        // The flag, not the value, says that an id is set, so integer id 0 is usable. The string
        // and integer ids have separate fields, and a tween may carry both.
        r->hasStringId = true;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(int id) {
    if (TweenRecord* r = Rec(m_Id)) {
        r->intId = id;
        r->hasIntId = true;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(Object* target) {
    if (TweenRecord* r = Rec(m_Id)) {
        r->target = Ref<Object>(target);
        // Kept apart from the reference so a tween that was given a target can be told from one
        // that never had any. Passing null clears it, and TargetMatches then ignores this record's
        // own target.
        r->hasTarget = target != nullptr;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> fn) {
    // Each event has one slot: setting a callback again replaces the earlier one.
    if (TweenRecord* r = Rec(m_Id)) r->onStart = std::move(fn);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> fn) {
    if (TweenRecord* r = Rec(m_Id)) r->onUpdate = std::move(fn);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStepComplete(std::function<void()> fn) {
    if (TweenRecord* r = Rec(m_Id)) r->onStepComplete = std::move(fn);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> fn) {
    if (TweenRecord* r = Rec(m_Id)) r->onComplete = std::move(fn);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnKill(std::function<void()> fn) {
    if (TweenRecord* r = Rec(m_Id)) r->onKill = std::move(fn);
    return self();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (TweenRecord* r = Rec(m_Id)) TweenManager::Current()->Kill(*r, complete);
}

template <class Self>
void TweenControls<Self>::Complete(bool withCallbacks) {
    if (TweenRecord* r = Rec(m_Id)) TweenManager::Current()->Complete(*r, withCallbacks);
}

template <class Self>
void TweenControls<Self>::Pause() {
    // The nesting check sits here because the flag is written directly, without passing through
    // the manager's own guard.
    if (TweenRecord* r = Rec(m_Id); r && TopLevel(*r)) r->playing = false;
}

template <class Self>
void TweenControls<Self>::Play() {
    if (TweenRecord* r = Rec(m_Id); r && TopLevel(*r)) r->playing = true;
}

template <class Self>
void TweenControls<Self>::TogglePause() {
    if (TweenRecord* r = Rec(m_Id); r && TopLevel(*r)) r->playing = !r->playing;
}

template <class Self>
void TweenControls<Self>::Restart(bool includeDelay) {
    TweenRecord* r = Rec(m_Id);
    // Needed although the manager's Rewind checks nesting too: it returns nothing, so the line
    // that sets playing would still run on a nested tween.
    if (!r || !TopLevel(*r)) return;
    TweenManager::Current()->Rewind(*r, includeDelay);
    // Has to follow Rewind, which leaves the tween paused.
    r->playing = true;
}

template <class Self>
void TweenControls<Self>::Rewind(bool includeDelay) {
    if (TweenRecord* r = Rec(m_Id)) TweenManager::Current()->Rewind(*r, includeDelay);
}

template <class Self>
void TweenControls<Self>::Goto(float time, bool andPlay) {
    if (TweenRecord* r = Rec(m_Id)) TweenManager::Current()->Goto(*r, time, andPlay);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Rec(m_Id) != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const TweenRecord* r = Rec(m_Id);
    if (!r) return false;
    // A nested tween plays when its outermost sequence does.
    while (!TopLevel(*r))
        r = &TweenManager::Current()->At(r->parent);
    return r->playing && !r->complete;
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
    const TweenRecord* r = Rec(m_Id);
    return r && r->complete;
}

template <class Self>
float TweenControls<Self>::ElapsedPercentage(bool includeLoops) const {
    const TweenRecord* r = Rec(m_Id);
    if (!r) return 0;
    const double span = r->Span();
    // With no length there is nothing to divide by, so progress is either 0 or 1 depending on
    // completion.
    if (r->duration <= 0 || span <= 0) return r->complete ? 1.0f : 0.0f;
    // With elapsed 5 and a span of 6 this returns about 0.83. An endless tween has no whole to
    // measure, so it falls through to the fraction of the current loop.
    if (includeLoops && !std::isinf(span)) return float(r->elapsed / span);
    int loop;
    double pos;
    r->Locate(r->elapsed, loop, pos);
    return float(pos / r->duration);
}

template <class Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Rec(m_Id);
    if (!r) return 0;
    if (includeLoops) return float(r->elapsed);
    int loop;
    double pos;
    r->Locate(r->elapsed, loop, pos);
    return float(pos);
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const TweenRecord* r = Rec(m_Id);
    if (!r) return 0;
    if (!includeLoops) return r->duration;
    const double span = r->Span();
    // Infinity is reported as -1, so callers must test for it before doing sums with the result.
    return std::isinf(span) ? -1.0f : float(span);
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
    const TweenRecord* r = Rec(m_Id);
    // A tween still before its start counts no loops, whatever elapsed holds.
    return r && !r->before ? r->LoopsDone(r->elapsed) : 0;
}

template <class Self>
float TweenControls<Self>::Delay() const {
    const TweenRecord* r = Rec(m_Id);
    return r ? r->delay : 0.0f;
}

// The member bodies are visible only here and the headers declare these instantiations extern, so
// another handle type needs its own line or its calls will not link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace platform::detail
